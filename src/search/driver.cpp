// The search driver: iterative deepening over the ply cursor, without recursion.
#include "search/driver.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "eval/eval.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "movegen/order.h"
#include "position/setup.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// Deepens the search of the current position one iteration at a time and leaves the chosen move
// and its score in shared arrays. computer_and_display resets the per-search state, sets the
// budget, and hands each depth to walk_iteration. That walk plays moves with make_move and takes
// them back with undo_move in a single loop, with `ply` as the index into per-ply arrays instead
// of a call stack. Values travel up through mms, minimax and undo_move. A stop is made to look
// like a root list that has run out, so the ordinary loop exits serve for it too.
static inline int abs_i(int x) { return x < 0 ? -x : x; }

static bool in_root_filter(int from, int to) {
    for (int i = 0; i < root_filter_count; ++i)
        if (root_filter_fr[i] == from && root_filter_to[i] == to) return true;
    return false;
}

// Moves root entry i down to slot kept (kept <= i) when the root list is compacted.
static void keep_root_entry(int i, int kept) {
    move_fr[0][kept] = move_fr[0][i];
    move_to[0][kept] = move_to[0][i];
    move_value[0][kept] = move_value[0][i];
    move_premat[0][kept] = move_premat[0][i];
}

void gen_moves_ply_zero() {
    const signed char saved_ply = ply;
    keep_root_board();
    ply = 0;
    move_pointer[0] = 0;
    enemy_attack_pass();
    if (sel_ply_now == 1) {
        happens[16] = 'F';
        sel_ply_now = 0;
    }
    make_move_array_basis();
    make_move_array_extra();
    // Moves marked as never to be searched (king steps into attack, castling through check)
    // leave the root list at once, so that the list holds the legal moves after iteration 1
    // and a mated or stalemated side is seen to have none.
    int kept = 0;
    // A client may name the root moves to search; when none of them is in the list, all are.
    bool filtered = false;
    if (root_filter_count > 0 && !dummy_search)
        for (int i = 0; move_fr[0][i] != END_OF_LIST && !filtered; ++i)
            filtered = in_root_filter(move_fr[0][i], move_to[0][i]);
    for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i) {
        if (abs_i(move_value[0][i]) == SKIP_VALUE && bishoppair != 21) continue;
        if (filtered && !in_root_filter(move_fr[0][i], move_to[0][i])) continue;
        keep_root_entry(i, kept++);
    }
    move_fr[0][kept] = END_OF_LIST;
    mobilitet[0] = kept;
    realmoves[0] = kept;
    king_in_check[0] = wh_bl == WHITE ? attack_b_min[sqwk] != NO_BLACK_ATTACK
                                      : attack_w_min[sqbk] != NO_WHITE_ATTACK;
    sel_delay[0] = 0;
    LMR[0] = 0;
    is_this_a_sel_ply[0] = 0;
    ply = saved_ply;
}

// A move is spread over four parallel arrays, which must be exchanged together or a value would
// belong to another move.
static void swap_entries(int a, int b) {
    const int pp = ply;
    std::swap(move_fr[pp][a], move_fr[pp][b]);
    std::swap(move_to[pp][a], move_to[pp][b]);
    std::swap(move_value[pp][a], move_value[pp][b]);
    std::swap(move_premat[pp][a], move_premat[pp][b]);
}

void get_next_good_move() {
    const int pp = ply;
    const int mp = move_pointer[pp];
    if (pp == 0 && mp == 0 && iteration >= 2 && move_fr[0][0] != END_OF_LIST &&
        best_move_fr[0] >= FIRST_SQUARE) {  // a best move of this search to bring first
        const int k = find_move_index(best_move_fr[0], best_move_to[0]);
        if (k >= 0) {
            if (k != 0) swap_entries(k, 0);
            if (abs_i(move_value[0][0]) == SKIP_VALUE) move_pointer[0] = mobilitet[0];
            return;
        }
    }
    if (mp >= MOVE_SLOTS - 1 || move_fr[pp][mp] == END_OF_LIST) return;
    int best = mp;
    if (wh_bl == WHITE) {
        int value = -30000;
        for (int i = mp; move_fr[pp][i] != END_OF_LIST; ++i)
            if (move_value[pp][i] > value) value = move_value[pp][i], best = i;
    } else {
        int value = 30000;
        for (int i = mp; move_fr[pp][i] != END_OF_LIST; ++i)
            if (move_value[pp][i] < value) value = move_value[pp][i], best = i;
    }
    if (best != mp) swap_entries(best, mp);
    if (abs_i(move_value[pp][mp]) == SKIP_VALUE) move_pointer[pp] = mobilitet[pp];
}

