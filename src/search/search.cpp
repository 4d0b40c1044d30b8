// Search state helpers.
#include "search/search.h"

namespace vintrel {

// Zeroes the counters that belong to one search; the chain works because each of them is a double.
// tv_hash_error, tv_hash_used_elem and tv_allnodes are left out, so they carry over into the next
// search.
void clear_search_statistics() {
    tv_nodes = tv_cutoff = tv_hash_read = tv_hash_read_ok = tv_hash_read_ok_finnal =
        tv_hash_nofinnal = tv_hash_skriv = tv_hash_ejskriv = tv_hash_pre_va_hit = tv_pre_va =
            tv_nohashhit = tv_pseudo_moves = tv_repeat = tv_pat = tv_last_ply = tv_LMR =
                tv_delay1 = tv_delay2 = tv_fsp_1 = tv_hashmovemissed = tv_henttid = tv_nullmove =
                    tv_moveinnullline = hashHit4ply = hashHit4plyScore = hashHitSw10 =
                        tv_non_sel_move = tv_error = 0;
    for (double& d : tv_depth) d = 0;
    tv_nodes_stop = 0;
}

}  // namespace vintrel
