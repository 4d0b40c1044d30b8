#pragma once
// The search's state: per-ply arrays (index = ply, 0 = root), scalars, settings, statistics.
//
// The boundary with the front end:
//   set by the front end before a search: the level of clock.h, last_iteration, ant_sel_ply,
//     mate_search, iterativ, always_cut, s_kill, swhash, magic, it4_qdyn, show_pv, info_out,
//     discztrace, dummy_search, noprint, mpc, intern (= side to move), analyze_on, run_test,
//     poll_input, node_cap;
//   read back after computer_and_display(): best_move_fr[0]/best_move_to[0] (the move),
//     best_score[0] (its score, White's view), move_fr[0]/move_to[0] (legal root moves,
//     move_fr[0][0] == END_OF_LIST when there is none), keyboard_stop, time_stop.
#include "position/board.h"

namespace vintrel {

// 218 moves (the most any legal position has) + the end marker. Lists are pseudo-legal: the
// generator drops (and counts in list_full) what would not fit.
inline constexpr int MOVE_SLOTS = 219;
inline constexpr int MAX_MOVES = MOVE_SLOTS - 1;
inline constexpr int KILLER_PLIES = 49;  // killers are kept for plies 0..48
inline constexpr int DEPTH_CAP = 48;     // deepest iteration the per-ply arrays allow
inline constexpr int START_BOUND_PLIES = 49;
inline constexpr int DEPTH_STAT_SLOTS = 25;  // tv_depth: ply 24 and deeper share the last slot
inline constexpr int HAPPENS_LEN = 19;

// Score conventions: White's point of view, White maximises, no sign flipping.
inline constexpr int MATE = 30000;            // mate at ply n scores MATE - n (or n - MATE)
inline constexpr int MATE_THRESHOLD = 29900;  // |score| > this is a mate score
inline constexpr int NO_HASH_SCORE = 31111;   // in scoretohash: nothing to store
inline constexpr int NO_SEL_VALUE = 30111;    // in gem_sel_vurd: no static value stored
inline constexpr int FIRST_SEL_MARK = 23456;  // in sel_search_score: the first selective ply
inline constexpr int SKIP_VALUE = 31987;      // |move_value|: the rest of the list is not searched
inline constexpr int HASH_MOVE_VALUE = 30002; // move_value of the table move (white; -30002 black)
inline constexpr int MMS_START = 30077;       // mms of a fresh ply: +-(30077 + ply)
inline constexpr int REALMOVES_NO_VERDICT = 123;  // running out of moves is not mate/stalemate
inline constexpr int REALMOVES_FRESH = 111;       // realmoves on entry to a node

// --- per-ply arrays ------------------------------------------------------------------------------
inline signed char move_fr[PLY_SLOTS][MOVE_SLOTS];  // from-squares of each ply's list
inline signed char move_to[PLY_SLOTS][MOVE_SLOTS];  // to-bytes; 111..124 are promotions
inline int move_value[PLY_SLOTS][MOVE_SLOTS];       // ordering value; at ply 0 the move's score
inline int move_premat[PLY_SLOTS][MOVE_SLOTS];      // expected material change (White's view)
// Counts and indexes of a list: 0..218, wider than a byte.
inline int move_pointer[PLY_SLOTS];  // index of the move searched at that ply
inline int mobilitet[PLY_SLOTS];     // moves in the list ("mobilitet": mobility)
inline int realmoves[PLY_SLOTS];     // moves not yet found illegal (123, 111 above)
inline unsigned char king_in_check[PLY_SLOTS];      // 1: the side to move there is in check
inline int best_score[PLY_SLOTS];        // best so far at the node, also its side's bound
inline int start_best_score[PLY_SLOTS];  // worst score of the side to move at that ply
inline int mms[PLY_SLOTS];               // plain minimax score without bounds
inline signed char best_move_fr[PLY_SLOTS], best_move_to[PLY_SLOTS];  // 1/1 on entry
inline unsigned char is_this_a_sel_ply[PLY_SLOTS];  // 1: a selective node
inline signed char gem_first_sel_ply[PLY_SLOTS];    // first_sel_ply in force there ("gem": saved)
inline signed char gem_last_ply[PLY_SLOTS];         // last_ply in force there
inline int sel_delay[PLY_SLOTS];         // extension account
inline int LMR[PLY_SLOTS];               // reduction account
inline int gem_sel_vurd[PLY_SLOTS];      // stored static value (magic 23), else 30111
inline int sel_search_score[PLY_SLOTS];  // 23456 at the first selective ply
inline signed char move_fr_before[PLY_SLOTS];  // the man that moved at that ply
inline signed char move_to_before[PLY_SLOTS];  // the man it captured, -1 = none
inline int centre[PLY_SLOTS];                  // incremental centre term (White's view)
inline int score_locked[MOVE_SLOTS];           // per root move (magic 21)
inline double tv_depth[DEPTH_STAT_SLOTS];      // nodes entered per ply

// --- search state ----------------------------------------------------------------------------
inline signed char ply = 0;     // the cursor: advance ++ply, retreat --ply
inline signed char ply_1 = -1;  // always ply - 1
inline signed char iteration = 1;
inline signed char first_sel_ply = 1;  // first ply where a quiet node may turn selective
inline signed char last_ply = 1;       // the horizon: a node at or beyond it is a leaf
inline signed char sel_ply_now = 0;    // 1 while a selective node's list is built
inline unsigned char make_move_status = 0;  // 0 interior, 2 cut at entry, 3 score found
inline unsigned char readsw = 0;  // probe result: 0 nothing, 1 move usable, 2 score usable; 66
inline int scoretohash = NO_HASH_SCORE;
inline unsigned char plus3 = 0;  // 3 when the stored score is static or found
inline int most_recent_best_score = 0;
inline int score_previous_move = 0;
inline double easymove_factor = 0.5;
inline int extended_search_this_iteration = 0;
inline int keyboard_stop = 0, time_stop = 0, q_test = 0;
inline int mate_ply = -1;
inline int materiel_10_0 = 10;  // material on the board in tenths of the start, 0..10
inline int qdynamic = 90;
inline int always = 1;
inline int searched_to_move = 0;
inline int nbm_iteration = 0;
inline int gem_check_search = 0;
inline int mainline_out_ply_zero = 0;
inline int it_out = 0;
inline int any_sel_moves = 1;
inline int gemvurd = 0;
inline int random_move = 0;
inline int rnd_seed = 1;  // minimal-standard generator state
inline int matelvl_score = 30888;
inline signed char matelvl_fr = 0, matelvl_to = 0;
inline int w_antselply = 4, quiet_depth = 0;
inline int pv_on = 0, full_line = 1;
inline int undonr = 0;
inline double tv_nodes_stop = 0;

// --- settings (configuration file, menu, protocol) ---------------------------------------
inline signed char last_iteration = 7;  // brute_force_depth; 48 while a clock runs
inline signed char ant_sel_ply = 3;     // selective_depth
inline int mate_search = 3;             // mate_search_depth
inline int iterativ = 1;                // iterativ_search
inline int always_cut = 1;              // 0 no, 1 yes, 2 auto
inline int s_kill = 3;                  // simple_killers
inline int swhash = 1;                  // use_hashtables: 0 none, 1..9 moves, 10.. values, 78.. scores
inline int magic = 1;                   // magic_number: experiment selector
inline int it4_qdyn = 90;               // selektiv_search_dynamic
inline int show_pv = 1;                 // post / nopost
inline int info_out = 0;                // console information level
inline int discztrace = 0;              // trace plies up to this to the search trace
inline int check_search = 0;
inline int poll_input = 1;  // 0: waiting input does not stop the search (bench, tests)
inline double node_cap = 0;  // above 0: a search stops at the root past this many nodes (fuzzing)
// The root moves a client asked to search ("searchmoves"); 0: all. The legal-move refresh
// ignores it.
inline int root_filter_count = 0;
inline signed char root_filter_fr[MOVE_SLOTS], root_filter_to[MOVE_SLOTS];
inline int draw_score = 0;
inline int experiment_quiet = 0, quiet_depth_ply = 0;
inline int qtrace = 0;
inline int printpreval = 0, printhash = 0, filztrace = 0;

// --- state the front end keeps and the search reads --------------------------------------
inline int mpc = 0;          // plies played in the current game
inline int dummy_search = 0; // 1: the command loop's legal-move refresh
inline int noprint = 0;      // 1: make_display prints nothing
inline int analyze_on = 0;   // "analyze" mode
inline int run_test = 0;     // a test-suite run is going
inline int exitsolfound = 0;
inline int gameplay = 0;     // 1 while the command loop is in game mode
inline unsigned char gameplay_info = 1;
inline unsigned char status = 0;  // 0 play, 1 force, 3 self-play, 4 ever-play
inline double w_ever = 0, b_ever = 0;
inline signed char solution_fr = 0, solution_to = 0;  // test position solution (0 = none)
inline char solution_mark = '!';

// --- statistics (cleared per search) ---------------------------------------------------------
inline double tv_nodes = 0, tv_cutoff = 0, tv_hash_read = 0, tv_hash_read_ok = 0,
              tv_hash_read_ok_finnal = 0, tv_hash_nofinnal = 0, tv_hash_skriv = 0,
              tv_hash_ejskriv = 0, tv_hash_pre_va_hit = 0, tv_pre_va = 0, tv_nohashhit = 0,
              tv_pseudo_moves = 0, tv_repeat = 0, tv_pat = 0, tv_last_ply = 0, tv_LMR = 0,
              tv_delay1 = 0, tv_delay2 = 0, tv_fsp_1 = 0, tv_hashmovemissed = 0,
              tv_henttid = 0, tv_nullmove = 0, tv_moveinnullline = 0, hashHit4ply = 0,
              hashHit4plyScore = 0, hashHitSw10 = 0, tv_non_sel_move = 0, tv_error = 0,
              tv_hash_error = 0, tv_hash_used_elem = 0;
inline double tv_allnodes = 0;

inline char happens[HAPPENS_LEN + 1] = "...................";  // diagnostic markers

void clear_search_statistics();

}  // namespace vintrel
