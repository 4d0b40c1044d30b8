// Square, piece and score texts, time texts, the search-line view and the game record.
#include "frontend/output.h"

#include <cstdio>
#include <cstring>

#include "position/board.h"
#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

// Formats squares, scores and clock readings for the console and for the files behind fp and gi.
// The p99_ functions leave their text in the shared buffer p99, so it must be used before the next
// one runs. print_line walks the current line from the root, passes the moves it shows to
// print_move_squares, and keeps in prt_fr and prt_to what each ply last showed.
const char VERSION_TEXT[] = "1.0";
const char BUILD_DATE_TEXT[] = VINTREL_BUILD_DATE;

void p99_a1_h8(int square) {
    // Squares count ten to a rank from a1 = 21: 21 gives b = 11 and "a1", 98 gives 88 and "h8".
    const int b = static_cast<signed char>(square) - 10;
    snprintf(p99, 3, "%c%c", 96 + b % 10, '0' + b / 10);
}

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
    // The sign is dropped, so a mate for either side reads alike: 29997 and -29997 both give 3 / 2
    // + 1 = 2.
    if (score < -29900) score = -score;
    printf(" mate in %d", (30000 - score) / 2 + 1);
}

void press_any_key_to_continue() {
    printf("\n");
    puts("\n Press any key to continue...");
    if (xboard) return;  // under the protocol a key wait would eat a command line
    const int c = getchar();
    (void)c;
}

void shop() {
    printf("pl##01##");
    print_line();
    show_board();
    printf("\n nodes=%.0f (Shop)", tv_nodes);
    press_any_key_to_continue();
}

void p99_secsofar() {
    // The clock counts hundredths of a second: a difference of 250 prints as 2.50.
    snprintf(p99, sizeof p99, "\n%8.2f sec.   ", (henttid() - timemovestart) / 100);
}

void writesecsofar() {
    if (!fp) return;
    p99_secsofar();
    fprintf(fp, "%s", p99);
}

void writesecsofar_gi() {
    if (!gi) return;
    p99_secsofar();
    fprintf(gi, "%s", p99);
}

void p99_seconds_used() {
    snprintf(p99, sizeof p99, "\ntime: white:%6.2f black:%6.2f %s", wtid, btid, happens);
}

void turn_gamesaving_on() {
    save_games = 1;
    // Mode "w" empties an existing games.txt. If opening fails, save_games goes back to 0, so
    // "savegames" can try again.
    pgn = fopen("games.txt", "w");
    if (!pgn) {
        printf("Bad OPEN of file games.txt\n");
        save_games = 0;
        return;
    }
    fprintf(pgn, "\n\n\n[Event \"x\"]\n");
    fflush(pgn);
}

static void print_move_squares(int j, int fr, int to) {
    print_kqrbnp(move_fr_before[j]);
    print_a1_h8(fr);
    if (!xboard) putchar(move_to_before[j] == EMPTY ? '-' : 'x');
    char c = ' ';
    int target = to;
    if (to > LAST_SQUARE) {
        int step = 0, piece = 0;
        unpack_promotion(to, step, piece);
        // The step is added for a positive mover code and subtracted for a negative one, whose
        // pawns advance the other way.
        target = move_fr_before[j] > 0 ? fr + step : fr - step;
        c = men_letter[piece];
    }
    print_a1_h8(target);
    // A promotion letter takes this column, so a promotion that gives check shows no check mark.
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
        // A move unchanged since it was last shown is left blank, except on a full line or at
        // ply_1.
        if (!(full_line == 1 || fr != prt_fr[j] || to != prt_to[j] || j == ply_1)) {
            printf("        ");
            continue;
        }
        // Precision 0 prints a zero as blanks, here and in the fields below.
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
    // While tracing, full_line runs 1 to 9 and wraps, so every ninth call shows the whole line
    // again.
    if (filztrace == 1 && ++full_line >= 10) full_line = 1;
    print_vurdering(best_score[ply]);
    if (run_test == 1 && magic != 13) {
        printf("\n12345678901234567890123456789012345678901234567890");
        printf("\n%s", solution_xxx);
    }
}

}  // namespace vintrel
