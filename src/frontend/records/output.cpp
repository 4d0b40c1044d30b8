// Square, piece and score texts, time texts, the search-line view and the game record.
#include "frontend/records/output.h"

#include <cstdio>
#include <cstring>

#include "eval/endgame.h"
#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/notation/notation.h"
#include "frontend/records/protocol_lines.h"
#include "frontend/records/game_record.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/perft.h"
#include "search/clock.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

constexpr int NO_MATE_LEVEL = 30888;  // matelvl_score: no mate-level result

const char VERSION_TEXT[] = "1.0";
const char BUILD_DATE_TEXT[] = VINTREL_BUILD_DATE;

void p99_a1_h8(int square) { square_name(square, p99); }

void print_a1_h8(int square) {
    p99_a1_h8(square);
    printf("%s", p99);
}

void print_kqrbnp(int code) {
    if (xboard) return;
    printf("%1c", men_letter[code < 0 ? -code : code]);
}

void print_vurdering(int score) {
    if (score >= -29900 && score <= 29899) {
        printf(" score: %d", score);
        return;
    }
    if (score < -29900) score = -score;
    printf(" mate in %d", (30000 - score) / 2 + 1);
}

void shop() {
    printf("pl##01##");
    print_line();
    show_board();
    printf("\n nodes=%.0f (Shop)", tv_nodes);
    press_any_key_to_continue();
}

void print_pc_speed() {
    printf("\nPC-timetest:%5.2f ", pctid);
    printf("\nPC-speedfactor: %d ", speedfactor);
    if (pctid <= 0) {
        speedfactor = 500;
        puts("\n\n\n\nPC-timetest failed - leave Vintrel and restart.");
    }
}

void p99_secsofar() {
    snprintf(p99, sizeof p99, "\n%8.2f sec.   ", (henttid() - timemovestart) / 100);
}

void writesecsofar() {
    if (!fp) return;
    p99_secsofar();
    fprintf(fp, "%s", p99);
}

void write_best_move_so_far(FILE* f) {
    fprintf(f, "best move so far: ");
    p99_a1_h8(best_move_fr[0]);
    fprintf(f, "%1c%1c", p99[0], p99[1]);
    p99_a1_h8(best_move_to[0] > LAST_SQUARE ? 0 : best_move_to[0]);
    fprintf(f, "%1c%1c", p99[0], p99[1]);
    fprintf(f, "   score: %d", best_score[0]);
}

void p99_seconds_used() {
    snprintf(p99, sizeof p99, "\ntime: white:%6.2f black:%6.2f %s", wtid, btid, happens);
}


static bool is_draw_offer_ply(int plies) {
    switch (plies) {
        case 200: case 220: case 240: case 260: case 280: case 300: case 320: return true;
        default: return plies > 340;
    }
}

// Draw offers after ply 200 and resignation on the third lost move in a row.
// Returns true when the engine resigns: its move is then neither printed nor recorded.
static bool offer_draw_or_resign() {
    my_best_score = intern == BLACK ? -best_score[0] : best_score[0];
    if (is_draw_offer_ply(mpc)) {
        if (my_best_score > 0) {
            resigncounter = 0;
            return false;
        }
        puts("\noffer draw");  // on a line of its own, after the open thinking line
    }
    if (my_best_score >= -1099) {
        resigncounter = 0;
        return false;
    }
    const int before = resigncounter++;
    if (before >= 2) puts("\nVintrel thinking about resigning");
    if (resigncounter != 3) return false;
    puts("\nVintrel resigns");
    puts(xboard ? "resign" : "computer resigns");  // "resign" alone is what clients read
    return true;
}

