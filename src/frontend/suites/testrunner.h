#pragma once
// The test-suite runner: files of test positions, the engine's own lines and EPD lines.
#include "frontend/notation/san.h"
#include "position/setup.h"  // TEXT_BUFFER

namespace vintrel {

inline constexpr int TEST_LINE_READ = 240;     // a line counts with at most 239 characters
inline constexpr int OWN_FORMAT_POSITIONS = 50;  // positions run from a file of our own format
inline constexpr int EPD_POSITIONS_MAX = 5000;   // positions run from an EPD file
inline constexpr int MARKS_PER_ROW = 50;
inline constexpr int EPD_ALTERNATIVES = 8;     // bm (or am) moves kept per position
inline constexpr int EPD_ID_MAX = 63;

inline char solution_marks[EPD_POSITIONS_MAX + 1];  // an EPD run's marks, position n at n - 1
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

// Reads what kind of line it is and, for an EPD line, its fields and bm, am and id operations.
// Blank lines count as comments.
LineKind read_test_line(const char* line, TestLine& t);

// Choice 5 of the console menu: asks for a file and the run's settings, runs, sums up.
void run_test_suite();

// End of input in the middle of a run: the summary of what was run, then the clean-up.
void finish_run_at_end_of_input();

}  // namespace vintrel
