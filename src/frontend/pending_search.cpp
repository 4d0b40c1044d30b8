// TEMPORARY: stand-ins for the search driver and the main line until they land; delete with
// the first merge that brings them (the linker then reports these as duplicates).
#include "frontend/output.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel {

// The legal root moves, as perft finds them; the first one is "best".
void computer_and_display() {
    if (!dummy_search && mateinx < 1) {
        timemovestart = henttid();
        black_8 = count_black_8_row();
        compute_budget();
    }
    nulstil();
    ply = 0;
    move_pointer[0] = 0;
    wh_bl = static_cast<signed char>(-wh_bl);
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    generate_moves();
    turn_sqavoid(1);
    wh_bl = static_cast<signed char>(-wh_bl);
    make_move_array_basis();
    int kept = 0;
    const int n = mobilitet[0];
    signed char fr[MOVE_SLOTS], to[MOVE_SLOTS];
    for (int i = 0; i < n; ++i) {
        const signed char f = move_fr[0][i], t = move_to[0][i];
        if (illegal_king_move(f, t)) continue;
        move_pointer[0] = static_cast<signed char>(i);
        const int mover = wh_bl;
        enter_ply(0);
        apply_move(f, t);
        store_keys();
        const bool legal = find_checks_and_build_list();
        wh_bl = static_cast<signed char>(-mover);
        retreat_one_ply();
        if (legal) {
            fr[kept] = f;
            to[kept] = t;
            ++kept;
        }
    }
    for (int i = 0; i < kept; ++i) {
        move_fr[0][i] = fr[i];
        move_to[0][i] = to[i];
    }
    move_fr[0][kept] = END_OF_LIST;
    mobilitet[0] = static_cast<signed char>(kept);
    move_pointer[0] = 0;
    best_move_fr[0] = kept ? fr[0] : 0;
    best_move_to[0] = kept ? to[0] : 0;
    best_score[0] = 0;
    it_out = 1;
    make_display();
    if (game_in_x_level() || moves_inxmin > 0 || increment_level()) secprmove = 0;
}

void mainline() {}

}  // namespace vintrel
