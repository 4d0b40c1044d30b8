#pragma once
// The static evaluation (White's point of view), its cache and the partial scores.
#include "position/board.h"
#include "search/table.h"

namespace vintrel {

inline constexpr int EMPTY_CACHE = 22222;  // hashny of an empty cache slot

// Weights (configuration keys in the front end's configuration reader).
inline int bishoppair = 20;       // bishop_pair; 8, 9, 24 also select evaluation modes
inline int king_centre = 350;     // king_in_centre
inline int king_corner = 1;       // king_in_corner
inline int P_near_enemy_K = 14;   // pieces_near_enemy_king
inline int rook_placement = 14;   // rooks_placement
inline int wmobil = 19;           // mobility_weight
inline int wcentr = 13;           // centre_weight
inline int wopen = 3;             // open_weight
inline int weightkingsaf = 14;    // king_safety_weight
inline int wpawn = 12;            // pawn_structure_weight
inline int wrand = 0;             // open_random_moves_weight
inline int exchf = 20;            // exchange_factor (echoed only)
inline int full_evalu = 1;        // full_evaluation (echoed only)

// Partial scores: the running total after each stage ("vurd": evaluation).
inline int vurd_a, vurd_a2, vurd_b, vurd_c, vurd_f, vurd_d, vurd_e, vurd_e2, vurd_f2, vurd_h,
    vurd_g, vurd_g2, vurd_i, vurd_j;
inline int vbonus = 0, wkingsaf = 80, bkingsaf = -80, vrook = 0, vrp1 = 0, vrp2 = 0, vrp3 = 0,
           vrp4 = 0;
inline int mobility = 0, mobility_free_sq = 0, gem_mobility = 0, diff_mobility = 0;
inline int sum_centre[1] = {0};
inline int wpin = 0, wcover = 0, pins_unco = 0, m100 = 0, maxpawn = 0;
inline int w_insufmat = 0, b_insufmat = 0, check3 = 0;

inline double tv_nodes_old = -1;  // the same-node memo
inline int v_old = 0;

// Evaluation cache, one slot per table entry: score and both keys in one record, so a probe
// touches one cache line instead of three.
struct EvalCacheSlot {
    int hashny;     // the score; EMPTY_CACHE when the slot is empty
    int hashnyid;   // key_id of the position
    int hashnyidx;  // key_idx of the position
    int unused;     // a record of 16 bytes never straddles a cache line
};
static_assert(sizeof(EvalCacheSlot) == 16, "an evaluation-cache record is 16 bytes");
alignas(64) inline EvalCacheSlot eval_cache[HASH_ENTRIES];
inline uint32_t hashnykey = 0;

int vurdering();   // the full evaluation ("vurdering": evaluation)
int vurdering2();  // cached, corrected for the move that led here
void show_delvurderinger();  // print the partial evaluations

}  // namespace vintrel
