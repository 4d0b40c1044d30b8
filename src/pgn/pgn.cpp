// The PGN game analyser: reads annotated games, writes one error and rating report per run.
// It works on the text of the annotations only: no move is searched, evaluated or checked.
#include "pgn/pgn.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/records/output.h"

namespace vintrel {

const double BAR_THRESHOLDS[BAR_LENGTH] = {0.05, 0.1, 0.15, 0.25, 0.4, 0.7, 1.2, 1.8,
                                           2.5,  3.5, 4.6,  5.8,  7.8, 12,  17};
const char PGN_REPORT[] = "VintrelListPgnAnalyze.txt";
const char PGN_DEBUG_REPORT[] = "VintrelListPgnAnalyzeDEBUG.txt";

namespace {

struct ShortcutFile {
    const char* word;
    const char* file_name;
};
// Words the menu mode takes as a file name of its own (exact match).
constexpr ShortcutFile SHORTCUT_FILES[] = {
    {"s", "PGN1GAMEScid.pgn"}, {"1", "PGN1GAMEAr11.pgn"},        {"3", "PGN1GAMEAr30.pgn"},
    {"b", "Ba6Ana30.pgn"},     {"w", "PGN1GAMEWinboard462.txt"}, {"a", "all.pgn"},
    {"2", "force2m.pgn"}};

// Comments that open with one of these hold a result or a remark, never a score.
constexpr const char* SKIPPED_COMMENT_STARTS[] = {"3-", "50", "In", "St", "%", "?"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_score_char(char c) { return is_digit(c) || c == '+' || c == '-' || c == '.'; }

// The character at index i of the line being read; the line end reads as one blank and
// nothing right of it exists (0). A line that runs on past the last column has no blank at
// the cut: what stands there goes on in the next line read.
char peek(int i) {
    if (i > line_end || i < 0) return 0;
    if (i == line_end) return line_goes_on ? 0 : ' ';
    return is_blank(xxx[i]) ? ' ' : xxx[i];
}

// Copies with the cut of the destination's size.
void copy_text(char* destination, const char* source, int max_chars) {
    int n = 0;
    while (n < max_chars && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
}

void debug_trace(const char* record, int set_flag) {
    if (pgn_debug != PGN_DEBUG_ON) return;
    fprintf(az, "%s: movf=%d scof=%d linf=%d mfolm=%d justfm=%d msl=%d lsm=%d\n", record, movf,
            scof, linf, mfolm, justfm, msl, lsm);
    fprintf(az, " setF=%d mls=%d m2=%s sc2=%2.2f l2=%s\n", set_flag, mls, m2, sc2, l2);
}

void reset_game() {
    m2[0] = '\0';
    sc2 = -0.2;
    copy_text(l2, "e4.", LINE_TEXT_MAX);
    l2_saved[0] = '\0';
    set_move[0] = '\0';
    copy_text(set_line, "e4", LINE_TEXT_MAX);
    set_score = 0.2;
    copy_text(last_printed, ">", MOVE_TEXT_MAX);
    movf = scof = linf = setF = justfm = mfolm = in_comment = 0;
    msl = mls = lsm = 0;
    white_row = 1;
    rows_started = 0;
    move_tokens = 0;
    for (int side = WHITE_SIDE; side <= BLACK_SIDE; ++side) {
        error_sum[side] = positional_sum[side] = 0;
        evaluated_moves[side] = positional_moves[side] = 0;
    }
    bar_mark = 'x';
    nest_depth = line_copied = line_leading = line_after = token_length = 0;
    token_last = 0;
}

// The line as read, whole: a tag line found after a game's end keeps what stood before its '['.
void write_tag_line() {
    printf("%s", xxx);
    fprintf(az, "%s", xxx);
}

bool layout_decided() { return msl || mls || lsm; }

// A move, a score and a line make a set; it waits for the next score to be judged.
void complete_set_if_ready() {
    if (!(movf && scof && linf)) return;
    copy_text(set_move, m2, MOVE_TEXT_MAX);
    copy_text(set_line, l2, LINE_TEXT_MAX);
    set_score = sc2;
    setF = SET_WAITING;
    movf = scof = linf = 0;
    printf(" 3 x 2--->1");
}

void game_end();

// One report row: the set's score against the score that came after it.
void evaluate_set() {
    double R = sc2;
    if (!(scof == 1 || rows_started == 1)) R = sc2 = 0;
    double S = set_score;
    if (mls) S = -S;
    double error;
    int side;
    if (white_row == 1) {
        side = WHITE_SIDE;
        S = -S;
        error = mls ? R + S : S - R;
        white_row = 0;
    } else {
        side = BLACK_SIDE;
        error = mls ? R - S : -R - S;
        white_row = 1;
    }
    ++evaluated_moves[side];
    if (error < 0) error = 0;
    if (error > ERROR_LIMIT && king_centre != UNLIMITED_ERRORS) error = ERROR_LIMIT;
    error_sum[side] += error;
    if (error < POSITIONAL_LIMIT) {
        positional_sum[side] += error;
        ++positional_moves[side];
    }

    bar_mark = bar_mark == 'x' ? 'o' : 'x';
    char bar[BAR_LENGTH + 1];
    error_bar(error, bar_mark, bar);
    if (rows_started == 0)
        fprintf(az, "\n                ----- Error --------      Score IF This line was played\n");
    printf(" move=%s    error=%s  %3.2f      score=%3.2f     line=%s \n", set_move, bar, error, S,
           set_line);
    fprintf(az, "%s    %s %2.2f      ", set_move, bar, error);
    if (S >= 0) fputc(' ', az);
    fprintf(az, "%2.2f    %s\n", S, set_line);

    if (rows_started == 0) {  // the stand-in opening set is used up
        set_line[0] = '\0';
        if (!linf) l2[0] = '\0';
        set_score = 0;
    }
    copy_text(last_printed, set_move, MOVE_TEXT_MAX);
    setF = 0;
    in_comment = 0;
    rows_started = 1;
    debug_trace("DEBUG", 0);
    if (read_x < line_end && game_ends(read_x)) game_end();  // a result at the reading position
}

// At the end of a score comment; brace is the index of its closing brace.
void score_rule(int brace) {
    if ((msl || mls) && mfolm == MOVE_AFTER_MOVE) {
        scof = 1;
    } else if (lsm && mfolm == MOVE_AFTER_MOVE && movf == 1) {
        copy_text(set_move, m2, MOVE_TEXT_MAX);
        copy_text(m2, "mfolm3", MOVE_TEXT_MAX);
        movf = 0;
        evaluate_set();
    } else if (setF == SET_WAITING || rows_started == 1) {
        printf(" print-blop  x=%d", brace);
        evaluate_set();
    } else {
        scof = 1;
    }
    mfolm = justfm = 0;
    scof = 1;
}

// Reads a score starting at read_x; false when the character there starts none.
bool read_score() {
    const char c = peek(read_x);
    double score;
    if ((c == '+' || c == '-') && peek(read_x + 1) == 'M') {
        score = c == '+' ? SCORE_LIMIT : -SCORE_LIMIT;
        read_x += 2;
    } else if (is_score_char(c)) {
        char text[SCORE_TEXT_MAX + 1];
        int n = 0;
        while (read_x < line_end && is_score_char(peek(read_x))) {
            if (n < SCORE_TEXT_MAX) text[n++] = peek(read_x);
            ++read_x;
        }
        text[n] = '\0';
        score = atof(text);
        if (score > SCORE_LIMIT) score = SCORE_LIMIT;
        if (score < -SCORE_LIMIT) score = -SCORE_LIMIT;
    } else {
        return false;
    }
    // The rules read each score as the side to move after the move sees it; a score written
    // from the side that just moved is turned to that view.
    if (pgn_score_view == ScoreView::mover) score = -score;
    sc2 = score;
    if (!layout_decided() && !linf) msl = 1;
    pgn_mode = SCORE_TAIL;  // the rest of the comment is skipped up to its '}'
    return true;
}

void start_line() {
    if (peek(read_x + 1) == '-') {  // a refutation line: skipped whole
        printf(" parcount=0 ");
        nest_depth = 1;
        pgn_mode = SKIP_LINE;
        ++read_x;
        return;
    }
    copy_text(l2_saved, l2, LINE_TEXT_MAX);
    if (!layout_decided() && !scof) {
        if (!movf)
            lsm = 1;
        else
            mls = 1;
    }
    l2[0] = '\0';
    line_copied = 0;
    justfm = 0;
    line_leading = 1;
    line_after = 0;
    pgn_mode = COPY_LINE;
    ++read_x;
}

// The line began with a Black move before any row: the game opens with Black's annotation,
// so the first move becomes a set of its own and the line is read again.
void black_line() {
    char copied[LINE_TEXT_MAX + 1];
    copy_text(copied, l2, LINE_TEXT_MAX);
    const int leading = justfm;
    copy_text(l2, l2_saved, LINE_TEXT_MAX);
    printf("\n black line   ");
    msl = mls = 0;
    lsm = 1;
    justfm = 0;
    movf = scof = linf = 1;
    // Reading the '(' again: the step completes the set, then the line starts anew and gets
    // the characters copied so far back (the layout is decided, so no check repeats).
    complete_set_if_ready();
    debug_trace("SCORDEBUG", setF);
    debug_trace("LINEDEBUG", setF);
    copy_text(l2_saved, l2, LINE_TEXT_MAX);
    copy_text(l2, copied, LINE_TEXT_MAX);
    line_copied = static_cast<int>(strlen(l2));
    justfm = leading;
    line_leading = 0;
    linf = 1;
    pgn_mode = COPY_LINE;
}

void copy_line_char(char c) {
    if (c == ')') {
        printf("   line2=%s  \n", l2);
        justfm = 0;
        linf = 1;
        pgn_mode = MOVE_TEXT;
        ++read_x;
        return;
    }
    if (line_copied < LINE_TEXT_MAX) {
        l2[line_copied++] = c;
        l2[line_copied] = '\0';
    }
    if (line_leading && (is_digit(c) || c == '.' || c == ' ')) {
        ++justfm;
    } else {
        if (line_leading) linf = 1;
        line_leading = 0;
        ++line_after;
        if (line_after <= 3 && c >= '5' && c <= '8' && !lsm && move_tokens == 1 &&
            rows_started == 0) {
            black_line();
        }
    }
    ++read_x;
}

void end_token() {
    while (token_length < MOVE_TEXT_WIDTH) m2[token_length++] = ' ';
    m2[token_length] = '\0';
    justfm = 1;
    movf = 1;
    ++move_tokens;
    pgn_mode = MOVE_TEXT;
}

void token_char(char c) {
    // "12. Nf3" and "12... Nf6" stay one token. The blank that ends it is read again as a step
    // of its own, which completes a set before a line end brings the next line.
    if (c == ' ' && token_last != '.') {
        end_token();
        return;
    }
    if (token_length < MOVE_TEXT_MAX) {
        m2[token_length++] = c;
        m2[token_length] = '\0';
    }
    token_last = c;
    ++read_x;
}

// A character in the move text that starts no comment, result, line or tag.
void move_char(char c) {
    debug_trace("MOVEDEBUG", setF);
    if (movf == 1) {  // the move of the current set is still waiting: the token is read again
        if (setF == SET_WAITING) {
            printf(" print-fil1-mf1  x=%d", read_x);
            evaluate_set();
        } else {
            linf = movf = scof = 1;
        }
        return;
    }
    if (justfm == 1 && (move_tokens >= 2 || move_tokens == 0)) {  // a move right after a move
        copy_text(set_move, m2, MOVE_TEXT_MAX);
        copy_text(m2, "mfolm", MOVE_TEXT_MAX);
        if ((!lsm && mfolm == 0) || (lsm && mfolm != 0)) set_score = -set_score;
        mfolm = justfm = MOVE_AFTER_MOVE;
        evaluate_set();
        return;
    }
    m2[0] = '\0';
    if (!is_digit(c)) copy_text(m2, ".....", MOVE_TEXT_MAX);
    token_length = static_cast<int>(strlen(m2));
    token_last = 0;
    pgn_mode = MOVE_TOKEN;
}

// One step of the move text at read_x; a step that reads its character again leaves read_x.
void move_text_step(char c) {
    complete_set_if_ready();
    if (c == ' ') {
        ++read_x;
        return;
    }
    debug_trace("SCORDEBUG", setF);
    if (c == '{') {
        if (peek(read_x + 1) == '}') {
            read_x += 2;
            return;
        }
        for (const char* start : SKIPPED_COMMENT_STARTS) {
            const int n = static_cast<int>(strlen(start));
            int k = 0;
            while (k < n && peek(read_x + 1 + k) == start[k]) ++k;
            if (k == n) {
                nest_depth = 1;
                pgn_mode = SKIP_COMMENT;
                ++read_x;
                return;
            }
        }
        in_comment = 1;
        ++read_x;
        return;
    }
    if (c == '}' && in_comment) {  // the comment held no score
        in_comment = 0;
        ++read_x;
        return;
    }
    if (in_comment && read_score()) return;
    if (game_ends(read_x)) {
        game_end();
        return;
    }
    debug_trace("LINEDEBUG", setF);
    if (c == '(') {
        start_line();
        return;
    }
    if (c == '[') {
        printf("\nUnexpected end of game - a new game seems to start...");
        game_end();
        return;
    }
    if (in_comment) {  // no score starts here
        ++read_x;
        return;
    }
    move_char(c);
}

void step() {
    const char c = peek(read_x);
    switch (pgn_mode) {
        case SKIP_COMMENT:
            if (c == '{') ++nest_depth;
            if (c == '}' && --nest_depth == 0) {
                printf(" blop-end2");
                pgn_mode = MOVE_TEXT;
            }
            ++read_x;
            return;
        case SCORE_TAIL:
            if (c == '}') {
                in_comment = 0;
                printf(" score-blop=0 - score2=%d\n", static_cast<int>(sc2));
                pgn_mode = MOVE_TEXT;
                score_rule(read_x);
            }
            ++read_x;
            return;
        case SKIP_LINE:
            if (c == '(') ++nest_depth;
            if (c == ')' && --nest_depth == 0) {
                printf(" right2par--end");
                pgn_mode = MOVE_TEXT;
            }
            ++read_x;
            return;
        case COPY_LINE:
            copy_line_char(c);
            return;
        case MOVE_TOKEN:
            token_char(c);
            return;
        default:
            move_text_step(c);
            return;
    }
}

// The per-game summary: error sums, counts, averages and the ratings of both sides.
void write_summary() {
    int count[2], positional_count[2];
    double average[2], positional_average[2];
    for (int side = WHITE_SIDE; side <= BLACK_SIDE; ++side) {
        count[side] = evaluated_moves[side] ? evaluated_moves[side] : NO_MOVES_COUNT;
        positional_count[side] = positional_moves[side] ? positional_moves[side] : NO_MOVES_COUNT;
        average[side] = error_sum[side] / count[side];
        positional_average[side] = positional_sum[side] / positional_count[side];
    }
    printf(" white  error=%.2f      moves=%d    avg=%.3f\n", error_sum[WHITE_SIDE],
           count[WHITE_SIDE], average[WHITE_SIDE]);
    fprintf(az, "\n                               White      Black\n");
    fprintf(az, "Total error                     %3.2f       %3.2f\n", error_sum[WHITE_SIDE],
            error_sum[BLACK_SIDE]);
    fprintf(az, "Evaluated moves                  %3d        %3d\n", count[WHITE_SIDE],
            count[BLACK_SIDE]);
    fprintf(az, "Error/move                     %3.3f      %3.3f\n", average[WHITE_SIDE],
            average[BLACK_SIDE]);
    fprintf(az, "Performancerating               %4.0d       %4.0d\n",
            performance_rating(average[WHITE_SIDE]), performance_rating(average[BLACK_SIDE]));
    fprintf(az, " - positional (err<0.70)        %4.0d       %4.0d\n\n\n\n",
            performance_rating(positional_average[WHITE_SIDE]),
            performance_rating(positional_average[BLACK_SIDE]));
    printf(" black  error=%.2f      moves=%d    avg=%.3f\n", error_sum[BLACK_SIDE],
           count[BLACK_SIDE], average[BLACK_SIDE]);
}

// A result, a '[' line or the end of the input closes the game.
void game_end() {
    if (pgn_mode == MOVE_TOKEN) end_token();
    printf("\n   last move=%s\n\n", m2);
    if (lsm) sc2 = -sc2;
    if (strcmp(m2, last_printed) != 0) {  // the last move got no row
        fprintf(az, "%s    ", m2);
        if ((linf && scof) || setF == SET_WAITING) {
            const double shown = (white_row == 0 && lsm) ? -sc2 : sc2;
            fprintf(az, "no-score-to-evaluate       %2.2f    %s", shown, l2);
            scof = 0;
        }
        fprintf(az, "\n");
    }
    if (white_row == 0) sc2 = -sc2;
    if (scof == 1) fprintf(az, "                                           %2.2f\n", sc2);
    write_summary();
    pgn_mode = BETWEEN_GAMES;
}

// The line just read into xxx: a tag line, a blank line, or move text (perhaps ending a game).
void read_line() {
    int n = 0;  // the line end: its '\n', or the end of what was read (a piece, the file's end)
    while (xxx[n] != '\0' && xxx[n] != '\n') ++n;
    if (n > 0 && xxx[n - 1] == '\r') --n;  // Windows line ends read as one blank too
    line_goes_on = n > PGN_LAST_COLUMN;
    line_end = line_goes_on ? PGN_LAST_COLUMN + 1 : n;
    const int last_read = line_goes_on ? PGN_LAST_COLUMN : line_end;
    read_x = 0;
    if (pgn_mode == BETWEEN_GAMES) {
        while (read_x < line_end && peek(read_x) == ' ') ++read_x;
        if (read_x == line_end) return;  // a blank line
        if (xxx[read_x] == '[') {
            write_tag_line();
            return;
        }
        reset_game();
        pgn_mode = MOVE_TEXT;
    }
    while (read_x <= last_read && pgn_mode != BETWEEN_GAMES) step();
    if (pgn_mode == BETWEEN_GAMES && read_x < line_end && xxx[read_x] == '[')
        write_tag_line();  // the next game's tags begin on the line that ended this one
}

// Chooses the file name: from xxx (command line) or asked for (menu; "debug" may come first).
void choose_file(int argument) {
    pgn_debug = 0;
    if (argument == 1) {
        printf("\npgnxxx():  argc=%d xxx=%s \n\n", 0, xxx);
        copy_text(filnavn, xxx, TEXT_COPY_MAX);
        printf("filnavn=%s", filnavn);
        printf("xxx=%s", xxx);
        return;
    }
    printf("\n\n   argc=%d \n\n", 0);
    for (;;) {
        puts("Type in a filename [example: ana.pgn]");
        puts("(must be in engine folder)");
        puts("(debug=turns debugging in file on)");
        scanf_string();
        if (strcmp(xxx, "debug") != 0) break;
        printf("\n\ndebugging in file is on\n");
        pgn_debug = PGN_DEBUG_ON;
    }
    copy_text(filnavn, xxx, TEXT_COPY_MAX);
    for (const ShortcutFile& shortcut : SHORTCUT_FILES)
        if (strcmp(xxx, shortcut.word) == 0) copy_text(filnavn, shortcut.file_name, TEXT_COPY_MAX);
}

}  // namespace

int game_ends(int index) {
    if (index < 0 || index > PGN_LAST_COLUMN) return 0;
    const char* text = xxx + index;
    if (text[0] == '*') return 1;
    if (index + 2 > PGN_LAST_COLUMN) return 0;  // the rest lies right of the read part
    return strncmp(text, "0-1", 3) == 0 || strncmp(text, "1-0", 3) == 0 ||
           strncmp(text, "1/2", 3) == 0;
}

const char* score_view_name(ScoreView view) { return view == ScoreView::mover ? "mover" : "next"; }

bool parse_score_view(const char* word, ScoreView& view) {
    if (strcasecmp(word, "next") == 0)
        view = ScoreView::next;
    else if (strcasecmp(word, "mover") == 0)
        view = ScoreView::mover;
    else
        return false;
    return true;
}

void debugLineOut() { printf("\nfgets=%s\n", xxx); }

int performance_rating(double average) {
    // Extended precision on purpose: an average of 0.21 read as a double lies below the
    // extended 0.21 and so still takes the first rule.
    const long double a = average;
    long double rating;
    if (a < 0.21L)
        rating = 3400.0L - 6666.0L * a;
    else if (a < 0.3225L)
        rating = 2933.0L - 4444.0L * a;
    else
        rating = 2216.0L - 2222.0L * a;
    if (rating < 0) return 0;
    return static_cast<int>(rating);  // truncated toward zero
}

void error_bar(double error, char mark, char bar[BAR_LENGTH + 1]) {
    for (int i = 0; i < BAR_LENGTH; ++i) {
        if (error >= BAR_THRESHOLDS[i])
            bar[i] = mark;
        else
            bar[i] = i == BAR_DOT ? '.' : ' ';
    }
    bar[BAR_LENGTH] = '\0';
}

int pgnxxx(int argument) {
    choose_file(argument);
    file = fopen(filnavn, "r");
    if (!file) {
        printf("Bad OPEN of file...");
        return 0;
    }
    az = fopen(pgn_debug == PGN_DEBUG_ON ? PGN_DEBUG_REPORT : PGN_REPORT, "w");
    if (!az) {  // without a report there is nothing to write the analysis to
        printf("Bad OPEN of file...");
        fclose(file);
        file = nullptr;
        return 0;
    }
    pgn_mode = BETWEEN_GAMES;
    reset_game();
    fprintf(az, "Score view: %s (%s)\n\n", score_view_name(pgn_score_view),
            pgn_score_view == ScoreView::next ? "a score is from the side to move after the move"
                                              : "a score is from the side that just moved");
    // A longer line comes in pieces of at most 239 characters, each echoed and read as a line.
    while (fgets(xxx, PGN_LINE_READ, file)) {
        debugLineOut();
        read_line();
    }
    // The end of the input ends an open token and is a last blank step of the move text.
    if (pgn_mode == MOVE_TOKEN) end_token();
    if (pgn_mode == MOVE_TEXT) complete_set_if_ready();
    if (pgn_mode != BETWEEN_GAMES && move_tokens > 0) game_end();
    pgn_mode = BETWEEN_GAMES;
    fprintf(az, "\n                               VintrelListPgnAnalyze - Vintrel %s, error and "
                "performance rating of annotated games\n",
            VERSION_TEXT);
    fclose(file);
    fclose(az);
    file = az = nullptr;
    return 1;
}

}  // namespace vintrel
