// The evaluation driver: terms in their fixed order, the cheap modes, the cache, the display.
#include "eval/eval.h"

#include <cstdio>

#include "eval/endgame.h"
#include "eval/terms.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
const SquareTable king_centrum = by_ranks({
    { 0,  4,  8, 12, 12,  8,  4,  0},
    { 4,  8, 12, 16, 16, 12,  8,  4},
    { 8, 12, 16, 20, 20, 16, 12,  8},
    {12, 16, 20, 24, 24, 20, 16, 12},
    {12, 16, 20, 24, 24, 20, 16, 12},
    { 8, 12, 16, 20, 20, 16, 12,  8},
    { 4,  8, 12, 16, 16, 12,  8,  4},
    { 0,  4,  8, 12, 12,  8,  4,  0}});
// clang-format on

inline constexpr int FAST_MODE_MATERIAL = 8;  // bishoppair: move counts plus material
inline constexpr int FAST_MODE_MOVES = 9;     // bishoppair: move counts alone
inline constexpr int FULL_EVERY_PLY = 24;     // bishoppair: no lazy cut-off
inline constexpr int CHECK_MULTIPLIER = 8;    // a side in check counts its moves eightfold
inline constexpr double DISPLAY_NODES = -32;  // tv_nodes of a display call: no memo, trace on
inline constexpr int MOVE_VALUE_GATE = 22221;  // |move_value| above this: no premat correction
inline constexpr int TRACE_MARK_1 = -313, TRACE_MARK_2 = -413;  // values that dump the terms

// The memo also remembers the keys and ply of the node, so that two positions evaluated under
// one node count never share a value, and whether the value was halved (never cached then).
static uint32_t memo_key_id = 0, memo_key_idx = 0;
static int memo_ply = -1, memo_check3 = 0;

static bool time_trouble() { return gameinxmin > 0 && time_left <= gameinxlimit1; }

// A check series that wins nothing: the checks at a, a-2 and a-4 with equal material.
// Returns the ply a, or -1 when the position is not at the end of such a series.
static int check_series_ply() {
    if (ply <= 4) return -1;
    int a;
    if (king_in_check[ply] == 1)
        a = ply;
    else if (king_in_check[ply_1] == 1 && ply_1 > 0)
        a = ply_1;
    else
        return -1;
    if (king_in_check[a - 2] == 1 && king_in_check[a - 4] == 1 &&
        w_materiel[a] == w_materiel[a - 4] && b_materiel[a] == b_materiel[a - 4])
        return a;
    return -1;
}

// Move-count difference, White's moves minus Black's (a side in check counts eightfold).
static int move_count_score() {
    int i = ply;
    if (ply >= 2 && mobilitet[ply] == 0) i = ply - 2;  // not generated yet: two plies up
    const int m1 = mobilitet[i] * (king_in_check[i] == 1 ? CHECK_MULTIPLIER : 1);
    // At the root there is no previous ply to count.
    const int m2 = ply_1 < 0 ? 0
                             : mobilitet[ply_1] * (king_in_check[ply_1] == 1 ? CHECK_MULTIPLIER : 1);
    const bool odd = (ply % 2) == 1;
    if (start_best_score[0] >= -MATE_THRESHOLD) return odd ? m1 - m2 : m2 - m1;
    return odd ? m2 - m1 : m1 - m2;
}

// Step 10. Pieces near the enemy king; slots 0 and 1 of each list.
static int near_king_sum() {
    const auto d = [](int s, int k) {
        return abs_int(rank_of(s) - rank_of(k)) + abs_int(file_of(s) - file_of(k));
    };
    int S = 0;
    if (piliwq[0] != 0) S += 3 * (8 - d(piliwq[0], sqbk));
    for (int i = 0; i < PIECE_SLOTS_SEEN; ++i) {
        if (piliwb[i] != 0) S += 8 - d(piliwb[i], sqbk);
        if (piliwr[i] != 0) S += 2 * (8 - d(piliwr[i], sqbk));
        if (piliwn[i] != 0 && nightrider_variant == 0) S += 4 * (8 - d(piliwn[i], sqbk));
    }
    if (pilibq[0] != 0) S += 3 * (d(pilibq[0], sqwk) - 8);
    for (int i = 0; i < PIECE_SLOTS_SEEN; ++i) {
        if (pilibb[i] != 0) S += d(pilibb[i], sqwk) - 8;
        if (pilibr[i] != 0) S += 2 * (d(pilibr[i], sqwk) - 8);
        if (pilibn[i] != 0 && nightrider_variant == 0) S += 4 * (d(pilibn[i], sqwk) - 8);
    }
    return S;
}

