// Taking a move back: the board, lists and rights return exactly to the parent's.
#include "search/retreat.h"

#include <cstdio>
#include <utility>

#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/table.h"

namespace vintrel {

// fischerandom: king and rook leave their castled squares, then go back to their own.
static void undo_castling_960(int from, int rook_from, int king_code) {
    const int rook_code = king_code > 0 ? ROOK : -ROOK;
    int king_to = 0, rook_to = 0;
    castling_960_targets(from, rook_from, king_to, rook_to);
    // Both landing squares are cleared before the men go home, since they can overlap: with the
    // king from 26 and the rook from 27, short castling swaps them, and clearing 26 after the
    // king's return would wipe it.
    sq[king_to] = EMPTY;
    sq[rook_to] = EMPTY;
    sq[from] = static_cast<signed char>(king_code);
    sq[rook_from] = static_cast<signed char>(rook_code);
    change_pili(king_to, from, king_code);
    change_pili(rook_to, rook_from, rook_code);
}

// Expects ply and wh_bl to be the parent's already and the parent's move_pointer to be still on
// the move made, as retreat_one_ply leaves them. The man that moved and the man captured come from
// the per-ply records, so a promoted piece turns back into its pawn without a special case on the
// origin square.
void restore_board() {
    const int pp = ply;
    const int mover = wh_bl;  // the side to move at the ply returned to made the move
    const int f = move_fr[pp][move_pointer[pp]];
    int t = move_to[pp][move_pointer[pp]];
    const int man = move_fr_before[pp];
    if (castled_960[pp]) {
        undo_castling_960(f, t, man);
        return;
    }
    sq[f] = static_cast<signed char>(man);
    if (t <= LAST_SQUARE) {
        change_pili(t, f, man);
    } else {
        int step = 0, kind = 0;
        unpack_promotion(t, step, kind);
        t = f + step * mover;
        // A promotion must start from a pawn one rank short of the last: 81 and up for White, 38
        // and down for Black.
        if (man != PAWN * mover || (mover == WHITE ? f < 81 : f > 38)) {
            printf(" unpack-promotion....... ");
            shop();
        }
        // The list entry to delete is named by the promoted piece, which still stands on the
        // target, so this precedes the write of the captured man.
        delete_pili(t, sq[t]);
        add_pili(f, man);
    }
    const int captured = move_to_before[pp];
    sq[t] = static_cast<signed char>(captured);
    // A captured king is put back on the board but not added to a piece list.
    if (is_man(captured) && captured != KING && captured != -KING) add_pili(t, captured);
    int rook_from = 0, rook_to = 0;
    if (castling_rook(man, f, t, rook_from, rook_to)) {  // the rook goes back to its corner
        sq[rook_to] = EMPTY;
        sq[rook_from] = static_cast<signed char>(ROOK * mover);
        change_castle_pili(rook_to, rook_from, ROOK * mover);
    }
    const int dist = t - f < 0 ? f - t : t - f;
    // The target must hold its old content again before this test, or the capture would not show
    // as one onto an empty square. White's 65 to 76 has a distance of 11, so the black pawn
    // returns to 66.
    if (man == PAWN * mover && dist != 10 && dist != 20 && sq[t] == EMPTY) {
        const int victim = t - 10 * mover;  // en passant: the captured pawn stood beside
        sq[victim] = static_cast<signed char>(-PAWN * mover);
        add_pili(victim, -PAWN * mover);
    }
}

// Steps back one ply and restores the board; the parent's pointer is left on the move.
void retreat_one_ply() {
    --ply;
    --ply_1;
    first_sel_ply = gem_first_sel_ply[ply];
    last_ply = gem_last_ply[ply];
    // The side is turned back before restore_board, which takes wh_bl as the sign of the mover's
    // pawn and rook.
    wh_bl = static_cast<signed char>(-wh_bl);
    make_move_status = 0;
    make2_move_status = 0;
    restore_board();
}


static inline int abs_i(int x) { return x < 0 ? -x : x; }

// Step 2 of undo_move: store the node being left in the table.
static void store_node(int c) {
    int s, f;
    // A score set explicitly for the table comes first, then mms when it is within the mate range,
    // then best_score. The kind is stored with it as 1, -99 or 2, shifted by plus3 and by 10 at a
    // selective node: a cut-off there gives -89 when plus3 is 0.
    if (scoretohash != NO_HASH_SCORE) {
        s = scoretohash, f = 1;
    } else if (abs_i(mms[c]) <= MATE) {
        s = mms[c], f = -99;  // left by a cut-off: a bound
    } else {
        s = best_score[c], f = 2;
    }
    f += plus3;
    plus3 = 0;
    if (is_this_a_sel_ply[c]) f += 10;
    if (f == 5) happens[0] = '5';
    if (f == 17) happens[0] = '7';
    const uint32_t slot = p[c].key_idx & hash_maxindex;
    if (!(hash.idx == p[c].key_idx && hash.idx2 == p[c].key_idx2)) read_hash(slot);
    const signed char depth = fnhashdepth();
    if (hash.fr == 0) {
        tv_hash_used_elem += 1;
    } else if (!(hash.mpc < mpc || depth >= hash.depth)) {
        tv_hash_ejskriv += 1;
        return;
    }
    // Without a best move of its own the node keeps the slot's previous move, if it has one.
    int bf = best_move_fr[c] == 0 ? 1 : best_move_fr[c];
    int bt = best_move_to[c] == 0 ? 1 : best_move_to[c];
    // The value 1 stands for no move, because a zero in hash.fr is what marks the slot as empty
    // above.
    if (bf < FIRST_SQUARE) bf = hash.fr >= FIRST_SQUARE ? hash.fr : 1;
    if (bt < FIRST_SQUARE) bt = hash.to >= FIRST_SQUARE ? hash.to : 1;
    const unsigned char low_mpc = static_cast<unsigned char>(mpc & 0xFF);
    if (hash.score == s && hash.fr == bf && hash.to == bt && hash.depth == depth &&
        hash.mpc == low_mpc && hash.score_final == f && hash.ply == c) {
        tv_hash_ejskriv += 1;
        return;
    }
    hash.fr = static_cast<unsigned char>(bf);
    hash.to = static_cast<unsigned char>(bt);
    hash.score = s;
    hash.score_final = static_cast<signed char>(f);
    hash.depth = depth;
    hash.mpc = low_mpc;
    hash.id = p[c].key_id;
    hash.idx = p[c].key_idx;
    hash.idx2 = p[c].key_idx2;
    hash.ply = static_cast<signed char>(c);
    write_hash(slot);
    tv_hash_skriv += 1;
    if (hash.fr == END_OF_LIST) tv_hash_error += 1;
    if (printhash == 1 && fp) {
        fprintf(fp, " (H-write: %12d m=", static_cast<int>(slot));
        p99_a1_h8(bf);
        fprintf(fp, " %1c%1c", p99[0], p99[1]);
        p99_a1_h8(bt);
        fprintf(fp, "%1c%1c", p99[0], p99[1]);
        fprintf(fp, " %d %d %d %d %d)", s, hash.mpc, depth, c, f);
    }
}

// What the next-move rules read of the node returned to. Nothing of it changes while
// undo_move walks the list, so it is read once instead of once per skipped move.
struct NextMoveGate {
    int pp;
    int k;             // the late-move margin by distance from the first selective ply
    int b;             // best_score of the node
    int M;             // material balance, White's view
    bool white;        // the side to move there
    bool below_first;  // pp < first_sel_ply
    bool searched;     // mms is a real score: some move was searched
    bool selective;
    bool in_check;
    bool pruned_late;  // selective and deep enough that the move index alone can refuse
    int late_index;    // that index: moves beyond it are refused
    bool any_selective;  // magic 11: every move passes the selective rule
    bool tracing;        // each decision goes to the search trace
};

static NextMoveGate next_move_gate(int pp) {
    NextMoveGate g;
    g.pp = pp;
    const int d = pp - first_sel_ply;
    // Four plies past the first selective ply the margin is 2, which lowers the index limits of
    // accept_full from 12, 9 and 6 to 10, 7 and 4.
    g.k = d <= 2 ? 0 : (d <= 5 ? 2 : 4);
    g.b = best_score[pp];
    g.M = w_materiel[pp] - b_materiel[pp];
    g.white = wh_bl == WHITE;
    g.below_first = pp < first_sel_ply;
    g.searched = mms[pp] >= -29999 && mms[pp] <= 29999;
    g.selective = is_this_a_sel_ply[pp] == 1;
    g.in_check = king_in_check[pp] == 1;
    // (pp > fsp + asp + 1 && i > 3) || (pp > fsp + asp + 5 && i > 2): one index bound.
    const int deep = first_sel_ply + ant_sel_ply;
    // With first_sel_ply 6 and ant_sel_ply 8 the limit starts at ply 16, where indexes 0 to 3
    // remain open, and tightens at ply 20 to indexes 0 to 2.
    g.pruned_late = magic != 46 && pp > deep + 1;
    g.late_index = pp > deep + 5 ? 2 : 3;
    g.any_selective = magic == 11;
    g.tracing = discztrace >= pp && fp;
    return g;
}

// Rule S: a selective node searches only moves that do not throw material away.
static bool accept_selective(const NextMoveGate& g, int value) {
    if (g.any_selective) return true;
    // Move values are in White's view, so the sign of the limit follows the side: -80 is refused
    // for White and accepted for Black.
    return g.white ? value > -50 : value < 50;
}

// Rule F: late bad moves and futile moves are skipped at full-width nodes.
static bool accept_full(const NextMoveGate& g, int i) {
    const int pp = g.pp, k = g.k, b = g.b;
    const int v = move_value[pp][i];
    const int f = move_fr[pp][i], t = move_to[pp][i];
    const bool white = g.white;
    // The three bounds taken together without branches: which of them a move meets does not
    // follow a pattern from one move to the next.
    const int w = white ? -v : v;  // the move's loss for the side to move
    // With k at 0, a move losing 100 counts as late from index 13, one losing 250 from index 10
    // and one losing 450 from index 7. Such a move is still searched if it gives check or the side
    // is already facing mate.
    const bool late_bad = ((i > 12 - k) & (w >= 76)) | ((i > 9 - k) & (w >= 201)) |
                          ((i > 6 - k) & (w >= 401));
    if (late_bad) {
        const bool mated = white ? b < -29899 : b > 29899;
        return mated || zzis_move_a_check(f, t);
    }
    if (t > LAST_SQUARE) return true;  // a promotion
    const int x = sq[t];
    const int gain = x == EMPTY ? 0 : men_value[abs_i(x)];
    // For White with level material and a best score of 100, a quiet move reaches just 75 and is
    // skipped unless it checks, while a capture worth 100 reaches 175 and is searched.
    const bool hopeful = white ? b <= g.M + gain + 75 : b >= g.M - gain - 75;
    return hopeful || zzis_move_a_check(f, t);
}

// Before some move has a real score, a full-width node takes whatever comes next and a selective
// one applies its material rule. Afterwards the index limit comes first at selective nodes, and
// accept_full decides at the others, except for index 0, for a side in check and for plies before
// the first selective one.
static bool accept_next(const NextMoveGate& g, int i) {
    const int pp = g.pp;
    bool ok;
    if (!g.searched) {
        ok = g.below_first || !g.selective || accept_selective(g, move_value[pp][i]);
    } else if (g.selective) {
        if (g.pruned_late && i > g.late_index)
            ok = false;
        else
            ok = g.below_first || accept_selective(g, move_value[pp][i]);
    } else {
        ok = g.below_first || i < 1 || g.in_check || accept_full(g, i);
    }
    if (g.tracing) {
        p99_a1_h8(move_fr[pp][i]);
        const char a = p99[0], b = p99[1];
        p99_a1_h8(move_to[pp][i] > LAST_SQUARE ? 0 : move_to[pp][i]);
        if (ok)
            fprintf(fp, " OK=%1c%1c-%1c%1c,%d", a, b, p99[0], p99[1], move_value[pp][i]);
        else
            fprintf(fp, " skipQ%1c%1c%1c%1c", a, b, p99[0], p99[1]);
    }
    return ok;
}

// Leaves the node at ply and moves the parent's pointer on to the next move its rules accept. With
// no such move left, the pointer rests on the list's end mark or the last slot, which the caller
// has to recognise.
void undo_move() {
    if (ply <= 0) {
        printf("\n UNDO-MOVE nodes=%.0f ", tv_nodes);
        printf("pl##08##");
        print_line();
        press_any_key_to_continue();
        happens[0] = 'U';
        return;
    }
    const int c = ply;
    readsw = 66;
    if (discztrace >= c && fp) fprintf(fp, "\nUP(%d)", c);
    // The node is stored before the step back, while ply and the per-ply limits still describe it.
    if (make2_move_status != 1 && swhash > 0) store_node(c);
    scoretohash = NO_HASH_SCORE;
    retreat_one_ply();
    const int pp = ply;
    swcheck = 0;
    // The gate is read after the step back, because it depends on wh_bl and first_sel_ply of the
    // parent.
    const NextMoveGate gate = next_move_gate(pp);
    int i = move_pointer[pp];
    for (;;) {
        move_pointer[pp] = ++i;
        if (i >= MOVE_SLOTS - 1 || move_fr[pp][i] == END_OF_LIST) return;
        if (accept_next(gate, i)) return;
    }
}

// The node at ply c - 1 takes its new best move and, behind it, the line of the node at c.
static void take_line_from_child(int c) {
    const int k = c - 1;
    pv_fr[k][k] = best_move_fr[k];
    pv_to[k][k] = best_move_to[k];
    // Row k holds its line from column k up to its length. With c at 3 and a child length of 5,
    // row 2 gets its own move in column 2, copies columns 3 and 4 and takes length 5. A shorter
    // child length leaves just the move itself.
    int end = pv_length[c];
    if (end < c) end = c;
    for (int j = c; j < end; ++j) {
        pv_fr[k][j] = pv_fr[c][j];
        pv_to[k][j] = pv_to[c][j];
    }
    pv_length[k] = static_cast<signed char>(end);
}

// Takes over the move and its line but leaves best_score alone, for a child that improves mms
// while its best_score is worse than the parent's. The root's best move is not changed this way.
void new_best_move_only_mms() {
    const int c = ply;
    if (c == 2) move_value[0][move_pointer[0]] = mms[2];
    if (discztrace >= c && fp) fprintf(fp, " (NBM-mms(%d))", mms[c]);
    if (c > 1) {
        best_move_fr[c - 1] = move_fr[c - 1][move_pointer[c - 1]];
        best_move_to[c - 1] = move_to[c - 1][move_pointer[c - 1]];
        take_line_from_child(c);
    }
}

static int root_view(int score) { return intern == BLACK ? -score : score; }

// Passes the child's score, move and line up to the parent at any ply; what follows the test for
// ply 1 is bookkeeping for a new best root move.
void new_best_move() {
    const int c = ply;
    gem_sel_vurd[c - 1] = NO_SEL_VALUE;
    best_score[c - 1] = best_score[c];
    sel_search_score[c - 1] = sel_search_score[c];
    best_move_fr[c - 1] = move_fr[c - 1][move_pointer[c - 1]];
    best_move_to[c - 1] = move_to[c - 1][move_pointer[c - 1]];
    take_line_from_child(c);
    if (discztrace >= c && fp) fprintf(fp, " NBM(%d)", c);
    if (c == 2) move_value[0][move_pointer[0]] = mms[2];
    if (c != 1) return;

    const int m = move_pointer[0];
    if (find_move_index(best_move_fr[0], best_move_to[0]) < 0) {
        printf("pl##09##");
        print_line();
        printf("\n dum-eq-minus-one nodes=%.0f ", tv_nodes);
        press_any_key_to_continue();
        happens[0] = '=';
    }
    move_value[0][m] = best_score[1];
    // The earlier root moves shift by half the change in score: from 20 to 60 each of them gains
    // 20.
    const int h = (best_score[1] - most_recent_best_score) / 2;
    if (m > 1) {
        if (info_out > 0) printf(" adjust previous moves:%d ", h);
        for (int i = 0; i < m; ++i) move_value[0][i] += h;
    }
    // With the engine White and a previous score of 30, a best score of 15 or less counts as
    // worse. The move's number is then kept counting from 1, so that 0 can mean no extension.
    const bool worse = intern == WHITE ? best_score[0] < score_previous_move - 14
                                       : best_score[0] > score_previous_move + 14;
    extended_search_this_iteration = worse ? m + 1 : 0;
    most_recent_best_score = best_score[0];
    const bool root_mates = intern == WHITE ? best_score[0] > MATE_THRESHOLD
                                            : best_score[0] < -MATE_THRESHOLD;
    if (mate_ply == -1 && root_mates && mateinx == 0) mate_ply = iteration + 1;
    trace_best_move_so_far();
    if (discztrace > 0 && fp) {
        writesecsofar();
        write_best_move_so_far(fp);
    }
    nbm_iteration = iteration;
    if (!dummy_search) print_progress_line();
    if (mateinx > 0) {
        const bool mate = intern == WHITE ? best_score[0] >= 29901 : best_score[0] <= -29901;
        if (mate) {
            matelvl_score = best_score[0];
            matelvl_fr = best_move_fr[0];
            matelvl_to = best_move_to[0];
            // The full score is recorded first; one point less in best_score lets another root
            // move with the same mate score pass the strict comparison in minimax and be reported
            // too.
            best_score[0] += intern == WHITE ? -1 : 1;
        }
    }
}

void print_progress_line() {
    const int s = root_view(best_score[0]);
    // Set before the early return, so that with either form of output mainline puts the root
    // pointer back where it stood.
    mainline_out_ply_zero = 1;
    if (print_thinking_line(iteration, s)) return;  // the protocol's form, nothing after the line
    if (info_out == 0)
        printf("\n%d %d %d %d ", iteration, s, static_cast<int>(timeusedthismove),
               static_cast<int>(tv_nodes));
    print_best_move_ply_zero(0);
    printf(" %d", s);
    printf(" %d/%d", searched_to_move, mobilitet[0]);
    if (extended_search_this_iteration > 0)
        printf(" Extended search at move %d! ", extended_search_this_iteration);
    vurdering();
    printf(" happens= %s", happens);
    printf(" easyfac=%.2f", easymove_factor);
    printf(" mat=%d/10", materiel_10_0);
    printf(" sel=%d,%d", ant_sel_ply, gem_last_ply[0] - gem_first_sel_ply[0]);
    printf(" hash=%d", swhash);
    printf(" hashHit4ply=%.0f/%.0f(score)/%.0f(sw10)", hashHit4ply, hashHit4plyScore, hashHitSw10);
    print_vurdering(best_score[0]);
    if (info_out > 0) printf(" NBM ");
    if (info_out == 2) show_delvurderinger();
    printf(" n=%.0f", tv_nodes);
    printf(" time=%.2f", timeusedthismove / 100);
    // The time is in hundredths of a second, hence the factor 100; a zero time prints no rate.
    if (timeusedthismove > 0) printf(" N/S=%.0f", tv_nodes * 100 / timeusedthismove);
}

// Hands the score of the node at ply to its parent, so ply must be at least 1. White keeps the
// larger score and Black the smaller, both strictly, so the first of several equal moves stays
// best. The two scores are compared separately, and a better best_score is what makes a full new
// best move.
void minimax() {
    const int c = ply;
    const bool parent_white = wh_bl == BLACK;  // the parent belongs to the other side
    if (c == 1) {
        const int m = move_pointer[0];
        if (score_locked[m] == 1) {
            if (best_score[1] < 1) best_score[1] = 0;
            score_locked[m] = 0;
        } else if (sel_search_score[1] != FIRST_SEL_MARK && magic == 21) {
            score_locked[m] = 1;
        }
    }
    if (parent_white ? mms[c] > mms[c - 1] : mms[c] < mms[c - 1]) {
        mms[c - 1] = mms[c];
        if (c == 2) move_value[0][move_pointer[0]] = mms[2];
        if (parent_white ? best_score[c] < best_score[c - 1] : best_score[c] > best_score[c - 1])
            new_best_move_only_mms();
    }
    if (discztrace >= c && fp) fprintf(fp, " mmax %d %d", best_score[c], best_score[c - 1]);
    if (parent_white ? best_score[c] > best_score[c - 1] : best_score[c] < best_score[c - 1])
        new_best_move();
}

// Keeps two killers for a ply with a count for each. A hit on the second also costs the first a
// point: counts of 2 and 1 become 1 and 2, and with s_kill below 3 the moves then change places.
// An unknown move replaces the first when its count is not the higher one, otherwise the second.
void record_killer(int k, int rf, int rt, int qt) {
    if (k < 0 || k >= KILLER_PLIES || rt == qt) return;  // a recapture is no killer
    bool reorder = false;
    if (rf == simple_kill1_fr[k] && rt == simple_kill1_to[k]) {
        tv_s_kill1[k] += 1;
    } else if (rf == simple_kill2_fr[k] && rt == simple_kill2_to[k]) {
        tv_s_kill2[k] += 1;
        tv_s_kill1[k] -= 1;
        reorder = true;
    } else if (tv_s_kill1[k] <= tv_s_kill2[k]) {
        simple_kill1_fr[k] = static_cast<signed char>(rf);
        simple_kill1_to[k] = static_cast<signed char>(rt);
        // The newcomer starts at 0 against 1 for the other, so another new move straight after it
        // takes the same slot.
        tv_s_kill1[k] = 0;
        tv_s_kill2[k] = 1;
    } else {
        simple_kill2_fr[k] = static_cast<signed char>(rf);
        simple_kill2_to[k] = static_cast<signed char>(rt);
        tv_s_kill2[k] = 0;
        tv_s_kill1[k] = 1;
        reorder = true;
    }
    if (reorder && s_kill < 3 && tv_s_kill1[k] < tv_s_kill2[k]) {
        std::swap(simple_kill1_fr[k], simple_kill2_fr[k]);
        std::swap(simple_kill1_to[k], simple_kill2_to[k]);
        std::swap(tv_s_kill1[k], tv_s_kill2[k]);
    }
}

void cut_off() {
    const int c = ply;
    if (magic == 23 && gem_sel_vurd[c] != NO_SEL_VALUE) best_score[c] = gem_sel_vurd[c];
    tv_cutoff += 1;
    if (c == 2 && info_out > 0) {
        print_vurdering(best_score[1]);
        printf(" (%d CUT!) ", mms[2]);
    }
    // Both moves are read before undo_move advances the parent's pointer.
    const int rf = move_fr[c - 1][move_pointer[c - 1]], rt = move_to[c - 1][move_pointer[c - 1]];
    const int qt = c >= 2 ? move_to[c - 2][move_pointer[c - 2]] : 0;
    record_killer(c - 1, rf, rt, qt);
    if (c == 2 && iteration != last_iteration &&
        ((iteration == 1 && magic == 3) || (iteration == 2 && always != 1))) {
        if (info_out > 0) printf(" no-cut ");
        return;  // every reply to every root move is searched in this iteration
    }
    if (make2_move_status == 1) return;
    undo_move();
    minimax();
}

void evt_cut_off() {
    if (discztrace >= ply && fp) fprintf(fp, " Ecut");
    for (;;) {
        const int c = ply;
        if (c < 2) return;
        // The scores two plies apart belong to the same side. If White already has 40 at ply 2 and
        // a black move from ply 3 holds him to 35 at ply 4, that move refutes the line; an equal
        // score is enough.
        const bool refuted = wh_bl == WHITE ? best_score[c] <= best_score[c - 2]
                                            : best_score[c] >= best_score[c - 2];
        if (!refuted) return;
        if (discztrace >= c && fp) fprintf(fp, "! %d %d", best_score[c], best_score[c - 2]);
        cut_off();
        // An unchanged ply means cut_off returned without leaving the node, so going round again
        // would not end.
        if (ply < 2 || ply == c) return;
    }
}

void mainline() {
    print_console_tag(" mainline=");
    if (discztrace > 0 && fp) fprintf(fp, " mainline");
    const int remembered = move_pointer[0];
    move_pointer[0] = 0;
    if (best_move_fr[0] == END_OF_LIST) {
        happens[4] = '4';
        const int saved = swhash;
        // With swhash at 0, undo_move unwinds to the root without storing the nodes it leaves.
        swhash = 0;
        while (ply > 0) undo_move();
        swhash = saved;
    } else {
        const int k = find_move_index(best_move_fr[0], best_move_to[0]);
        if (k < 0) happens[5] = '5';
        if (k > 0) {
            // The four arrays run in parallel, so they are swapped together and the old first move
            // keeps its value in slot k.
            std::swap(move_fr[0][k], move_fr[0][0]);
            std::swap(move_to[0][k], move_to[0][0]);
            std::swap(move_value[0][k], move_value[0][0]);
            std::swap(move_premat[0][k], move_premat[0][0]);
        }
        const int from = best_move_fr[0], to = best_move_to[0];
        const bool castling =
            (abs_i(sq[from]) == KING && abs_i(to - from) == 2) || is_castling_960(from, to);
        if (to <= LAST_SQUARE && !castling && hashmove_is_wrong(from, to)) {
            printf("wrong mainline-move: %d %d ", best_move_fr[0], best_move_to[0]);
            happens[0] = 'M';
        }
    }
    if (discztrace > 0 && fp) fprintf(fp, " mainlineExit");
    // If a progress line was printed since the last call, the root pointer returns to the move
    // being searched; otherwise it stays on the best move in slot 0.
    if (mainline_out_ply_zero == 1) {
        mainline_out_ply_zero = 0;
        move_pointer[0] = remembered;
    }
}

}  // namespace vintrel
