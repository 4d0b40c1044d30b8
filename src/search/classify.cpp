// Node classification, extensions and reductions.
#include "search/classify.h"

#include "movegen/generate.h"
#include "movegen/order.h"
#include "movegen/exchange.h"
#include "eval/eval.h"
#include "search/clock.h"
#include "search/retreat.h"
#include "search/table.h"

#include <cstdio>
#include "search/search.h"

namespace vintrel {

// Both tests only credit sel_delay for the new ply; build_and_account later turns that credit into
// extra plies.
void extend_for_ending_and_seventh() {
    const int pp = ply;
    const int captured = move_to_before[pp - 1];
    // The lists of both sides must all be empty, so the 150 is paid for the capture that removes
    // the last listed man, not for later moves in the same ending.
    if ((captured >= 3 || captured <= -3) &&
        pili_count(piliwn) + pili_count(piliwb) + pili_count(piliwr) + pili_count(piliwq) +
                pili_count(pilibn) + pili_count(pilibb) + pili_count(pilibr) + pili_count(pilibq) ==
            0)
        sel_delay[pp] += 150;
    const int t = move_to[pp - 1][move_pointer[pp - 1]];
    if (t > LAST_SQUARE) return;  // a promotion has left the seventh rank already
    const int man = sq[t];
    // Taken without branches: which man moved where does not follow a pattern.
    const bool seventh = (t <= 90) & (((man == PAWN) & (t > 78)) |
                                      ((man == -PAWN) & (t >= 29) & (t <= 40)));
    if (seventh) sel_delay[pp] += 50;
}

static inline int abs_i(int x) { return x < 0 ? -x : x; }

// A quiet node beyond the full-width plies stands pat on its static value.
// Returns true when the node is cut at entry.
static bool selective_node(int& v) {
    const int pp = ply;
    sel_ply_now = 1;
    bool from_table = false;
    // A stored score replaces the evaluation call. Both branches take hash.score; they differ only
    // in the counter, and 11 or a value of zero or less falls through to vurdering2.
    if (readsw == 1 && swhash >= 10) {
        if (hash.score_final == 4 || hash.score_final == 14) {
            v = hash.score;
            from_table = true;
        } else if (hash.score_final > 0 && hash.score_final != 11) {
            v = hash.score;
            from_table = true;
            if (pp <= 4 && iteration <= 4) hashHitSw10 += 1;
        }
    }
    if (!from_table) {
        v = vurdering2();
        // The first selective node on this path is either at first_sel_ply or one ply later when
        // the ply before was not selective. Only there can a static value within 20 of the
        // parent's best score shorten the horizon by two.
        const bool first = pp == first_sel_ply || (pp == first_sel_ply + 1 && !is_this_a_sel_ply[pp - 1]);
        if (first && abs_i(v - best_score[pp - 1]) <= 20) {
            last_ply = static_cast<signed char>(last_ply - 2);  // the static value agrees already
            gem_last_ply[pp] = last_ply;
        }
    }
    gemvurd = v;
    is_this_a_sel_ply[pp] = 1;
    if (pp == first_sel_ply) sel_search_score[pp] = FIRST_SEL_MARK;
    plus3 = 3;
    scoretohash = v;
    if (magic != 34) mms[pp] = v;
    if (magic == 23) gem_sel_vurd[pp] = v;
    if (pp == 1) {
        move_value[0][move_pointer[0]] = v;
        if (info_out > 0) printf(" v-sel=%d ", v);
    }
    const bool white = wh_bl == WHITE;
    // Scores are seen from White's side, so White raises best_score and Black lowers it. With
    // White to move, a parent bound of 30 and v = 45, best_score[pp] becomes 45, which is at least
    // 30, and the node is cut.
    if (white ? v > best_score[pp] : v < best_score[pp]) best_score[pp] = v;
    const int b = best_score[pp - 1];
    if (white ? best_score[pp] >= b : best_score[pp] <= b) {
        if (white ? v < mms[pp - 1] : v > mms[pp - 1]) {
            mms[pp - 1] = v;
            new_best_move_only_mms();
            if (pp <= 2) move_value[0][move_pointer[0]] = v;
        }
        make_move_status = 2;
        // A cut returns before build_and_account, which would otherwise make this call.
        turn_sqavoid(0);
        return true;
    }
    // This sees the horizon after the cut of two above: at ply 8 a last_ply of 11 becomes 9 there
    // and 8 here.
    if (pp == last_ply - 1) {
        last_ply = static_cast<signed char>(last_ply - 1);  // this node becomes a leaf itself
        gem_last_ply[pp] = last_ply;
        tv_fsp_1 += 1;
    }
    return false;
}

// Order the list and settle the accounts that move the horizon.
static void build_and_account(bool selective, int v) {
    const int pp = ply;
    tv_non_sel_move = 0;
    turn_sqavoid(0);
    make_move_array_extra();
    const int n = mobilitet[pp];
    if (pp < first_sel_ply) {
        if (king_in_check[pp] == 1) {
            // Few replies to a check earn credit: one reply gives 57 + 36 = 93, three give 51 + 12
            // = 63, seven give 39. No reply earns nothing.
            if (n >= 1 && n < 8) {
                sel_delay[pp] += 60 - 3 * n;
                if (n < 4) sel_delay[pp] += 48 - 12 * n;
            }
        } else {
            // At least 1, because N divides below even when the list is empty.
            const int N = n > 1 ? n : 1;
            int bad = 0, good = 0;
            for (int i = 0; i < N; ++i) {
                if (move_premat[pp][i] < -170) ++bad;
                if (move_premat[pp][i] > 170) ++good;
            }
            if (wh_bl == WHITE) {
                // Once a move gains for the side to move, all the others count as bad. With 30
                // moves and 2 gaining, bad is 28 and k is 2, so the credit is 28 + 16 = 44.
                // Black's branch mirrors this with the signs swapped.
                if (good > 0) bad = N - good;
                const int k = N - bad;
                if (k < 8) {
                    sel_delay[pp] += 30 * bad / N;
                    if (k < 4) sel_delay[pp] += 32 - 8 * k;
                }
            } else {
                if (bad > 0) good = N - bad;
                const int k = N - good;
                if (k < 8) {
                    sel_delay[pp] += 30 * good / N;
                    if (k < 4) sel_delay[pp] += 32 - 8 * k;
                }
            }
        }
    }
    const int m = move_premat[pp - 1][move_pointer[pp - 1]];
    // The side to move has already changed, so the one who made the last move is the opposite of
    // wh_bl.
    const int mover = -wh_bl;
    if (mover * m >= 171) {  // a gain of 171 for the mover (WHITE 1, BLACK -1)
        sel_delay[pp] -= 15;
        LMR[pp] += 32;
    }
    // Late quiet moves build up reduction credit, unless the mover was in check or moved an
    // advanced pawn. An index of 7 to 16 adds 6, too little on its own to pass the test for more
    // than 10 below; from 17 on, the 12 or 18 is enough.
    if (pp < first_sel_ply - 1 && move_to_before[pp - 1] == EMPTY && king_in_check[pp - 1] == 0) {
        const int moved = move_fr_before[pp - 1];
        const int from = move_fr[pp - 1][move_pointer[pp - 1]];
        const bool advanced_pawn = (moved == PAWN && from >= 71) || (moved == -PAWN && from <= 48);
        if (!advanced_pawn) {
            const int i = move_pointer[pp - 1];
            if (i >= 27)
                LMR[pp] += 18;
            else if (i >= 17)
                LMR[pp] += 12;
            else if (i >= 7)
                LMR[pp] += 6;
        }
    }
    if (pp < first_sel_ply && LMR[pp] > 10 && pp > 1 && bishoppair != 17) {
        // Both horizons drop together, which keeps the length of the selective part, and 30 is
        // charged to the account.
        first_sel_ply = static_cast<signed char>(first_sel_ply - 1);
        LMR[pp] -= 30;
        last_ply = static_cast<signed char>(last_ply - 1);
        gem_first_sel_ply[pp] = first_sel_ply;
        gem_last_ply[pp] = last_ply;
        tv_LMR += 1;
    }
    // Each extension costs a quantum of the delay; one below 1 (a setting of the dynamic limit
    // far below its range) would let the loop below run without end.
    const int quantum = qdynamic > 0 ? qdynamic : 1;
    // Extensions are bought one ply at a time: with a quantum of 100, a credit of 230 buys two and
    // leaves 30. None is bought when material differs by more than 699 or a game clock is down to
    // gameinxlimit1.
    while (pp < first_sel_ply) {
        bool stop = false;
        do {
            const int balance = abs_i(w_materiel[pp] - b_materiel[pp]);
            if (sel_delay[pp] < quantum || balance > 699 ||
                (gameinxmin != 0 && time_left <= gameinxlimit1)) {
                stop = true;
                break;
            }
            sel_delay[pp] -= quantum;
        } while (last_ply > 47);  // no room to extend: the quanta are used up without effect
        if (stop) break;
        first_sel_ply = static_cast<signed char>(first_sel_ply + 1);
        last_ply = static_cast<signed char>(last_ply + 1);
        gem_first_sel_ply[pp] = first_sel_ply;
        gem_last_ply[pp] = last_ply;
        tv_delay1 += 1;
    }
    // With no move to supply a score, the static value stands, even where selective_node left mms
    // alone because magic is 34.
    if (selective && n == 0) mms[pp] = v;
    if (selective && tv_non_sel_move > 0) realmoves[pp] = REALMOVES_NO_VERDICT;
}

// A node in check is never selective. Otherwise it inherits the state from the same side's node
// two or four plies back, or becomes selective at first_sel_ply or beyond if the position is
// quiet.
void classify_node() {
    const int pp = ply;
    if (quiet_depth > 0) happens[15] = 'E';
    const bool in_check = king_in_check[pp] == 1;
    bool selective = false;
    if (!in_check) {
        if ((pp > 1 && is_this_a_sel_ply[pp - 2] == 1) || (pp >= 4 && is_this_a_sel_ply[pp - 4] == 1))
            selective = true;
        else if (pp >= first_sel_ply && quiet_position() == 1)
            selective = true;
    }
    int v = 0;
    if (selective) {
        // After a cut the move list is left unordered and no horizon accounts are settled.
        if (selective_node(v)) return;
    } else {
        sel_ply_now = 0;
    }
    build_and_account(selective, v);
}

}  // namespace vintrel
