#pragma once
// The test-suite runner: files of test positions, the engine's own lines and EPD lines.
#include <cstdio>

#include "frontend/notation/san.h"
#include "position/setup.h"  // TEXT_BUFFER

namespace vintrel {

inline constexpr int TEST_LINE_READ = 240;     // a line is read in pieces of 239 characters
inline constexpr int OWN_FORMAT_POSITIONS = 50;  // positions run from a file of our own format
inline constexpr int MARKS_PER_ROW = 50;
inline constexpr int EPD_ALTERNATIVES = 8;     // bm (or am) moves kept per position
inline constexpr int EPD_ID_MAX = 63;

inline double scoresum = 0;  // sum of best_score[0] over the positions of a run
inline int solved = 0;       // right answers
inline int unsolu = 0;       // positions without a usable solution
inline int pause_each = 0;   // 1: stop at every position

// One line of a test file as read, before any position is set up.
enum class LineKind { comment, end_of_suite, position, epd };
struct TestLine {
    LineKind kind;
    char fen[TEXT_BUFFER];  // EPD: placement, side, castling and en-passant fields
    char bm[EPD_ALTERNATIVES][SAN_TEXT_MAX + 1];
    int bm_count;
    char am[EPD_ALTERNATIVES][SAN_TEXT_MAX + 1];
    int am_count;
    char id[EPD_ID_MAX + 1];
};

// The next line of a test file as fgets reads it into a TEST_LINE_READ-byte buffer: a longer
// line comes in pieces of 239 characters, each of them a line of its own. The line end (and a
// carriage return before it) is left out. False at the end of the file.
bool read_test_file_line(FILE* f, char line[TEST_LINE_READ]);

// Reads what kind of line it is and, for an EPD line, its fields and bm, am and id operations.
// Blank lines count as comments.
LineKind read_test_line(const char* line, TestLine& t);

// What became of one position of a run.
enum class Verdict { right, wrong, no_solution, failed };  // failed: its engine gave no answer
struct PositionOutcome {
    Verdict verdict;
    char found[SAN_TEXT_MAX + 1];  // the move played, in SAN; "" when none was searched
    int depth;       // the iteration the search reached
    int score;       // best_score[0], from White's point of view
    int side;        // the side to move: 1 White, -1 Black
    double seconds;  // the search's time
    double nodes;
};

// A run without the menu's questions: no pause, no trace, no early exit, no full information,
// no random opening moves; the search's level is the caller's.
void prepare_batch_run();
// One position of such a run, set up from its line (t as read_test_line read it), searched
// afresh and judged as the menu's runner judges it. What the search prints is the caller's
// to keep out of sight.
PositionOutcome run_one_position(const char* line, const TestLine& t);

// Choice 5 of the console menu: asks for a file and the run's settings, runs, sums up.
void run_test_suite();

// End of input in the middle of a run: the summary of what was run, then the clean-up.
void finish_run_at_end_of_input();

}  // namespace vintrel
