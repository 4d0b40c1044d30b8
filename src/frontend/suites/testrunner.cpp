// The test-suite runner: each position of a file searched and judged, then a summary.
#include "frontend/suites/testrunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "frontend/notation/san.h"
#include "movegen/exchange.h"
#include "pgn/pgn.h"  // filnavn, the name of the file read, is shared with the analyser
#include "position/board.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

namespace {

constexpr char RULER[] = "\n12345678901234567890123456789012345678901234567890";
constexpr int SEE_DUMP_MAGIC = 44;  // magic: print the exchange values before each position
constexpr int SQ_E5 = 65;

struct SuiteKey {
    const char* key;
    const char* file;
};
constexpr SuiteKey SUITE_KEYS[] = {
    {"b", "badmoves.epd"}, {"bt", "bt2630.epd"},  {"c", "Colditz.epd"},  {"e", "endgmate.epd"},
    {"i", "insufmat.epd"}, {"rb", "rookbish.epd"}, {"l", "problems.epd"}, {"m", "matesrch.epd"},
    {"h", "hash.epd"},     {"t", "timetest.epd"},  {"s", "start.epd"},    {"a", "a.epd"},
    {"w", "work.epd"},
};
constexpr char L_TITLE[] = "problems";  // the title of key l in the prompt

FILE* suite = nullptr;
bool run_going = false;   // from a successful open to the clean-up
bool summary_done = false;  // the summary has been printed (the last key wait may follow)
bool epd_file = false;    // the file's first position line is an EPD line
bool format_known = false;
int position_number = 0;  // 0 all, N only the N-th, -N skip N
double run_start = 0;
int saved_qtrace = 0, saved_info_out = 0, saved_wrand = 0, saved_poll = 1;
char line[TEST_LINE_READ];

// The resolved bm and am moves of the EPD position being run.
signed char bm_fr[EPD_ALTERNATIVES], bm_to[EPD_ALTERNATIVES];
signed char am_fr[EPD_ALTERNATIVES], am_to[EPD_ALTERNATIVES];
int bm_n = 0, am_n = 0;
TestLine current;

// One whole line of the file, cut to 239 characters (the rest of a longer line is dropped,
// not read as a line of its own), without its line end. False at the end of the file.
bool read_suite_line() {
    int n = 0, c = 0;
    bool any = false;
    while ((c = fgetc(suite)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < TEST_LINE_READ - 1) line[n++] = static_cast<char>(c);
    }
    while (n > 0 && line[n - 1] == '\r') --n;
    line[n] = '\0';
    return any;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_placement(const char* f, int len) {
    int slashes = 0;
    for (int i = 0; i < len; ++i) {
        if (f[i] == '/')
            ++slashes;
        else if (!strchr("pnbrqkPNBRQK12345678", f[i]))
            return false;
    }
    return slashes == 7;
}

bool is_castling(const char* f, int len) {
    if (len == 1 && f[0] == '-') return true;
    if (len < 1 || len > 4) return false;
    for (int i = 0; i < len; ++i)
        if (!strchr("KQkqABCDEFGHabcdefgh", f[i])) return false;
    return true;
}

bool is_en_passant(const char* f, int len) {
    return (len == 1 && f[0] == '-') ||
           (len == 2 && f[0] >= 'a' && f[0] <= 'h' && f[1] >= '1' && f[1] <= '8');
}

bool is_number(const char* f, int len) {
    if (len < 1) return false;
    for (int i = 0; i < len; ++i)
        if (f[i] < '0' || f[i] > '9') return false;
    return true;
}

// Copies at most max characters of [from, from + len) as a terminated text.
void copy_text(char* to, const char* from, int len, int max) {
    if (len > max) len = max;
    memcpy(to, from, static_cast<size_t>(len));
    to[len] = '\0';
}

// The moves of a bm or am operand list, blank-separated.
void read_move_list(const char* c, const char* end, char (*moves)[SAN_TEXT_MAX + 1], int& count) {
    while (c < end) {
        while (c < end && is_blank(*c)) ++c;
        const char* w = c;
        while (c < end && !is_blank(*c)) ++c;
        if (c > w && count < EPD_ALTERNATIVES)
            copy_text(moves[count++], w, static_cast<int>(c - w), SAN_TEXT_MAX);
    }
}

void read_operations(const char* c, TestLine& t) {
    char half_moves[16] = "";
    while (*c) {
        while (is_blank(*c)) ++c;
        if (!*c) break;
        const char* op = c;
        while (*c && !is_blank(*c) && *c != ';') ++c;
        const int op_len = static_cast<int>(c - op);
        const char* operands = c;
        bool quoted = false;
        while (*c && (quoted || *c != ';')) {
            if (*c == '"') quoted = !quoted;
            ++c;
        }
        const char* end = c;
        if (*c == ';') ++c;
        if (op_len == 2 && strncmp(op, "bm", 2) == 0) {
            read_move_list(operands, end, t.bm, t.bm_count);
        } else if (op_len == 2 && strncmp(op, "am", 2) == 0) {
            read_move_list(operands, end, t.am, t.am_count);
        } else if (op_len == 2 && strncmp(op, "id", 2) == 0) {
            while (operands < end && (is_blank(*operands) || *operands == '"')) ++operands;
            const char* e = end;
            while (e > operands && (is_blank(e[-1]) || e[-1] == '"')) --e;
            copy_text(t.id, operands, static_cast<int>(e - operands), EPD_ID_MAX);
        } else if (op_len == 4 && strncmp(op, "hmvc", 4) == 0) {
            while (operands < end && is_blank(*operands)) ++operands;
            const char* e = operands;
            while (e < end && *e >= '0' && *e <= '9') ++e;
            copy_text(half_moves, operands, static_cast<int>(e - operands), 3);
        }
    }
    if (half_moves[0]) {
        const size_t n = strlen(t.fen);
        snprintf(t.fen + n, sizeof t.fen - n, " %s", half_moves);
    }
}

// The marks of the row of 50 that position n (1-based) belongs to, into solution_xxx.
void show_row_of(int n) {
    const int first = n < 1 ? 0 : (n - 1) / MARKS_PER_ROW * MARKS_PER_ROW;
    memset(solution_xxx, 0, sizeof solution_xxx);
    memcpy(solution_xxx, solution_marks + first, MARKS_PER_ROW);
}

void set_mark(char mark) {
    if (solu < 1) return;
    if (epd_file) {
        if (solu <= EPD_POSITIONS_MAX) solution_marks[solu - 1] = mark;
        show_row_of(solu);
    } else if (solu <= static_cast<int>(sizeof solution_xxx) - 1) {
        solution_xxx[solu - 1] = mark;
    }
}

// Sets up an EPD position and its solution. A single bm move goes the way of the engine's own
// '!' solution (the end-of-search display judges it and a found move may end the search);
// several bm moves or any am move are judged here.
// The moves of a bm or am list (the operation's name in op) as squares; a text that names no
// move is said and left out. Returns how many were found.
int find_moves(const char* op, const char (*texts)[SAN_TEXT_MAX + 1], int count, signed char* fr,
               signed char* to) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (san_move(texts[i], fr[n], to[n]))
            ++n;
        else
            printf("\nNot a move in this position: %s %s", op, texts[i]);
    }
    return n;
}