void print_best_move_ply_zero(int flag) {
    const int fr = best_move_fr[0];
    const int to = best_move_to[0];
    int piece = 0;
    const int target = move_target(fr, to, piece);
    // The protocol reads promotions in lower case ("e7e8q"), as the move reader does.
    const char c = piece == 0 ? ' ' : xboard ? promotion_letter(piece) : men_letter[piece];
    if (flag == 1 && status != 3) {
        if (variant == 0 && resign_on != 0 && offer_draw_or_resign()) return;
        const char* prefix = "";
        if (intern == wh_bl) prefix = analyze_on ? "\n" : "\nmove ";
        // The whisper goes on a line of its own: after "move " it would be read as the move.
        if (icc) printf("\ntellics whisper kibitz %d ", mpc / 2 + 1);
        printf("%s", prefix);
    }
    const bool from_empty = !is_man(sq[fr]);  // the move has been made already
    if (const char* castling = castling_960_text(fr, to)) {
        printf("%s ", castling);  // fischerandom: as the interface writes it
    } else {
        print_kqrbnp(from_empty ? sq[target] : sq[fr]);
        print_a1_h8(fr);
        if (!from_empty && !xboard) putchar(sq[target] == EMPTY ? '-' : 'x');
        print_a1_h8(target);
        putchar(c);
    }
    // An analysis search plays nothing: its move is shown, not recorded.
    if (flag == 1 && !analyze_on) record_engine_move(fr, target, c);
}

void print_console_tag(const char* tag) {
    if (!xboard) printf("%s", tag);
}

void print_iteration_start(int depth) {
    if (xboard) return;
    henttid();
    printf("\n%d %d %f %f ", depth, 0, timeusedthismove, tv_nodes);
}

// The root's best line in coordinate notation into out; when the line does not start with the
// move shown (a mate-level result replaced it), the move alone.
static void best_line_text(char* out, size_t size) {
    char text[8];
    const bool line_holds_move =
        pv_length[0] > 0 && pv_fr[0][0] == best_move_fr[0] && pv_to[0][0] == best_move_to[0];
    int end = line_holds_move ? pv_length[0] : 1;
    // A line may end in a move that was valued before its legality was tested (a selective
    // cut at the last ply): the line stops before the first move that leaves its king attacked.
    if (end > 1) {
        const int legal = legal_prefix_from_root(pv_fr[0], pv_to[0], end);
        if (legal >= 1) end = legal;
    }
    size_t used = 0;
    out[0] = '\0';
    for (int j = 0; j < end && used + 8 < size; ++j) {
        if (j == 0)
            coordinate_move_text(best_move_fr[0], best_move_to[0], text);
        else
            coordinate_move_text(pv_fr[0][j], pv_to[0][j], text);
        used += static_cast<size_t>(snprintf(out + used, size - used, j == 0 ? "%s" : " %s", text));
    }
}

int mate_in_moves(int score) {
    if (score > MATE_THRESHOLD) return (MATE - score + 1) / 2;
    if (score < -MATE_THRESHOLD) return -((MATE + score + 1) / 2);
    return 0;
}

int xboard_score(int score) {
    const int n = mate_in_moves(score);
    if (n > 0) return XBOARD_MATE + n;
    if (n < 0) return -XBOARD_MATE + n;
    return score;
}

void uci_score_text(int score, char* out, size_t size) {
    const int n = mate_in_moves(score);
    if (n != 0)
        snprintf(out, size, "mate %d", n);
    else
        snprintf(out, size, "cp %d", score);
}

// The deepest ply the search entered (the statistics keep the plies up to the last slot).
static int selective_depth(int depth) {
    int deepest = depth;
    for (int i = DEPTH_STAT_SLOTS - 1; i > deepest; --i)
        if (tv_depth[i] > 0) {
            deepest = i;
            break;
        }
    return deepest;
}