int find_move_index(int from, int to) {
    for (int i = 0; i < MOVE_SLOTS && move_fr[0][i] != END_OF_LIST; ++i)
        if (move_fr[0][i] == from && move_to[0][i] == to) return i;
    printf("\nLooooooooooop! find-move-index %d %d \n\n", from, to);
    shop();
    happens[1] = '!';
    return -1;
}

void initialize_best_score() {
    // The old score must be saved before the start bound overwrites best_score[0], because a stop
    // puts it back from here.
    most_recent_best_score = best_score[0];
    for (int i = 0; i < START_BOUND_PLIES; ++i) {
        // Each ply starts from the worst result for its side to move, with the ply number built in
        // so that a later mate is less bad. With White to move at the root the bounds run -MATE,
        // MATE - 1, 2 - MATE, and with Black the signs are reversed.
        const bool worst_low = (wh_bl == WHITE) == (i % 2 == 0);
        start_best_score[i] = worst_low ? i - MATE : MATE - i;
    }
    best_score[0] = mms[0] = start_best_score[0];
}

static void sort_piece_lists() {
    // Bubble sort into descending order; nine passes over nine neighbouring pairs are enough for
    // ten entries in any order.
    for (signed char* list : PIECE_LISTS)
        for (int pass = 0; pass < 9; ++pass)
            for (int j = 0; j < 9; ++j)
                if (list[j] < list[j + 1]) std::swap(list[j], list[j + 1]);
}

// Averages how far the root moves lie from the last score, in hundreds, with larger gaps weighted
// up and capped at 500. Distances 0, 20, 60 and 300 count as 0, 20, 110 and 400, giving 530 / 400
// = 1.325. A large factor means the alternatives are far off, and the clock rules then give up at
// a smaller share of the budget. Iterations 2 and 3 pull the value towards fixed constants.
static double easy_move_factor(int n) {
    if (n == 1) return 0.5;
    // This also keeps an empty list from reaching the division below.
    if (mobilitet[0] < 2 || abs_i(most_recent_best_score) > 22222) return 0.5;
    double sum = 0;
    for (int i = 0; i < mobilitet[0]; ++i) {
        const int d = abs_i(move_value[0][i] - most_recent_best_score);
        int dd = d;
        if (d > 75)
            dd = d + 100 < 500 ? d + 100 : 500;
        else if (d > 25)
            dd = d + 50;
        sum += dd;
    }
    const double f = sum / (mobilitet[0] * 100.0);
    if (n == 2) return (f + 1) / 3;
    if (n == 3) return (f + 0.5) * 0.5;
    return f;
}

static void announce_depth(int n) {
    if (discztrace > 0 && fp) {
        writesecsofar();
        fprintf(fp, "\nSearch to depth %d", n);
    }
    trace_search_depth(n);
    if ((gameplay == 1 && gameplay_info == 1 && dummy_search != 1) || run_test == 1)
        printf("\n\n Search to depth %d", n);
    if (info_out > 0 || qtrace > 0) {
        printf("\n\n Search to depth %d", n);
        printf("\n    plus a %d ply extended selektive search", ant_sel_ply);
        if (it4_qdyn < 80) printf(" (plus dynamic quiet move extension)");
    }
}

static void stop_at_root() {
    best_score[0] = most_recent_best_score;
    move_pointer[0] = mobilitet[0];
}

// The leaf value: a stored static value where the table allows it, else the evaluation.
static int leaf_value() {
    // Uses the shared `hash` entry as it stands and reads no table itself, so no other entry may
    // be loaded between the move and this call.
    if (swhash >= 10 && readsw == 1) {
        if (hash.score_final == 4 || hash.score_final == 14) {
            plus3 = 3;
            return hash.score;
        }
        if (hash.score_final > 0 && hash.score_final != 11) {
            if (ply <= 4 && iteration <= 4) hashHitSw10 += 1;
            return hash.score;
        }
    }
    plus3 = 3;
    return vurdering2();
}

// A stop from deep in the search: back to the root without backing up a score or storing a
// node, so that the root keeps the best move known (the last iteration's, or a better one
// found in this iteration).
static void retreat_to_root() {
    const int saved_swhash = swhash;
    // The nodes on the way up are only partly searched. With swhash at 0 their unfinished values
    // stay out of the table, and stop_at_root comes last so that its score and pointer stand.
    swhash = 0;
    while (ply > 0) undo_move();
    swhash = saved_swhash;
    stop_at_root();
}

