#pragma once
// Making a move one ply deeper (make_move) and its named steps.

#include "position/board.h"

namespace vintrel {

// castled_960[k]: the move from ply k was a fischerandom castling (its rook is no capture).
inline bool castled_960[PLY_SLOTS];

void make_move(signed char& from, signed char& to, int game_flag);

// The steps make_move is built of; perft walks the same ones.
void enter_ply(int game_flag);
void apply_move(signed char from, signed char to);
void store_keys();
void store_keys_and_probe();
void test_draws_and_results();
bool find_checks_and_build_list();  // false: the move was illegal
void bookkeep_checks();

}  // namespace vintrel