bool print_thinking_line(int depth, int score) {
    if (!xboard) return false;
    if (!show_pv && !under_uci()) return true;
    // Under xboard a client waits for "pong" between the move and the reply: the search on the
    // opponent's time keeps its lines to itself.
    if (pondering && !under_uci()) return true;
    henttid();
    char line[PLY_SLOTS * 8 + 8];
    best_line_text(line, sizeof line);
    const double hundredths = timeusedthismove > 0 ? timeusedthismove : 0;
    if (under_uci()) {
        char score_text[24];
        uci_score_text(score, score_text, sizeof score_text);
        const double nps = hundredths > 0 ? tv_nodes * 100 / hundredths : 0;
        protocol_line("info depth %d seldepth %d score %s nodes %.0f nps %.0f hashfull %d time %.0f pv %s",
                      depth, selective_depth(depth), score_text, tv_nodes, nps,
                      table_permill_used(), hundredths * 10, line);
        return true;
    }
    protocol_line("%d %d %d %d %s", depth, xboard_score(score), static_cast<int>(hundredths),
                  static_cast<int>(tv_nodes), line);
    return true;
}

void print_move() {
    if (under_uci()) return;  // the UCI loop answers "bestmove" itself, once for every "go"
    if (status == 3) printf("  ");
    print_best_move_ply_zero(1);
    if (status != 3) printf("\n");
    if (experiment_quiet && status != 3) printf("\n  sel.depth=%d", w_antselply + 2);
    game_evt_draw();
    if (discztrace > 0 && fp) {
        writesecsofar();
        fprintf(fp, "calculation of move ended\n\n\n");
    }
    trace_move_ended();
    if (intern != wh_bl) return;
    my_best_score = intern == BLACK ? -best_score[0] : best_score[0];
    if (xboard) {
        // The search's last thinking line stands before the move; none may follow it.
        if (icc) {
            printf("tellics whisper kibitz %d %d %d %8.0f ", it_out, my_best_score,
                   static_cast<int>(secprmove), tv_nodes);
            print_best_move_ply_zero(0);
            printf("\n");
        }
        if (swhash > 0 && bishoppair != 18) mainline();
        return;
    }
    printf("\n%d %d %d %d ", it_out, my_best_score, static_cast<int>(timeusedthismove),
           static_cast<int>(tv_nodes));
    if (icc)
        printf("tellics whisper kibitz %d %d %d %8.0f ", it_out, my_best_score,
               static_cast<int>(secprmove), tv_nodes);
    print_best_move_ply_zero(0);
    if (swhash > 0 && bishoppair != 18) {
        printf(" mline1a");
        mainline();
    }
    print_vurdering(best_score[0]);
}

static void print_statistics() {
    printf("\nnodes: %8.0f;  ", tv_nodes);
    printf("     of these pseudomoves: %8.0f", tv_pseudo_moves);
    printf("\nnodes at last ply: %8.0f", tv_last_ply);
    printf("       cut-off's: %8.0f;  ", tv_cutoff);
    if (tv_cutoff == 0) tv_cutoff = 1;
    printf("\n %8.1f nodes/cut-off.", tv_nodes / tv_cutoff);
    printf("   repeat:%5.0f", tv_repeat);
    if (tv_error > 0 && run_test == 0) printf("\n %8.0f errors...", tv_error);
}

static void debug_line_start(const char* mark) {
    // Under the protocol a line of four numbers is read as thinking output, so the numbers
    // that open each line at the console are left out there.
    if (xboard)
        printf("\n%s ", mark);
    else
        printf("\n%d  %d  %d  %d  %d  %s ", nbm_iteration, my_best_score, 3, 4, 5, mark);
}