// One iteration's walk; returns when the root list is exhausted.
static void walk_iteration(int n) {
    for (;;) {
        // A counter compare per step; the clock is read only every CLOCK_LOOK_NODES nodes.
        if (tv_nodes >= next_clock_look && ply > 0) {
            next_clock_look = tv_nodes + CLOCK_LOOK_NODES;
            if (stop_inside_subtree()) {
                retreat_to_root();
                return;
            }
        }
        // 3.1 Abandon a root move on time.
        if (ply == 1 && secprmove > 0 && abs_i(most_recent_best_score) != MATE &&
            tv_nodes > check_time_at_nodes) {
            check_time_at_nodes = tv_nodes + 50.0 * speedfactor;
            if (n > 2 && abandon_root_move()) {
                best_score[0] = most_recent_best_score;
                undo_move();
            }
        }
        get_next_good_move();
        const int pp = ply;
        bool exhausted = move_fr[pp][move_pointer[pp]] == END_OF_LIST ||
                         move_pointer[pp] >= mobilitet[pp];
        if (!exhausted && pp == 0) {
            it_out = n;
            if (mainline_out_ply_zero == 1) {
                mainline();
                mainline_out_ply_zero = 0;
            }
            int asked = INPUT_GO_ON;
            if (poll_input && (n >= 3 || early_input_look_due())) asked = input_asks_stop();
            if (asked != INPUT_GO_ON) {
                keyboard_stop = 1;
                if (asked == INPUT_ABANDON) search_abandoned = 1;
                stop_at_root();
                exhausted = true;
            } else if (clock_says_stop() || (node_cap > 0 && tv_nodes > node_cap) ||
                       (search_node_limit > 0 && tv_nodes > search_node_limit)) {
                time_stop = 1;
                stop_at_root();
                exhausted = true;
            }
        }
        if (!exhausted) {
            const int p0 = ply;
            const int mp = move_pointer[p0];
            make_move(move_fr[p0][mp], move_to[p0][mp], 0);
            if (make2_move_status == 1) {
                if (discztrace >= ply && fp) fprintf(fp, " pseudomove2 UP#4");
                undo_move();
                realmoves[ply] -= 1;
                if (ply == 0) {
                    // An illegal root move leaves the list for the rest of the search.
                    move_pointer[0] -= 1;
                    int i = move_pointer[0];
                    do {
                        move_fr[0][i] = move_fr[0][i + 1];
                        move_to[0][i] = move_to[0][i + 1];
                        move_value[0][i] = move_value[0][i + 1];
                        move_premat[0][i] = move_premat[0][i + 1];
                    } while (move_fr[0][i++] != END_OF_LIST && i < MOVE_SLOTS - 1);
                }
            } else if (make_move_status == 3) {
                minimax();
                if (ply > 1) evt_cut_off();
                undo_move();
            } else if (make_move_status == 2) {
                if (magic == 25) {
                    if (ply == 1) {
                        if (gem_sel_vurd[1] != NO_SEL_VALUE) {
                            move_value[0][move_pointer[0]] = gem_sel_vurd[1];
                            if (info_out > 0) printf(" mv0(GemSelVurd)=%d ", gem_sel_vurd[1]);
                        }
                    } else if (gem_sel_vurd[ply] != NO_SEL_VALUE) {
                        best_score[ply] = gem_sel_vurd[ply];
                    }
                }
                if (bishoppair == 29) minimax();
                undo_move();
            } else if (ply < last_ply) {
                if (ply >= 2) {
                    const int a = best_score[ply - 2], b = best_score[ply - 1];
                    if (abs_i(a - b) <= 5 && abs_i(b) <= 29899) {
                        // The window is closed: leave the node and its parent with the average.
                        const int v2 = (a + b) / 2;
                        if (discztrace >= ply && fp) fprintf(fp, " ScAgree2=%d,%d", a, b);
                        plus3 = 0;
                        scoretohash = v2;
                        mms[ply - 1] = v2;
                        undo_move();
                        scoretohash = v2;
                        mms[ply - 1] = v2;
                        undo_move();
                    }
                }
            } else {
                if (ply > last_ply) happens[0] = 'L';
                const int v2 = leaf_value();
                best_score[ply] = v2;
                scoretohash = v2;
                gemvurd = v2;
                mms[ply] = v2;
                if (ply == 1) move_value[0][move_pointer[0]] = v2;
                if (discztrace >= ply && fp) fprintf(fp, " v=%d", v2);
                minimax();
                if (ply > 1) evt_cut_off();
                undo_move();
            }
            continue;
        }
        // 4. Exhausted nodes are backed up until a node with moves left is reached.
        for (;;) {
            const int q = ply;
            if (!(move_fr[q][move_pointer[q]] == END_OF_LIST || move_pointer[q] >= mobilitet[q]))
                break;
            if (discztrace >= q && fp) fprintf(fp, " while");
            if (magic == 32 && swhash > 0) {
                force_read_hash(p[q].key_idx & hash_maxindex);
                if (hash.score_final == 1 && hash.id == p[q].key_id && hash.idx == p[q].key_idx &&
                    hash.idx2 == p[q].key_idx2) {
                    hash.score_final = 78;
                    write_hash(p[q].key_idx & hash_maxindex);
                }
            }
            if (q == 0) return;
            if (realmoves[q] == 0) {
                if (king_in_check[q] == 1) {
                    mms[q] = best_score[q];  // mated: the side's start value or inherited bound
                    if (q == 2) move_value[0][move_pointer[0]] = mms[2];
                    if (discztrace >= q && fp) fprintf(fp, " v=mate!");
                } else {
                    tv_pat += 1;
                    best_score[q] = mms[q] = draw_score;
                    if (q == 1) move_value[0][move_pointer[0]] = mms[1];
                    if (discztrace >= q && fp) fprintf(fp, " v=stalemate2");
                }
            }
            scoretohash = mms[q];
            if (discztrace >= q && fp) fprintf(fp, " movepointer=stop,sth=%d", scoretohash);
            minimax();
            if (ply > 1) evt_cut_off();
            undo_move();
        }
    }
}

