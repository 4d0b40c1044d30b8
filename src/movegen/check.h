#pragma once
// Static test whether a move not yet made gives check.
#include "position/board.h"

namespace vintrel {

inline int swcheck = 0;  // cache of zzis_move_a_check: 0 not asked, 1 check, 2 no check

int is_move_a_check(int from, int to);
int zzis_move_a_check(int from, int to);
int line_move_is_check(int code, int from, int to, int d);  // the slides of man_move_is_check

// is_move_a_check for the man of `code` moving from `from` to the board square `to` (no
// promotion). Most moves end off every line to the enemy king, or are knight leaps or pawn
// steps: those need no call.
inline int man_move_is_check(int code, int from, int to) {
    const int a = code < 0 ? -code : code;
    if (a == KING) return 0;  // king moves and castlings are never reported
    const int K = code > 0 ? sqbk : sqwk;
    const int d = tab_dir[to][K];
    if (d == 0) {
        if (a != KNIGHT || knight[0] != 7) return 0;  // range 7: the knight slides (nightrider)
    } else if (a == KNIGHT) {
        return d == KNIGHT_LEAP;
    } else if (d == KNIGHT_LEAP) {
        return 0;
    } else if (a == PAWN) {
        return code > 0 ? (K == to + 9 || K == to + 11) : (K == to - 9 || K == to - 11);
    }
    return line_move_is_check(code, from, to, d);
}

}  // namespace vintrel