// Step 11. Cover and activity of the men in slots 0 and 1, white kinds first.
static void activity_pass(int phase) {
    wpin = wcover = mobility = mobility_free_sq = 0;
    m100 = phase;
    for (int i = 0; i < PIECE_SLOTS_SEEN && piliwn[i] != 0; ++i)
        w_covered_and_uncovered_pieces(piliwn[i]), w_check_knight(piliwn[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && piliwb[i] != 0; ++i)
        w_covered_and_uncovered_pieces(piliwb[i]), w_check_directions(bishop, piliwb[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && piliwr[i] != 0; ++i)
        w_covered_and_uncovered_pieces(piliwr[i]), w_check_directions(rook, piliwr[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && piliwq[i] != 0; ++i) {
        w_covered_and_uncovered_pieces(piliwq[i]), w_check_directions(queen, piliwq[i]);
        if (diff_mobility > 4) mobility -= (20 - phase) * diff_mobility / 30;  // early queen
    }
    for (int i = 0; i < PIECE_SLOTS_SEEN && pilibn[i] != 0; ++i)
        b_covered_and_uncovered_pieces(pilibn[i]), b_check_knight(pilibn[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && pilibb[i] != 0; ++i)
        b_covered_and_uncovered_pieces(pilibb[i]), b_check_directions(bishop, pilibb[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && pilibr[i] != 0; ++i)
        b_covered_and_uncovered_pieces(pilibr[i]), b_check_directions(rook, pilibr[i]);
    for (int i = 0; i < PIECE_SLOTS_SEEN && pilibq[i] != 0; ++i) {
        b_covered_and_uncovered_pieces(pilibq[i]), b_check_directions(queen, pilibq[i]);
        if (diff_mobility > 4) mobility += (20 - phase) * diff_mobility / 30;
    }
}

// Large pin and cover sums count half beyond 10. The negative side truncates toward zero.
static int damp(int x) {
    if (x > 10) return 10 + (x - 10) / 2;
    if (x < -10) return (x + 10) / 2 - 10;
    return x;
}

// Step 15. The rooks in slots 0 and 1, each contribution recorded for the display.
static void rook_pass() {
    if (piliwr[0] != 0) vrook_value(piliwr[0]), vrp1 = vrook;
    if (piliwr[0] != 0 && piliwr[1] != 0) vrook_value(piliwr[1]), vrp2 = vrook - vrp1;
    if (pilibr[0] != 0) vrookblack_value(pilibr[0]), vrp3 = vrook - vrp1 - vrp2;
    if (pilibr[0] != 0 && pilibr[1] != 0)
        vrookblack_value(pilibr[1]), vrp4 = vrook - vrp1 - vrp2 - vrp3;
}

// Step 16. Piece advantage against the pawns, and unequal rooks as material comes off.
static int material_balance(int phase) {
    const int P = men_value[PAWN], wp = pili_count(piliwp), bp = pili_count(pilibp);
    const int D = (w_materiel[ply] - wp * P) - (b_materiel[ply] - bp * P);
    int t = 0;
    if (D > 400)
        t += 16 * bp;
    else if (D > 250)
        t += 8 * D * bp / 200;
    else if (D < -400)
        t -= 16 * wp;
    else if (D < -250)
        t += 8 * D * wp / 200;
    const int wr = pili_count(piliwr), br = pili_count(pilibr);
    if (phase <= 7 && wr != br) t += 5 * (wr - br) * (10 - phase);
    return t;
}

// Step 18. King position by phase, then the endgame terms.
static int king_position(int v, int phase) {
    if (king_centre != 0) {
        if (phase > 4) {
            if (sqwk == SQ_A1 || sqwk == SQ_H1) v -= 6;
            if (sqbk == SQ_A8 || sqbk == SQ_H8) v += 6;
        }
        if (phase <= 2 && file_of(sqwk) != file_of(sqbk)) v += king_pawn_files();
    }
    if (phase >= 7) {
        v -= 5 * king_centrum[sqwk];  // a king in the centre is exposed
        v += 5 * king_centrum[sqbk];
    } else if (phase >= 2 && phase <= 5) {
        v += 5 * king_centrum[sqwk];  // the king belongs in the centre
        v -= 5 * king_centrum[sqbk];
    }
    if (phase <= 5) {
        v += trapped_kings();
        if (phase <= 3) v = late_endgame(v);
    }
    return v;
}

// Step 19. The side ahead gains as material comes off; mobility against a weak king.
static void attack_bonus(int phase) {
    const int D = w_materiel[ply] - b_materiel[ply];
    if (abs_int(D) > 150) vbonus += (D / 10) * (10 - phase) / 10;
    const int M = vurd_e2 - vurd_e, C = vurd_f2 - vurd_e2, K = vurd_d - vurd_f;
    if (M > 20 && bkingsaf >= -49) {
        vbonus += M + bkingsaf + 30;
        if (C > 0) vbonus += C;
        if (K > 0) vbonus += K;
    } else if (M < -20 && wkingsaf <= 49) {
        vbonus += M + wkingsaf - 30;
        if (C < 0) vbonus += C;
        if (K < 0) vbonus += K;
    }
}

// Step 21. Draw clamps, draw recognisers and the time-trouble shift; then the trace.
static int final_adjustments(int v) {
    bool drawn = false;
    if (b_insufmat == 1 && v < draw_score) {
        v = draw_score, drawn = true;
    } else if (w_insufmat == 1 && v > draw_score) {
        v = draw_score, drawn = true;
    } else if (variant == 0 && ((v < draw_score && draw_when_black_ahead() == 1) ||
                                (v > draw_score && draw_when_white_ahead() == 1))) {
        v = draw_score, drawn = true;
    }
    if (!drawn && time_trouble()) {
        // The engine's own side values every non-drawn position lower: a draw gains.
        const int S = time_left <= gameinxlimit2 ? 750 : 400;
        if (start_best_score[0] < -MATE_THRESHOLD && b_insufmat != 1) v -= S;
        if (start_best_score[0] > MATE_THRESHOLD && w_insufmat != 1) v += S;
    }
    if (dummy_search != 1 && tv_nodes < -1) {
        const int w = w_materiel[ply], b = b_materiel[ply];
        printf(" %d %d", ply + 1, v);
        if (v == TRACE_MARK_1 || v == TRACE_MARK_2) {
            printf(" %d %d %d %d %d %d %d %d %d %d ", king_centre, materiel_10_0, sqwk, sqbk, w,
                   b, pili_count(piliwp), pili_count(pilibp), 5, men_value[5]);
            printf("(%d %d %d %d %d %d %d %d %d ", vurd_a, vurd_a2, vurd_b, vurd_c, vurd_f, vurd_d,
                   vurd_e, vurd_e2, vurd_f2);
            printf(" %d %d %d %d %d)", vurd_g, vurd_g2, vurd_h, vurd_i, vurd_j);
        }
    }
    v_old = v;
    memo_check3 = check3;
    return v;
}

static void swap_higher_queen_first(signed char* list) {
    if (list[1] > list[0]) {
        const signed char t = list[0];
        list[0] = list[1];
        list[1] = t;
    }
}

int vurdering() {
    const int w = w_materiel[ply], b = b_materiel[ply];

    // Step 1. The queen terms look at the queen on the higher square.
    swap_higher_queen_first(piliwq);
    swap_higher_queen_first(pilibq);

    // Step 2. Same node as the last call: its value again.
    check3 = 0;
    if (tv_nodes == tv_nodes_old && tv_nodes > 0 && memo_ply == ply &&
        memo_key_id == p[ply].key_id && memo_key_idx == p[ply].key_idx) {
        check3 = memo_check3;
        return v_old;
    }
    tv_nodes_old = tv_nodes;
    memo_ply = ply;
    memo_key_id = p[ply].key_id;
    memo_key_idx = p[ply].key_idx;

    // Step 3. Insufficient material.
    w_insufmat = b_insufmat = 0;
    if (variant == 0) set_insufficient_material();

    // Step 4. Phase and resets.
    int phase = (w + b - two_kings) / (startmateriel / 10);
    if (phase > 10) phase = 10;
    materiel_10_0 = phase;
    sum_centre[0] = 0;
    vbonus = 0;

    // Step 5. Fast mode: the move-count difference.
    if (time_trouble() || bishoppair == FAST_MODE_MATERIAL || bishoppair == FAST_MODE_MOVES) {
        int v = move_count_score();
        if (time_trouble() || bishoppair == FAST_MODE_MATERIAL) v += w - b;
        return final_adjustments(v);
    }

    // Step 6. Material; beyond two plies past the selective horizon nothing else.
    int v = vurd_a = w - b;
    if (bishoppair != FULL_EVERY_PLY && ply > first_sel_ply + ant_sel_ply + 2)
        return final_adjustments(v);

    // Step 7. Opening development, weighted by the black men still at home; the random term.
    if (black_8 > 2) {
        v += black_8 * opening_score() * wopen / 64;
        vurd_a2 = v;
        if (wrand > 0) v += random_move;
    } else {
        vurd_a2 = v;
    }
    vurd_b = v;

    // Step 8. King shelter while material remains (not in shatranj).
    if (phase > 2) {
        if (chess_variant != CODE_SHATRANJ) {
            const int F = king_shelter();
            v += F * (pili_count(piliwq) + 2 * weightkingsaf + pili_count(pilibq)) * (phase - 2) /
                 240;
        }
    } else {
        wkingsaf = 80;
        bkingsaf = -80;
    }
    vurd_c = v;

    // Step 9. Bishop pair, worth more with fewer pawns.
    const int wp = pili_count(piliwp), bp = pili_count(pilibp);
    const int n = abs_int(10 - wp - bp);
    if (pili_count(piliwb) >= 2) v += (13 - n) * bishoppair / 13;
    if (pili_count(pilibb) >= 2) v -= (13 - n) * bishoppair / 13;
    vurd_f = v;

    // Step 10. Pieces near the enemy king.
    if (P_near_enemy_K != 0) v += near_king_sum() * P_near_enemy_K * (phase + 3) / 256;
    vurd_d = v;

    // Steps 11 and 12. Activity pass; pins and cover.
    activity_pass(phase);
    pins_unco = damp(wpin * P_near_enemy_K / 64 + wcover * P_near_enemy_K / 32);
    v += pins_unco;
    vurd_e = v;

    // Step 13. Mobility and centre.
    v += (mobility + mobility_free_sq / 2) * wmobil / 8;
    vurd_e2 = v;
    v += sum_centre[0] * wcentr * phase / 80;
    vurd_f2 = v;

    // Step 14. Pawn structure.
    const int t = pawn_structure() * wpawn / 32;
    v += t;
    if (abs_int(t) > maxpawn) maxpawn = abs_int(t);
    vurd_h = v;

    // Step 15. Rooks (they read the pawn status just written).
    vrp1 = vrp2 = vrp3 = vrp4 = 0;
    vrook = 0;
    if (rook_placement == 0) {
        vurd_g = vurd_g2 = vurd_i = vurd_j = v;
        return final_adjustments(v);
    }
    rook_pass();
    vrook = vrook * rook_placement / 20;
    v += vrook;
    vurd_g = v;

    // Step 16. Material balance.
    v += material_balance(phase);
    vurd_g2 = v;

    // Step 17. An early queen sortie.
    if (phase > 7) {
        if (pili_count(pilibq) == 1) v += (9 - rank_of(pilibq[0])) * phase / 3;
        if (pili_count(piliwq) == 1) v -= rank_of(piliwq[0]) * phase / 3;
    }
    vurd_i = v;

    // Step 18. King position and endgame.
    v = king_position(v, phase);
    vurd_j = v;

    // Step 19. Attack bonus.
    attack_bonus(phase);
    v = vurd_j + vbonus;

    // Step 20. A run of checks that wins nothing is worth half.
    if (check_series_ply() >= 0) {
        v /= 2;
        check3 = 1;
    }
    return final_adjustments(v);
}

int vurdering2() {
    // Step 1. The slot (the mask keeps it inside the arrays even before start-up narrows it).
    const PositionRecord& rec = p[ply];
    const uint32_t slot = rec.key_idx & hash_maxindex & static_cast<uint32_t>(HASH_ENTRIES - 1);
    hashnykey = slot;
    int score;
    EvalCacheSlot& cell = eval_cache[slot];
    // Step 2. A hit must match both keys; halved scores are never stored, so halve again here.
    if (cell.hashny != EMPTY_CACHE && tv_nodes != tv_nodes_old &&
        cell.hashnyid == static_cast<int>(rec.key_id) &&
        cell.hashnyidx == static_cast<int>(rec.key_idx)) {
        score = cell.hashny;
        if (check_series_ply() >= 0) score /= 2;
    } else {
        // Step 3. Miss: evaluate and store unless halved.
        score = vurdering();
        if (check3 == 0) {
            cell.hashny = score;
            cell.hashnyid = static_cast<int>(rec.key_id);
            cell.hashnyidx = static_cast<int>(rec.key_idx);
        }
    }
    // Step 4. Replace the capture just made by the exchange estimate of the move (no move led
    // to the root).
    const int m = ply_1;
    if (m >= 0 && move_value[m][0] >= -MOVE_VALUE_GATE && move_value[m][0] <= MOVE_VALUE_GATE) {
        score += move_premat[m][move_pointer[m]];
        const int c = move_to_before[m];
        if (c > 1) score += men_value[c];
        if (c < -1) score -= men_value[-c];
    }
    return score;
}

void show_delvurderinger() {
    const double saved = tv_nodes;
    tv_nodes = DISPLAY_NODES;
    const int v = vurdering();
    tv_nodes = saved;

    printf(" v=%d", v);
    if (iteration == 3) printf("( happens= %s)", happens);
    printf(" %d/10", materiel_10_0);
    printf(" sel=%d", ant_sel_ply);
    if (vurd_h != vurd_f2) printf(" pawn=%d", vurd_h - vurd_f2);
    printf(" rook=%d", vrook);
    printf(" %d %d %d %d", vrp1 + 10, vrp2 + 10, vrp3 - 10, vrp4 - 10);
    const int mob = vurd_e2 - vurd_e;
    if (mob != 0) printf(" mob=%d mo=%d freesq=%d m100=%d", mob, mobility, mobility_free_sq, m100);
    if (!(wkingsaf == 80 && bkingsaf == -80))
        printf(" saf=%d (%d,%d)", vurd_c - vurd_b, wkingsaf, bkingsaf);
    if (vbonus != 0) printf(" bonus=%d", vbonus);
    const struct {
        const char* format;
        int value;
    } parts[] = {{" nearK=%d", vurd_d - vurd_f},  {" cen=%d", vurd_f2 - vurd_e2},
                 {" pin/cov=%d ", vurd_e - vurd_d}, {" endg=%d ", vurd_j - vurd_i},
                 {" 3paw=%d", vurd_g2 - vurd_g},   {" QbackOp=%d ", vurd_i - vurd_g2},
                 {" opn=%d", vurd_a2 - vurd_a},    {" rnd=%d", vurd_b - vurd_a2},
                 {" bhp=%d", vurd_f - vurd_c}};
    for (const auto& part : parts)
        if (part.value != 0) printf(part.format, part.value);
    if (vurd_a != 0) printf(" mat=%d", vurd_a);
}

}  // namespace vintrel
