// A move played on the game board: the bookkeeping after it, and the thinking time charged.
#include "frontend/protocol/commands.h"

#include <cstdio>

#include "frontend/startup/config.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "search/clock.h"
#include "search/game_state.h"
#include "search/search.h"

namespace vintrel {

namespace {

constexpr double CLOCK_WRAP = 360000;   // a thinking time beyond an hour means the clock wrapped

}  // namespace

void make_real_move() {
    variant_choice_played = true;
    rnd_seed = static_cast<int>(wtid * 2 + btid * 3 + henttid() + pctid * 100);
    --ply;
    --ply_1;
    ++mpc;
    p[0] = p[1];
    // The keys are computed afresh; a difference from the incremental ones is a marker.
    wh_bl = static_cast<signed char>(-wh_bl);
    calculate_hashkey();
    wh_bl = static_cast<signed char>(-wh_bl);
    if (uli_id != p[0].key_id || uli_idx != p[0].key_idx) {
        p[0].key_id = uli_id;
        p[0].key_idx = uli_idx;
        happens[2] = '2';
    }
    store_hash_for_3xrepeat();
    w_materiel[0] = w_materiel[1];
    b_materiel[0] = b_materiel[1];
}

void add_movetime(double elapsed) {
    double seconds = elapsed / 100;
    if (elapsed < -1 || elapsed > CLOCK_WRAP) {
        seconds = 30;  // the clock wrapped (midnight): charge a plausible time
        happens[3] = '3';
        record_clock_remark();
    }
    if (intern == WHITE)
        wtid += seconds;
    else
        btid += seconds;
}

}  // namespace vintrel