// A search stopped in its first iteration has not tried every root move: each one left is
// made and taken back, and those make_move finds illegal leave the list, which then holds the
// legal moves as a complete iteration leaves it.
static void keep_legal_root_moves() {
    const int saved_swhash = swhash;
    swhash = 0;  // nothing of these trials goes into the table
    int kept = 0;
    for (int i = 0; i < MOVE_SLOTS - 1 && move_fr[0][i] != END_OF_LIST; ++i) {
        ply = 0;
        move_pointer[0] = i;
        signed char from = move_fr[0][i], to = move_to[0][i];
        make_move(from, to, 0);
        const bool legal = make2_move_status != 1;
        while (ply > 0) undo_move();
        if (!legal) continue;
        keep_root_entry(i, kept++);
    }
    move_fr[0][kept] = END_OF_LIST;
    mobilitet[0] = kept;
    realmoves[0] = kept;
    move_pointer[0] = 0;
    swhash = saved_swhash;
}

void computer_and_display() {
    const int saved_swhash = swhash;
    if (experiment_quiet == 0) {
        w_antselply = 4;
        quiet_depth = 0;
    } else {
        w_antselply = 0;
    }
    nulstil();
    matelvl_score = 30888;
    clear_search_statistics();
    sort_piece_lists();
    check_time_at_nodes = 10000;
    tpct_it_zero = 0;
    black_8 = count_black_8_row();
    if (pondering)
        secprmove = 0;  // the opponent's time: the budget comes with the ponder hit
    else if (mateinx < 1)
        compute_budget();
    keyboard_stop = 0;
    time_stop = 0;
    search_abandoned = 0;
    pv_length[0] = 0;
    next_clock_look = CLOCK_LOOK_NODES;
    next_input_look = 0;
    if (status == 4)
        printf("\nEverplay score - white: %5.2f  black: %5.2f  (white %3.2f%%)", w_ever, b_ever,
               100 * w_ever / (w_ever + b_ever + 0.0001));
    for (int i = 0; i < KILLER_PLIES; ++i) {
        simple_kill1_to[i] = simple_kill2_to[i] = 99;
        simple_kill1_fr[i] = simple_kill2_fr[i] = 0;
        tv_s_kill1[i] = tv_s_kill2[i] = 0;
    }
    for (int& s : score_locked) s = 0;
    gem_sel_vurd[0] = NO_SEL_VALUE;
    always = always_cut;
    if (always_cut == 2) always = (analyze_on || last_iteration < 4) ? 1 : 0;
    centre[0] = 0;
    hdepthmin = 127;
    hdepthmax = -127;
    pctmsf = 0;
    tv_nodesmsf = 0;
    timemovestart = henttid();
    timeusedthismove = 0;  // henttid measured it from the last search's start
    iteration = 1;
    sel_ply_now = 0;
    // No best move yet: one left by an earlier search (of another position, or for the other
    // side) must neither order this root list nor be played when this search stops early.
    best_move_fr[0] = best_move_to[0] = 0;
    if (mate_search != 0 && iterativ == 1 && secprmove > 3) {
        sel_ply_now = 1;
        swhash = 0;
        gen_moves_ply_zero();
        if (move_fr[0][0] == END_OF_LIST) swhash = saved_swhash;
    }
    initialize_best_score();
    q_test = 0;

    bool report = true;
    int completed = 0;  // iterations that ran to their end
    int n = 1;
    if (iterativ != 1 && secprmove == 0) {
        n = last_iteration;
    } else if (last_iteration < 1) {
        n = -1;
    }
    for (; n >= 1 && n <= last_iteration && (search_depth_limit <= 0 || n <= search_depth_limit);
         ++n) {
        iteration = static_cast<signed char>(n);
        const bool root_mates =
            intern == WHITE ? best_score[0] > MATE_THRESHOLD : best_score[0] < -MATE_THRESHOLD;
        if (root_mates && mate_ply < n) break;
        if (mate_limit_moves > 0 && n > 1) {
            const int own = intern == WHITE ? best_score[0] : -best_score[0];
            if (own > MATE_THRESHOLD && MATE - own <= 2 * mate_limit_moves - 1) break;
        }
        if (keyboard_stop || time_stop || q_test) break;
        if (n >= 3 && move_fr[0][1] == END_OF_LIST) break;
        easymove_factor = easy_move_factor(n);
        extended_search_this_iteration = 0;
        if (n == 1 || iterativ != 1) {
            sel_ply_now = 0;
            swhash = saved_swhash;
            gen_moves_ply_zero();
        }
        if (move_fr[0][0] == END_OF_LIST) {
            iteration = static_cast<signed char>(last_iteration + 1);
            report = false;
            break;
        }
        initialize_best_score();
        pv_on = 1;
        full_line = 1;
        gem_check_search = check_search;
        if (n == 1) tpct_it_zero = timepctmovesofar();
        qdynamic = it4_qdyn + (n == 1 ? 16 : (n == 2 ? 8 : 0));
        if (experiment_quiet && secprmove > 0 && !(status == 4 && intern != 1)) {
            const double limits[] = {0, 0, 500, 2500, 12500, 60000};
            if (n >= 2 && n <= 5 && tv_nodes < limits[n]) w_antselply += 2;
        }
        first_sel_ply = static_cast<signed char>(n);
        int lp = n + ant_sel_ply;
        materiel_10_0 = (w_materiel[0] + b_materiel[0] - two_kings) / (startmateriel / 10);
        if (materiel_10_0 < 4)
            lp += 2;
        else if (materiel_10_0 <= 5)
            lp += 1;
        last_ply = static_cast<signed char>(lp > LAST_PLY_SLOT ? LAST_PLY_SLOT : lp);
        gem_first_sel_ply[0] = static_cast<signed char>(n);
        move_pointer[0] = 0;
        gem_last_ply[0] = last_ply;
        if (mobilitet[0] > 2) {
            for (int i = 0; i < mobilitet[0]; ++i) {
                move_pointer[0] = i;
                get_next_good_move();
            }
            move_pointer[0] = 0;
        }
        announce_depth(n);
        if (dummy_search != 1 && show_pv != 0 && pv_on == 1 && intern == wh_bl) {
            print_iteration_start(n);
            pv_on = 0;
        }
        walk_iteration(n);
        if (!keyboard_stop && !time_stop) ++completed;
        check_search = gem_check_search;
        if (run_test == 1 && n >= 4 && exitsolfound == 1 && solution_mark == '!' &&
            solution_to != 0 && best_move_fr[0] == solution_fr && best_move_to[0] == solution_to)
            q_test = 1;
    }
    if (report && move_fr[0][0] != END_OF_LIST && !search_abandoned) {
        const bool stopped_early = completed == 0 && (keyboard_stop || time_stop);
        if (stopped_early) keep_legal_root_moves();
        // No root move became the best: the search stopped before the first was searched (the
        // draw score stands for the score nobody knows), or none scored above the side's own
        // bound (every move loses at once; the bound is the score). The first legal one is
        // played.
        if (best_move_fr[0] < FIRST_SQUARE && move_fr[0][0] != END_OF_LIST) {
            best_move_fr[0] = move_fr[0][0];
            best_move_to[0] = move_to[0][0];
            if (stopped_early) best_score[0] = draw_score;
            pv_length[0] = 0;
        }
        if (move_fr[0][0] == END_OF_LIST) report = false;
    }
    // A search stopped by "force", "new" and the like has no move to show.
    // Nor has a ponder search that no ponder hit turned into the timed one.
    if (report && move_fr[0][0] != END_OF_LIST && !search_abandoned && !pondering) make_display();
    if (gameinxmin > 0 || moves_inxmin > 0 || Fischerstartmin > 0) secprmove = 0;
    swhash = saved_swhash;
    tv_allnodes += tv_nodes;
}

}  // namespace vintrel