bool set_up_epd() {
    if (!set_fen(current.fen)) return false;
    collect_legal_moves();
    bm_n = find_moves("bm", current.bm, current.bm_count, bm_fr, bm_to);
    am_n = find_moves("am", current.am, current.am_count, am_fr, am_to);
    solution_fr = solution_to = 0;
    solution_mark = 0;
    if (bm_n == 1 && am_n == 0) {
        solution_mark = '!';
        solution_fr = bm_fr[0];
        solution_to = bm_to[0];
    }
    return true;
}

void see_dump() {
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        if (!is_man(sq[s])) continue;
        const int v = find_SEE_value(s);
        if (s != SQ_E5 && v == 0) continue;
        printf(" ** SEE %d ", men_value[sq[s] < 0 ? -sq[s] : sq[s]]);
        p99_a1_h8(s);
        printf(" %1c%1c", p99[0], p99[1]);
        if (s == SQ_E5)
            printf("\ne5e5e5e5e5e5e5e5e5e5e5 e5 e5 e5 = %d \n", v);
        else
            printf(" %d ** \n", v);
    }
}

bool played(const signed char* fr, const signed char* to, int n) {
    for (int i = 0; i < n; ++i)
        if (best_move_fr[0] == fr[i] && best_move_to[0] == to[i]) return true;
    return false;
}

