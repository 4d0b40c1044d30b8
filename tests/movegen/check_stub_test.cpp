// Stand-in for the library's check test while it is not built yet: direct checks only (the
// moved man attacks the enemy king from its target square), enough for the ordering tests.
// Remove this file once movegen/check.cpp is in the library.
#include <cstdlib>

#include "movegen/check.h"
#include "position/board.h"

namespace vintrel {

int is_move_a_check(int from, int to) {
    const int mover = is_man(sq[from]) ? sq[from] : sq[to];
    if (to > LAST_SQUARE || std::abs(mover) == KING) return 0;
    const int k = mover > 0 ? sqbk : sqwk;
    const int d = tab_dir[to][k];
    switch (std::abs(mover)) {
        case PAWN: return mover > 0 ? (k == to + 9 || k == to + 11) : (k == to - 9 || k == to - 11);
        case KNIGHT: return d == KNIGHT_LEAP;
        default: break;
    }
    if (d == 0 || d == KNIGHT_LEAP) return 0;
    const bool straight = d == 1 || d == -1 || d == 10 || d == -10;
    if ((std::abs(mover) == ROOK && !straight) || (std::abs(mover) == BISHOP && straight)) return 0;
    int x = to + d;
    while (sq[x] == EMPTY || x == from) x += d;
    return x == k;
}

int zzis_move_a_check(int from, int to) {
    if (swcheck == 0) swcheck = is_move_a_check(from, to) ? 1 : 2;
    return swcheck == 1;
}

}  // namespace vintrel
