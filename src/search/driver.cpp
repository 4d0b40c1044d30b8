// The search driver: iterative deepening over the ply cursor, without recursion.
#include "search/driver.h"

#include "movegen/generate.h"
#include "movegen/order.h"
#include "search/search.h"

namespace vintrel {

void gen_moves_ply_zero() {
    const signed char saved_ply = ply;
    ply = 0;
    move_pointer[0] = 0;
    wh_bl = static_cast<signed char>(-wh_bl);
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    generate_moves();
    turn_sqavoid(1);
    wh_bl = static_cast<signed char>(-wh_bl);
    if (sel_ply_now == 1) {
        happens[16] = 'F';
        sel_ply_now = 0;
    }
    make_move_array_basis();
    make_move_array_extra();
    king_in_check[0] = wh_bl == WHITE ? attack_b_min[sqwk] != NO_BLACK_ATTACK
                                      : attack_w_min[sqbk] != NO_WHITE_ATTACK;
    sel_delay[0] = 0;
    LMR[0] = 0;
    is_this_a_sel_ply[0] = 0;
    ply = saved_ply;
}

}  // namespace vintrel
