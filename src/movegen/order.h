#pragma once
// Move ordering values, the skip value for moves not to search, and the selectivity mark.
#include "position/board.h"

namespace vintrel {

extern const int centrum[BOARD_CELLS];  // 4 x (file + rank distance from the nearer edges)

inline int preval_to = 0;      // to-square of the move being searched at the previous ply
inline int sel_move_mark = 0;  // the mark of the last sel_move call
inline bool pass_unthreatened_men = true;  // the exposure scans pass men nothing can threaten (off: tests)

void make_move_array_extra();
int sel_move(int from, int to);
int meet_w_qrb(int square, int target);
int meet_b_qrb(int square, int target);
int pre_val();
// The rule by which the exposure scans pass men by, written plainly for the tests: the own man
// on s can have no threat after a move from f (the node's board, no trial move in force).
bool unthreatened_by_move_from(int s, int f);
// Whether the last ordered node's scans ask the own man on s after the trial moves from f
// (not the mover itself, nor the two worst squares).
bool scan_asks(int s, int f);

}  // namespace vintrel