// The verdict on an EPD position with several bm moves or with am moves.
bool judge_epd_here() {
    const bool in_am = played(am_fr, am_to, am_n);
    const bool right = (bm_n == 0 || played(bm_fr, bm_to, bm_n)) && !in_am;
    if (right) {
        printf("\nRight move, VINTREL!\n");
        return true;
    }
    if (in_am) {
        printf("\nWrong, VINTREL...  The move to avoid is ");
        for (int i = 0; i < current.am_count; ++i) printf(i ? " or %s" : "%s", current.am[i]);
    } else {
        printf("\nWrong, VINTREL...  The right move is ");
        for (int i = 0; i < current.bm_count; ++i) printf(i ? " or %s" : "%s", current.bm[i]);
    }
    printf("\n");
    ++unsolved;
    return false;
}

// One position of the run: set up, searched, judged.
void run_position(LineKind kind) {
    // The set-up; a line that is not a position has no solution to judge.
    bool ready = false;
    if (kind == LineKind::epd) {
        ready = set_up_epd();
    } else {
        strlcpy(xxx, line);
        ready = make_array_ply_zero();
    }
    if (ready && kind != LineKind::epd) collect_legal_moves();
    if (ready && legal_count == 0) {
        // Mate or stalemate on the board: no move to judge (the last position's would be).
        puts("\nNo legal move in this position");
        ready = false;
    }
    if (!ready) {
        ++unsolu;
        set_mark('?');
        return;
    }
    // The exchange dump.
    if (magic == SEE_DUMP_MAGIC) see_dump();
    // The marks so far.
    if (epd_file) show_row_of(solu);
    printf("\n%s", solution_xxx);
    // Pause before the search.
    if (pause_each == 1) {
        show_delvurderinger();
        shop();
        puts("\nComputing a move now.....");
    }
    // The search.
    run_test = 1;
    mpc = 0;
    score_previous_move = 0;
    init_hash();
    computer_and_display();
    // Judging.
    scoresum += best_score[0];
    const bool on_solution = best_move_fr[0] == solution_fr && best_move_to[0] == solution_to;
    const bool own_marks = epd_file || normal_epd == 0;
    if (solution_mark == '!' && solution_to != 0) {
        // The display has printed the verdict and counted a wrong answer.
        if (on_solution) ++solved;
        if (epd_file) set_mark(on_solution ? '+' : '-');
    } else if (kind == LineKind::epd && (bm_n > 0 || am_n > 0)) {
        const bool right = judge_epd_here();
        if (right) ++solved;
        set_mark(right ? '+' : '-');
    } else if (solution_mark == '?' && solution_to != 0) {
        // A move to avoid: any other move is right.
        if (!on_solution) {
            ++solved;
            if (own_marks) set_mark('+');
        } else {
            ++unsolved;  // a wrong answer, counted as the summary's wrong line says
            if (own_marks) set_mark('-');
        }
    } else {
        ++unsolu;
        set_mark('?');
    }
    // Pause after it.
    if (pause_each == 1) press_any_key_to_continue();
}

