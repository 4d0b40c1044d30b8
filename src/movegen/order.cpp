// Move ordering. (The ordering itself is being written; the centre table is needed now.)
#include "movegen/order.h"

#include "movegen/generate.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
const int centrum[BOARD_CELLS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 4, 8,12,12, 8, 4, 0, 0,
    0, 4, 8,12,16,16,12, 8, 4, 0,
    0, 8,12,16,20,20,16,12, 8, 0,
    0,12,16,20,24,24,20,16,12, 0,
    0,12,16,20,24,24,20,16,12, 0,
    0, 8,12,16,20,20,16,12, 8, 0,
    0, 4, 8,12,16,16,12, 8, 4, 0,
    0, 0, 4, 8,12,12, 8, 4, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

void make_move_array_extra() {
    // Until the ordering lands: only what may not be searched is marked.
    const int pp = ply;
    for (int i = 0; i < mobilitet[pp]; ++i) {
        move_value[pp][i] = 0;
        move_premat[pp][i] = 0;
        if (illegal_king_move(move_fr[pp][i], move_to[pp][i])) {
            move_value[pp][i] = -SKIP_VALUE * wh_bl;
            realmoves[pp] -= 1;
        }
    }
}

}  // namespace vintrel