// The debugging view of magic 1: markers, the budget's stages, counters, table use.
static void print_debug_block() {
    debug_line_start(" ");
    if (happens[0] != '.') printf(" OBS OBS OBS OBS: ");
    printf("( happens= %s", happens);
    printf("   PC-speedfactor (ca. 500 on authors PC in 2008): %d ", speedfactor);

    debug_line_start(" ");
    printf("(seconds_per_move %d * %.1f %.1f %.1f %.1f final secprmove %.2f - max_time=%d "
           "time_left=%.0f moves_left=%d bm=%d wm=%d 2k=%d sm=%d ml=%d)",
           static_cast<int>(seconds_per_move), spm1, spm2, spm3, spm4, secprmove, max_time,
           time_left, moves_left, zq1, zq2, zq3, zq4, zq5);

    debug_line_start(" ");
    printf("(nodes=%.0f LMR=%.0f Extension full=%.0f sel=%.0f fsp-1=%.0f nullmoves=%.0f nodes in "
           "nulllines=%.0f  pseudomoves: %8.0f  HmoveMissed: %8.0f  Henttid: %8.0f",
           tv_nodes, tv_LMR, tv_delay1, tv_delay2, tv_fsp_1, tv_nullmove, tv_moveinnullline,
           tv_pseudo_moves, tv_hashmovemissed, tv_henttid);

    debug_line_start(" ");
    printf("(hash-diff???: read-ok minus pre-va-hit minus - cut-off=%.0f NoHashHit=%.0f",
           tv_hash_read_ok - tv_hash_pre_va_hit - tv_hash_nofinnal, tv_nohashhit);

    debug_line_start(" (");
    for (int i = 1; i < DEPTH_STAT_SLOTS; ++i) printf(" %d:%.0f", i, tv_depth[i]);

    debug_line_start(" ");
    printf("(hash: write=%.0f nowrite=%.0f pre-va=%.0f pre-va-hit=%.0f", tv_hash_skriv,
           tv_hash_ejskriv, tv_pre_va, tv_hash_pre_va_hit);

    debug_line_start(" ");
    printf("(hash: error=%.0f nofinal(cut-off!)=%.0f read=%.0f read_ok=%.0f "
           "read_ok_final(same position met again)=%.0f",
           tv_hash_error, tv_hash_nofinnal, tv_hash_read, tv_hash_read_ok, tv_hash_read_ok_finnal);

    debug_line_start(" ");
    printf("(hash-elementer: max=%d used=%.0f used-pct=%.1f - VERSION %s Date %s",
           static_cast<int>(hash_maxindex), tv_hash_used_elem,
           tv_hash_used_elem * 100 / hash_maxindex, VERSION_TEXT, BUILD_DATE_TEXT);

    debug_line_start(" ");
    printf("(score previous move: %d  searched to %d/%d    hdepth(%d,%d) ", score_previous_move,
           searched_to_move, mobilitet[0], hdepthmin, hdepthmax);
    if (extended_search_this_iteration > 0)
        printf(" Extended the search at move %d!", extended_search_this_iteration);

    printf("\ninfo depth %d score cp %d time %d nodes %d", nbm_iteration, my_best_score,
           static_cast<int>(timeusedthismove), static_cast<int>(tv_nodes));
    if (timeusedthismove > 0) printf(" nps %.0f", tv_nodes * 100 / timeusedthismove);
    printf(" pv");
    mainline();
}

static void judge_test_position() {
    if (solution_mark != '!' || solution_to == 0) return;
    const bool in_run = solu >= 1 && solu <= static_cast<int>(sizeof solution_xxx) - 1;
    if (best_move_fr[0] == solution_fr && best_move_to[0] == solution_to) {
        printf("\nRight move, VINTREL!\n");
        if (in_run) solution_xxx[solu - 1] = '+';
        if (discztrace > 0 && fp) fprintf(fp, "\nCorrect solution!\n\n");
        return;
    }
    printf("\nWrong, VINTREL...  The right move is ");
    const int man = sq[solution_fr] < 0 ? -sq[solution_fr] : sq[solution_fr];
    if (epd_solution_text[0]) {
        printf("%s", epd_solution_text);
    } else if (normal_epd == 1) {
        putchar('-');
        putchar(men_letter[man]);
        print_a1_h8(solution_fr);
    } else {
        putchar(men_letter[man]);
        print_a1_h8(solution_fr);
        print_a1_h8(solution_to);
    }
    printf("\n");
    ++unsolved;
    if (in_run) solution_xxx[solu - 1] = '-';
    if (discztrace > 0 && fp) fprintf(fp, "\nIncorrect solution!\n\n");
}

