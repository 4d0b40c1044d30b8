#pragma once
// Taking a move back, backing scores up, cut-offs, killers, the main line.
#include "search/search.h"

namespace vintrel {

inline signed char simple_kill1_fr[KILLER_PLIES], simple_kill1_to[KILLER_PLIES];
inline signed char simple_kill2_fr[KILLER_PLIES], simple_kill2_to[KILLER_PLIES];
inline int tv_s_kill1[KILLER_PLIES], tv_s_kill2[KILLER_PLIES];

// The best line of the node at ply k: moves k .. pv_length[k] - 1 of pv_fr[k]/pv_to[k]
// (each one made and found legal by the search). A node entered has none (pv_length = ply).
inline signed char pv_fr[PLY_SLOTS][PLY_SLOTS], pv_to[PLY_SLOTS][PLY_SLOTS];
inline signed char pv_length[PLY_SLOTS];

void minimax();
void evt_cut_off();
void cut_off();
// The refutation (rf, rt) at ply k becomes or strengthens a killer; qt: the previous move's
// target (a recapture there changes nothing).
void record_killer(int k, int rf, int rt, int qt);
void undo_move();
void restore_board();    // the board half of undo_move: board, lists and rights stay exact
void retreat_one_ply();  // step back one ply and restore the board (pointer unchanged)
void new_best_move_only_mms();
void new_best_move();
void mainline();
void print_progress_line();  // the thinking line of a new best root move

}  // namespace vintrel
