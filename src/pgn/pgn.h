#pragma once
// The PGN game analyser: how far each annotated move falls short of the promised score.
#include <cstdio>

#include "position/setup.h"  // xxx, the line buffer, and TEXT_BUFFER

namespace vintrel {

// --- cuts and limits ----------------------------------------------------------------------------
inline constexpr int PGN_LINE_READ = 240;    // fgets size: a line is read with at most 239 characters
inline constexpr int PGN_LAST_COLUMN = 120;  // characters right of this index are ignored
inline constexpr int MOVE_TEXT_MAX = 29;     // m2 stores at most this many characters
inline constexpr int MOVE_TEXT_WIDTH = 12;   // m2 is blank-padded to this width
inline constexpr int SCORE_TEXT_MAX = 19;    // characters of a score given to atof
inline constexpr int LINE_TEXT_MAX = 48;     // characters of a line (variation) kept in l2
inline constexpr double SCORE_LIMIT = 20;    // a mate, or anything larger, counts as 20
inline constexpr double ERROR_LIMIT = 3;     // an error above this counts as this
inline constexpr double POSITIONAL_LIMIT = 0.7;  // errors below it are positional
inline constexpr int NO_MOVES_COUNT = 999;   // the count of a side without evaluated moves
inline constexpr int PGN_DEBUG_ON = 9;       // the debug switch after "debug"
inline constexpr int UNLIMITED_ERRORS = 351;  // king_centre value that lifts ERROR_LIMIT
inline constexpr int BAR_LENGTH = 15;
inline constexpr int BAR_DOT = 5;            // the bar position of POSITIONAL_LIMIT
inline constexpr int SET_WAITING = 3;        // setF while a completed set waits for its row
inline constexpr int MOVE_AFTER_MOVE = 3;    // mfolm, justfm after a move that followed a move
inline constexpr int WHITE_SIDE = 0, BLACK_SIDE = 1;  // index of the per-side totals

extern const double BAR_THRESHOLDS[BAR_LENGTH];  // error a bar position needs to be marked
extern const char PGN_REPORT[];        // "VintrelListPgnAnalyze.txt"
extern const char PGN_DEBUG_REPORT[];  // "VintrelListPgnAnalyzeDEBUG.txt"

// --- the score convention of the annotations --------------------------------------------------
// next: a score is from the side to move after the move (the built-in reading); mover: from the
// side that just moved (cutechess-cli, python-chess and most GUIs write it so).
enum class ScoreView { next, mover };
inline ScoreView pgn_score_view = ScoreView::next;
const char* score_view_name(ScoreView view);  // "next" or "mover"
bool parse_score_view(const char* word, ScoreView& view);  // false for any other word

// --- per run ------------------------------------------------------------------------------------
inline char filnavn[TEXT_BUFFER];  // the input file's name ("filnavn": file name)
inline FILE* file = nullptr;       // the PGN input
inline FILE* az = nullptr;         // the report
inline int pgn_debug = 0;          // 0, or PGN_DEBUG_ON: the four trace records go to the report

// --- per game (reset when a game's move text begins) --------------------------------------------
inline char m2[MOVE_TEXT_MAX + 1];         // the last move token, blank-padded to 12
inline double sc2 = -0.2;                  // the last score read
inline char l2[LINE_TEXT_MAX + 1];         // the last line read
inline char l2_saved[LINE_TEXT_MAX + 1];   // l2 before the line now being read
inline char set_move[MOVE_TEXT_MAX + 1];   // the pending set: a move, its line and its score
inline char set_line[LINE_TEXT_MAX + 1];
inline double set_score = 0.2;             // 1.e4 scored 0.2 stands in before the first set
inline char last_printed[MOVE_TEXT_MAX + 1];  // the move of the last report row
inline int movf = 0, scof = 0, linf = 0;   // a move, a score, a line was read for the set
inline int setF = 0;        // SET_WAITING while a completed set waits for its evaluation
inline int justfm = 0;      // 1 right after a move token; counts a line's move-number part
inline int mfolm = 0;       // MOVE_AFTER_MOVE after a move that followed a move
inline int in_comment = 0;  // inside a score comment
inline int msl = 0, mls = 0, lsm = 0;  // the layout: move score line, move line score, line score move
inline int white_row = 1;     // the next row counts for White
inline int rows_started = 0;  // a row of this game has been written
inline int move_tokens = 0;
inline double error_sum[2];       // per side, WHITE_SIDE first
inline int evaluated_moves[2];
inline double positional_sum[2];  // errors below POSITIONAL_LIMIT
inline int positional_moves[2];
inline char bar_mark = 'x';       // alternates 'o' and 'x' row by row

// --- reading state, kept across lines -----------------------------------------------------------
enum PgnMode { BETWEEN_GAMES, MOVE_TEXT, SKIP_COMMENT, SCORE_TAIL, SKIP_LINE, COPY_LINE, MOVE_TOKEN };
inline int pgn_mode = BETWEEN_GAMES;
inline int read_x = 0;        // reading index in xxx
inline int line_end = 0;      // index of the line end (read as one blank), or PGN_LAST_COLUMN + 1
inline bool line_goes_on = false;  // the line runs on right of PGN_LAST_COLUMN: no blank at the cut
inline int nest_depth = 0;    // open braces of a skipped comment, parentheses of a skipped line
inline int line_copied = 0;   // characters copied into l2
inline int line_leading = 0;  // the copied line is still in its move-number part
inline int line_after = 0;    // characters copied after the move-number part
inline int token_length = 0;  // characters stored in m2
inline char token_last = 0;   // the last character read into the token

// Runs one analysis. argument 1: the file name is already in xxx (command line); 0: ask for it
// (console menu). Returns 1 when the report was written, 0 when a file could not be opened.
int pgnxxx(int argument);
int game_ends(int index);  // 1 when xxx holds a result at index: *, 0-1, 1-0 or 1/2
void debugLineOut();       // echoes the line just read

int performance_rating(double average);  // 0 .. 3400, from the average error per move
void error_bar(double error, char mark, char bar[BAR_LENGTH + 1]);

}  // namespace vintrel
