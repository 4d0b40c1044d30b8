// Interim move announcement until the full output routines land.
#include <cstdio>

#include "frontend/output.h"
#include "position/board.h"
#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

void print_best_move_ply_zero(int flag) {
    int fr = best_move_fr[0], to = best_move_to[0];
    char c = ' ';
    if (to > LAST_SQUARE) {
        int step = 0, piece = 0;
        unpack_promotion(to, step, piece);
        // unpack_promotion gives a distance rather than a square, so the target is worked out from
        // fr: added when fr is above 78, subtracted otherwise.
        to = fr > 78 ? fr + step : fr - step;
        c = men_letter[piece];
    }
    if (flag == 1 && intern == wh_bl) printf(analyze_on ? "\n" : "\nmove ");
    // The board may stand before or after the move. Once fr is empty the moved piece is found on
    // the target square, and no capture sign can be given.
    print_kqrbnp(sq[fr] != EMPTY ? sq[fr] : sq[to]);
    print_a1_h8(fr);
    if (sq[fr] != EMPTY && !xboard) putchar(sq[to] == EMPTY ? '-' : 'x');
    print_a1_h8(to);
    putchar(c);
}

void print_move() {
    print_best_move_ply_zero(1);
    printf("\n");
}

void make_display() {
    tid = henttid();
    if (noprint == 1) return;
    print_move();
    score_previous_move = best_score[0];
}

}  // namespace vintrel