void make_display() {
    // The run's statistics of search times.
    tid = henttid();
    double t = tid - timemovestart;
    if (t <= 0) t = 1;
    if (t > maxmovetime) maxmovetime = t;
    tv_sessionmovetime += t;
    tv_sessionmoves += 1;
    // A mate-level result replaces the search's.
    if (matelvl_score != NO_MATE_LEVEL) {
        best_score[0] = matelvl_score;
        best_move_fr[0] = matelvl_fr;
        best_move_to[0] = matelvl_to;
    }
    // The legal-move refresh prints nothing; self-play only the move.
    if (noprint == 1) return;
    my_best_score = intern == BLACK ? -best_score[0] : best_score[0];
    if (status == 3) {
        print_move();
        return;
    }
    // Outside game mode the statistics come first.
    if (gameplay != 1) print_statistics();
    print_move();
    if (magic == 1 && !under_uci()) print_debug_block();  // its "info" line would be read
    score_previous_move = best_score[0];
    judge_test_position();
}

static void print_move_squares(int j, int fr, int to) {
    print_kqrbnp(move_fr_before[j]);
    print_a1_h8(fr);
    if (!xboard) putchar(move_to_before[j] == EMPTY ? '-' : 'x');
    int piece = 0;
    const int target = move_target(fr, to, piece);
    char c = piece == 0 ? ' ' : men_letter[piece];
    print_a1_h8(target);
    if (c == ' ') {
        const bool checks = king_in_check[j + 1] == 1;
        const bool scored = gem_sel_vurd[j] != NO_SEL_VALUE;
        c = checks ? (scored ? '$' : '+') : (scored ? 's' : ' ');
    }
    putchar(c);
}

void print_line() {
    printf("\n ply=%d ", ply);
    if (filztrace == 0 && info_out > 0) printf("\n");
    if (filztrace == 1) printf("%6.0f ", tv_nodes);
    for (int j = 0; j < ply && j < PLY_SLOTS - 1; ++j) {
        const int mp = move_pointer[j];
        if (mp < 0 || mp >= MOVE_SLOTS) continue;
        const int fr = move_fr[j][mp], to = move_to[j][mp];
        if (!(full_line == 1 || fr != prt_fr[j] || to != prt_to[j] || j == ply_1)) {
            printf("        ");
            continue;
        }
        printf("\n %1.0d ", is_this_a_sel_ply[j]);
        char mark = ' ';
        if (is_this_a_sel_ply[j])
            mark = j == first_sel_ply + 1 ? '$' : 'S';
        else if (j == first_sel_ply + 1)
            mark = 's';
        putchar(mark);
        printf(" %2.0d ", j);
        printf(" sd=%3.0d/%2.0d ", sel_delay[j], qdynamic);
        print_move_squares(j, fr, to);
        printf("(%2.0d/%2.0d) ", mp + 1, mobilitet[j]);
        printf(" mv=%6.0d", move_value[j][mp]);
        printf(" pmat=%6.0d", move_premat[j][mp]);
        printf(" sc=%6.0d ", best_score[j]);
        const int v0 = move_value[j][0];
        printf(v0 > 30000 || v0 < -30000 ? "H " : "  ");
        for (int k = 0; k < 2 && k < mp; ++k) {
            print_a1_h8(move_fr[j][k]);
            print_a1_h8(move_to[j][k] > LAST_SQUARE ? 0 : move_to[j][k]);
            printf(",%d ", move_value[j][k]);
        }
        prt_fr[j] = static_cast<signed char>(fr);
        prt_to[j] = static_cast<signed char>(to);
    }
    printf("\n (best-score(%d)=%d)\n ", ply, best_score[ply]);
    if (filztrace == 1 && ++full_line >= 10) full_line = 1;
    print_vurdering(best_score[ply]);
    if (run_test == 1 && magic != 13) {
        printf("\n12345678901234567890123456789012345678901234567890");
        printf("\n%s", solution_xxx);
    }
}

}  // namespace vintrel
