#pragma once
// Taking moves back ("undo", "remove"): the game's positions kept move by move.

namespace vintrel {

inline constexpr int TAKEBACK_PLIES = 1024;  // moves of one game that can be taken back

// A new game or position: nothing before it can be taken back.
void forget_game_moves();
// Before a move is played on the game board: keeps the position, the side to move, the ply
// count and where the game record stood before the move was written (record_offset, -1: no
// record). engine_move: whether the engine plays it.
void keep_position_before_move(long record_offset, bool engine_move);
// After the move: the key that the position it led to must have when it is taken back.
void note_position_after_move();
// Takes back plies moves: the position, the repetition history, the ply count, the game
// record; intern becomes the colour not to move. False (and nothing changes) when fewer
// moves are kept or the board was set up by other means since.
bool take_back(int plies);
// Whether the move taken back last (or the last one kept) was the engine's.
bool engine_moved_before();

}  // namespace vintrel
