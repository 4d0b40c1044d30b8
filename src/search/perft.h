#pragma once
#include "position/board.h"
// perft: leaf count of the legal-move tree, walked with the search's own steps.

namespace vintrel {

inline constexpr int PERFT_DEPTH_MAX = 20;  // the command's deepest count

// The list of ply 0, every promotion piece included when perft_all_promotions is set; king steps
// into attack and castlings through it are marked SKIP_VALUE.
void build_root_list();
// Makes move i of the current ply as the search makes it and builds the reply list; false when
// the move was illegal. retreat_one_ply takes it back.
bool make_and_test(int i);

// Whether the moves, made one after the other from the position on the board, are each legal
// where they are made; the position is left as it was (the root list is perft's afterwards).
bool legal_line(const signed char* fr, const signed char* to, int length);

double perft(int depth);                 // from the position on the board
double perft_divide(int depth, bool print);  // prints each root move and its count
void perft_command(const char* arguments);   // "perft DEPTH [FEN]"

// The search's root position, kept when its root list is made: the board the thinking lines
// are read against while the search moves on the real one.
inline signed char root_board_cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD];
void keep_root_board();
// How many moves of a line, from the first, can be played one after the other on the kept
// root board without leaving the mover's king attacked. Reads nothing but that copy, so it may
// be asked in the middle of a search.
int legal_prefix_from_root(const signed char* fr, const signed char* to, int length);

}  // namespace vintrel