void print_summary() {
    const double seconds = (henttid() - run_start) / 100;
    printf("\n");
    puts(" [+ :solved]  [- :wrong]  [? :no solution in the input-position]");
    printf("%s", RULER);
    if (epd_file) {
        const int taken = solu < 1 ? 1 : (solu > EPD_POSITIONS_MAX ? EPD_POSITIONS_MAX : solu);
        for (int first = 0; first < taken; first += MARKS_PER_ROW)
            printf("\n%.50s", solution_marks + first);
        printf("\n");
    } else {
        printf("\n%s\n", solution_xxx);
    }
    printf("\n The test lasted for %8.2f sec.     %d positions solved", seconds, solved);
    printf("\n %d positions wrong solution  |  %d positions unsolved/without a solution\n",
           unsolved, unsolved + unsolu);
    printf(" Sumscore = %10.0f\n", scoresum);
}

void clean_up_run() {
    run_going = false;
    run_test = 0;
    qtrace = saved_qtrace;
    info_out = saved_info_out;
    if (suite) fclose(suite);
    suite = nullptr;
}

// Also after a failed open.
void end_trace(double seconds) {
    wrand = saved_wrand;
    poll_input = saved_poll;
    if (discztrace > 0) {
        if (fp) {
            fprintf(fp, "\n%8.2f sec.   End of Disc-ztrace\n", seconds);
            fflush(fp);
        }
        discztrace = 0;
    }
}

}  // namespace

LineKind read_test_line(const char* text, TestLine& t) {
    t.kind = LineKind::comment;
    t.fen[0] = '\0';
    t.bm_count = t.am_count = 0;
    t.id[0] = '\0';
    if (text[0] == '#') return t.kind = text[1] == 'x' ? LineKind::end_of_suite : LineKind::comment;
    const char* c = text;
    while (is_blank(*c)) ++c;
    if (!*c) return t.kind;  // a blank line (a file's last line often is one)

    // Four fields of the FEN kind make an EPD line; anything else is a position string.
    const char* field[4] = {};
    int len[4] = {};
    for (int i = 0; i < 4; ++i) {
        while (is_blank(*c)) ++c;
        field[i] = c;
        while (*c && !is_blank(*c)) ++c;
        len[i] = static_cast<int>(c - field[i]);
    }
    const bool epd = is_placement(field[0], len[0]) && len[1] == 1 &&
                     (field[1][0] == 'w' || field[1][0] == 'b') && is_castling(field[2], len[2]) &&
                     is_en_passant(field[3], len[3]);
    if (!epd) return t.kind = LineKind::position;
    t.kind = LineKind::epd;
    snprintf(t.fen, sizeof t.fen, "%.*s %.*s %.*s %.*s", len[0], field[0], len[1], field[1],
             len[2], field[2], len[3], field[3]);
    // A FEN's two move counters may stand before the operations.
    const char* rest = c;
    const char* f5 = rest;
    while (is_blank(*f5)) ++f5;
    const char* e5 = f5;
    while (*e5 && !is_blank(*e5)) ++e5;
    const char* f6 = e5;
    while (is_blank(*f6)) ++f6;
    const char* e6 = f6;
    while (*e6 && !is_blank(*e6)) ++e6;
    if (is_number(f5, static_cast<int>(e5 - f5)) && is_number(f6, static_cast<int>(e6 - f6))) {
        const size_t n = strlen(t.fen);
        snprintf(t.fen + n, sizeof t.fen - n, " %.*s", static_cast<int>(e5 - f5 > 3 ? 3 : e5 - f5),
                 f5);
        rest = e6;
    }
    read_operations(rest, t);
    return t.kind;
}

