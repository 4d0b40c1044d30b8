#pragma once
// The game record "games.txt" and the game-information trace "gameinfo.trc": opened, written,
// cut back (take-back) and closed here only; the command loop, the move output, the search's
// trace points and new-game set-up call these.

namespace vintrel {

inline int save_games = 0;  // 1 while the game record is written

// --- games.txt ---------------------------------------------------------------------------------

// Creates the record (an earlier file is replaced), writes its header and turns saving on.
void turn_gamesaving_on();
// Where the record stands now, for a cut back to it; -1 when it is not being written.
long game_record_offset();
// A new game: the time line of the game that ended (in the normal mode) and the game header.
void record_new_game();
// The opponent's move as typed (a promotion with its piece's letter), the engine's move as
// its squares and promotion letter (or a blank); a line end after every tenth ply.
void record_opponent_move(const char* move);
void record_engine_move(int from, int target, char letter);
// A thinking time that could not be measured (the clock wrapped).
void record_clock_remark();
// Take-back: the record is cut back to offset (from game_record_offset before the move).
void cut_game_record(long offset);
void close_game_record();

// --- gameinfo.trc ------------------------------------------------------------------------------

// Game mode opens the trace afresh; leaving it, or ever-play, closes it.
void open_game_trace();
void close_game_trace();
// The records of a search: written while the trace is open in game mode, outside the
// legal-move refresh and ever-play. Each starts with the time since the search began.
void trace_search_depth(int depth);
void trace_best_move_so_far();
void trace_move_ended();
void trace_opponent_move(const char* move);

}  // namespace vintrel
