#pragma once
// The board as the console shows it on "board" (or "d"): the men with coordinates, the side
// to move and the position as a FEN.

namespace vintrel {

inline constexpr int FEN_TEXT = 100;  // a FEN of eight ranks and its five fields

// The position at ply 0 as a FEN (placement, side, castling, en passant, half-moves, move).
void position_fen(char fen[FEN_TEXT]);
// Prints the board, the side to move and the FEN; under the protocol every line is marked
// "# " (a comment line to the interface).
void print_board_view();

}  // namespace vintrel