void run_test_suite() {
    // What the run changes is kept to be put back at its end; the counts start at zero.
    saved_qtrace = qtrace;
    saved_info_out = info_out;
    saved_wrand = wrand;
    saved_poll = poll_input;
    scoresum = 0;
    pause_each = 0;
    qtrace = -30000;
    wrand = 0;
    unsolu = solved = unsolved = solu = 0;
    epd_file = format_known = false;

    // The file, by name or by a letter of the built-in suites.
    puts("Type in an epd filename [example: wac.epd]");
    puts("(must be in engine folder)");
    puts("or choose from below:\n");
    puts("  (e=endgame, i=insufmat, rb=rookbish");
    printf("  b=badmoves, bt=bt2630, c=Colditz, l=%s,", L_TITLE);
    printf(" m=matesrch, t=timetest, s=start, w=work)\n\n? ");
    scanf_string();
    strlcpy(filnavn, xxx);
    normal_epd = 1;
    for (const SuiteKey& k : SUITE_KEYS) {
        if (strcmp(filnavn, k.key) != 0) continue;
        strlcpy(filnavn, k.file);
        if (strcmp(k.key, "w") == 0) normal_epd = 0;
        break;
    }
    suite = fopen(filnavn, "r");
    if (!suite) {
        puts("Bad OPEN of file...");
        end_trace(0);
        return;
    }
    run_going = true;
    summary_done = false;
    run_start = henttid();
    // The operator's keys stop a search at the console; piped answers waiting in standard
    // input are the run's later answers, not a stop.
    if (!isatty(STDIN_FILENO)) poll_input = 0;

    // The questions.
    memset(solution_xxx, 0, sizeof solution_xxx);
    memset(solution_xxx, '.', MARKS_PER_ROW);
    memset(solution_marks, '.', EPD_POSITIONS_MAX);
    solution_marks[EPD_POSITIONS_MAX] = '\0';
    run_test = 1;
    init_hash();
    mpc = 0;
    score_previous_move = 0;
    position_number = 0;
    ask("Which position number do you want (0=all)\n? ", &position_number);
    if (position_number >= 1)
        pause_each = 1;
    else
        ask("Pause at every position (1=yes)\n? ", &pause_each);
    ask("Make a tracefile (vintrel.trc) (depth/0=no)\n? ", &discztrace);
    if (discztrace > 0) {
        if (fp) fclose(fp);
        fp = fopen("vintrel.trc", "w");
        if (!fp) puts("Bad OPEN of file...");
        ask("Print read and write hash (1=yes/0=no)\n? ", &printhash);
        ask("Print prevalue of moves (1=yes/0=no)\n? ", &printpreval);
    }
    ask("Exit position when right move is found (1=yes)\n? ", &exitsolfound);
    int full = info_out;
    ask("Show full info? (1=yes)\n? ", &full);
    info_out = filztrace = full != 0 ? 1 : 0;
    bool have = read_suite_line();
    run_start = henttid();

    // The lines.
    for (;;) {
        const int limit = epd_file ? EPD_POSITIONS_MAX : OWN_FORMAT_POSITIONS;
        if (!have || solu >= limit) break;
        printf("\n%s", line);
        const LineKind kind = read_test_line(line, current);
        if (kind == LineKind::end_of_suite) break;
        if (kind == LineKind::comment) {
            have = read_suite_line();
            continue;
        }
        if (!format_known) {
            format_known = true;
            epd_file = kind == LineKind::epd;
        }
        if (position_number < 0) {
            ++position_number;
            have = read_suite_line();
            continue;
        }
        ++solu;
        if (position_number != 0 && position_number != solu) {
            have = read_suite_line();
            continue;
        }
        run_position(kind);
        have = read_suite_line();
        if (position_number >= 1 || keyboard_stop) break;
    }

    // The summary and the clean-up.
    print_summary();
    summary_done = true;
    const double seconds = (henttid() - run_start) / 100;
    if (position_number <= 0) press_any_key_to_continue();
    clean_up_run();
    end_trace(seconds);
}

void finish_run_at_end_of_input() {
    if (!run_going) return;
    if (!summary_done) print_summary();
    const double seconds = (henttid() - run_start) / 100;
    clean_up_run();
    end_trace(seconds);
}

}  // namespace vintrel
