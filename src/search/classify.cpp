// Node classification, extensions and reductions.
#include "search/classify.h"

#include "movegen/generate.h"
#include "movegen/order.h"
#include "search/search.h"

namespace vintrel {

void extend_for_ending_and_seventh() {
    const int pp = ply;
    const int captured = move_to_before[pp - 1];
    if ((captured >= 3 || captured <= -3) &&
        pili_count(piliwn) + pili_count(piliwb) + pili_count(piliwr) + pili_count(piliwq) +
                pili_count(pilibn) + pili_count(pilibb) + pili_count(pilibr) + pili_count(pilibq) ==
            0)
        sel_delay[pp] += 150;
    const int from = move_fr[pp - 1][move_pointer[pp - 1]];
    int t = move_to[pp - 1][move_pointer[pp - 1]];
    if (t > LAST_SQUARE) return;  // a promotion has left the seventh rank already
    (void)from;
    const int man = sq[t];
    if (t <= 90 && ((man == PAWN && t > 78) || (man == -PAWN && t >= 29 && t <= 40)))
        sel_delay[pp] += 50;
}

void classify_node() { make_move_array_extra(); }

}  // namespace vintrel
