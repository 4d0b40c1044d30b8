// The budget of one move for every level kind, and the two root stop rules.
#include <gtest/gtest.h>

#include <string>

#include "position/board.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/search.h"
#include "support/fixture.h"

namespace {

using namespace vintrel;

// The string ends after the side to move, with no castling, en passant or counter fields, so
// setup() is what reads it, not a full position string.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";
// Kings, one rook each: material 1010 of 8120, 1 tenth, so a game-in-x expects 24 moves.
constexpr const char* ROOKS = "4k2r/8/8/8/8/8/8/R3K3/w";

// The test compares with this value exactly, so a case cannot really expect -1 in a field that
// uses it.
constexpr double KEEP = -1;  // in BudgetCase: the value is not checked

// The table fills this struct by position: inputs first, then the expected results. A field added
// or moved here must be added or moved in each row too, or numbers slide silently into the wrong
// field.
struct BudgetCase {
    const char* name;
    const char* position;
    // Zero leaves the choice to the other level fields. The row with -3 matches no level, so
    // compute_budget keeps the old secprmove of 2 and only stretches it by 1.7 to 3.4.
    double seconds_per_move;
    // These pick the level kind. The increment counts for the expected number of moves: 120 s on
    // the clock plus 34 moves of 12 s is 528 s, a 34th of that is 15.53 s, and times 1.7 it gives
    // the 26.4 of the table.
    int gameinxmin, gameinxsec, moves_inxmin, Fischerstartmin;
    double Fischersecmove;
    // max_time is in hundredths of a second, so 30000 reads back as a time_left of 300. mpc counts
    // half moves: 78 means 39 moves are played, and of forty moves one remains, plus a reserve of
    // two, which gives moves_left 3 and 100 s for the move.
    int mateinx, max_time, mpc, black_8;
    // The first timed move gets half as much again: 8.5 s becomes 12.75 s, and 0.1 s becomes 0.15
    // s.
    int first_timed;  // 1: more_time_first_move is still 0 (and the table is on)
    // The budget left from before the call. It is nonzero only in the row where no level applies,
    // to show that it carries over.
    double secprmove_before;
    // expected
    double spm1, spm2, spm3, secprmove, time_left;
    // As an integer it has its own mark: -1 means that the count is not checked.
    int moves_left;
    // Expected gameinxlimit1 and gameinxlimit2, checked in the game-in-x rows: 4 and 2 at one
    // minute, 12 and 6 at five.
    double limit1, limit2;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
constexpr BudgetCase BUDGET_CASES[] = {
    // name                      position o     t  ts  u   w  f    mx  max_time mpc b8 first before   spm1  spm2  spm3  secprmove time_left moves_left limit1 limit2
    {"fixed_depth_no_budget",     START,  0,    0, 0,  0,  0,  0,   0,  0,      0,  8, 1,   0,       0,    0,    0,    0,        KEEP,     -1,        KEEP, KEEP},
    {"mate_level_no_budget",      START,  5,    0, 0,  0,  0,  0,   2,  0,      0,  8, 1,   0,       KEEP, KEEP, KEEP, 0,        KEEP,     -1,        KEEP, KEEP},
    {"five_seconds_midgame",      START,  5,    0, 0,  0,  0,  0,   0,  0,      0,  6, 0,   0,       5,    5,    5,    8.5,      KEEP,     -1,        KEEP, KEEP},
    {"five_seconds_opening",      START,  5,    0, 0,  0,  0,  0,   0,  0,      0,  8, 0,   0,       5,    2.5,  2.5,  4.25,     KEEP,     -1,        KEEP, KEEP},
    {"five_seconds_first_move",   START,  5,    0, 0,  0,  0,  0,   0,  0,      0,  6, 1,   0,       5,    5,    5,    12.75,    KEEP,     -1,        KEEP, KEEP},
    {"five_seconds_first_opening",START,  5,    0, 0,  0,  0,  0,   0,  0,      0,  8, 1,   0,       5,    2.5,  2.5,  6.375,    KEEP,     -1,        KEEP, KEEP},
    {"half_second_per_move",      START,  0.5,  0, 0,  0,  0,  0,   0,  0,      0,  8, 0,   0,       0.5,  0.5,  0.5,  0.85,     KEEP,     -1,        KEEP, KEEP},
    {"forty_moves_game_start",    START,  0,    0, 0,  40, 0,  0,   0,  30000,  0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     300,      42,        KEEP, KEEP},
    {"forty_moves_after_39",      START,  0,    0, 0,  40, 0,  0,   0,  30000,  78, 6, 0,   0,       100,  100,  100,  170,      300,      3,         KEEP, KEEP},
    {"game_in_1_minute",          START,  0,    1, 0,  0,  0,  0,   0,  6000,   0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     60,       34,        4,    2},
    {"game_in_5_minutes",         START,  0,    5, 0,  0,  0,  0,   0,  30000,  0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     300,      34,        12,   6},
    {"game_in_30_seconds",        START,  0,    1, 30, 0,  0,  0,   0,  3000,   0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     30,       34,        4,    2},
    {"game_in_x_little_material", ROOKS,  0,    5, 0,  0,  0,  0,   0,  30000,  0,  6, 0,   0,       12.5, 12.5, 12.5, 21.25,    300,      24,        12,   6},
    {"increment_plenty_of_time",  START,  0,    0, 0,  0,  2,  12,  0,  12000,  0,  6, 0,   0,       KEEP, KEEP, KEEP, 26.4,     528,      34,        KEEP, KEEP},
    {"increment_half_second",     START,  0,    0, 0,  0,  1,  0.5, 0,  6000,   0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     77,       34,        KEEP, KEEP},
    {"increment_30s_base",        START,  0,    0, 0,  0,  1,  1,   0,  3000,   0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     64,       34,        KEEP, KEEP},
    {"increment_low_no_inc",      START,  0,    0, 0,  0,  1,  0,   0,  600,    0,  6, 0,   0,       0.2,  0.2,  0.2,  0.34,     6,        30,        KEEP, KEEP},
    {"increment_low_with_inc",    START,  0,    0, 0,  0,  1,  2,   0,  1400,   0,  6, 0,   0,       3.5,  3.5,  3.5,  5.95,     14,       4,         KEEP, KEEP},
    // 10 s + 0.1 s with 9.5 s left: a tenth of a second counts as no increment, not as four moves' worth.
    {"increment_tenth_low",       START,  0,    0, 0,  0,  1,  0.1, 0,  950,    0,  6, 0,   0,       0.3,  0.3,  0.3,  0.51,     9,        30,        KEEP, KEEP},
    {"increment_tenth_plenty",    START,  0,    0, 0,  0,  1,  0.1, 0,  1000,   0,  6, 0,   0,       KEEP, KEEP, KEEP, KEEP,     13.4,     34,        KEEP, KEEP},
    {"budget_exactly_tenth",      START,  0,    0, 0,  0,  1,  0,   0,  300,    0,  6, 0,   0,       0.1,  0.1,  0.1,  0.1,      3,        30,        KEEP, KEEP},
    {"budget_below_tenth",        START,  0,    1, 0,  0,  0,  0,   0,  300,    0,  6, 0,   0,       KEEP, KEEP, KEEP, 0.1,      3,        34,        KEEP, KEEP},
    {"console_clock_unset",       START,  0,    5, 0,  0,  0,  0,   0,  0,      0,  8, 0,   0,       0,    0,    0,    0.1,      0,        34,        KEEP, KEEP},
    {"console_clock_first_move",  START,  0,    5, 0,  0,  0,  0,   0,  0,      0,  8, 1,   0,       0,    0,    0,    0.15,     0,        34,        KEEP, KEEP},
    {"negative_level_keeps",      START,  -3,   0, 0,  0,  0,  0,   0,  0,      0,  8, 0,   2,       0,    0,    2,    3.4,      0,        0,         KEEP, KEEP},
};
// clang-format on

class Budget : public ::testing::TestWithParam<BudgetCase> {
protected:
    // The engine keeps its state in globals that outlive a test, so each case starts from the
    // common setup.
    void SetUp() override { vintrel_test::engine_setup(); }
};

// Puts one row into the engine's globals, calls compute_budget once and compares what it left
// there. The steps of the budget are checked one by one (spm1, spm2, spm3, secprmove), so a
// failure shows which step went wrong. In five_seconds_opening, 5 is halved to 2.5 and then
// stretched by 1.7 to 4.25.
TEST_P(Budget, MatchesTheLevel) {
    const BudgetCase& c = GetParam();
    // The position counts for the budget: with little material a game-in-x level divides 300 s by
    // 24 moves instead of 34. A position that failed to load would make the figures meaningless,
    // hence the assertion.
    ASSERT_TRUE(vintrel_test::setup(c.position));
    seconds_per_move = c.seconds_per_move;
    gameinxmin = c.gameinxmin;
    gameinxsec = c.gameinxsec;
    moves_inxmin = c.moves_inxmin;
    Fischerstartmin = c.Fischerstartmin;
    Fischersecmove = c.Fischersecmove;
    mateinx = c.mateinx;
    max_time = c.max_time;
    mpc = c.mpc;
    // Written after setup(), so the row's value holds whatever the position left here. With 8 a
    // budget of 5 s is halved, while one of 0.5 s stays whole.
    black_8 = c.black_8;
    // The extra time for a first move is given only with the table on, so it must be on for the
    // first-move rows to show it.
    swhash = 1;
    // The expected figures are worked out for this setting; another value would shift them.
    time_adjust = 100;
    // The flag is the reverse of the column: 0 means that the extra time has not been given yet.
    more_time_first_move = c.first_timed ? 0 : 1;
    secprmove = c.secprmove_before;
    // Impossible values go in first. Some rows expect a time_left or moves_left of 0, and a zero
    // left by an earlier case would let them pass even if compute_budget wrote nothing.
    time_left = -1;
    moves_left = -1;
    gameinxlimit1 = gameinxlimit2 = -1;

    compute_budget();

    // The skip test may compare doubles exactly because KEEP is copied unchanged from the table.
    // The results need a tolerance, since quotients such as 9 / 30 have no exact binary form.
    auto check = [](const char* what, double expected, double actual) {
        if (expected != KEEP) {
            EXPECT_NEAR(expected, actual, 1e-9) << what;
        }
    };
    check("spm1", c.spm1, spm1);
    check("spm2", c.spm2, spm2);
    check("spm3", c.spm3, spm3);
    check("secprmove", c.secprmove, secprmove);
    check("time_left", c.time_left, time_left);
    if (c.moves_left != -1) {
        EXPECT_EQ(c.moves_left, moves_left);
    }
    check("gameinxlimit1", c.limit1, gameinxlimit1);
    check("gameinxlimit2", c.limit2, gameinxlimit2);
    // Rows without a budget are left out, and so are those whose secprmove is KEEP, because that
    // is negative.
    if (c.secprmove > 0) {
        EXPECT_EQ(48, last_iteration) << "a timed search ends by the clock";
    }
    // The next suites do not set mateinx, so the mate level must not stay behind.
    mateinx = 0;
}

// The row's name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Level, Budget, ::testing::ValuesIn(BUDGET_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The stop rules read the share of the budget through timepctmovesofar; with the node count
// standing still it returns the cached share, so the cases need no clock.
struct StopCase {
    const char* name;
    // Both shares are percentages of the budget. With 40 used, an iteration that began at 11
    // leaves no room for another one, while one that began at 12 does. root_move is an index, so 0
    // is the first move.
    int iteration, pct, pct_at_iteration_start, root_move, extended, score, max_time;
    // used_this_move is in hundredths of a second and max_time too: 1100 is past an eighth of
    // 8000, which is 1000, and 900 is not. A larger easymove_factor lowers the share limit, so 11
    // percent already stops at factor 5.
    double secprmove, easymove_factor, used_this_move;
    // Goes straight into gameinxmin: 1 gives the case a game clock, 0 takes it away, and with it
    // the eighth-of-the-clock rule.
    int game_in_x;
    bool clock_stops;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
constexpr StopCase STOP_CASES[] = {
    // name                      it  pct  pct0 root ext score  max_time secprmove easy used gx  stops
    {"no_budget",                 9, 500, 0,   3,   0,  0,     50000,   0,        0.5, 0,   0,  false},
    {"iteration_2_never",         2, 500, 0,   3,   0,  0,     100,     1,        0.5, 0,   0,  false},
    {"iteration_3_short_clock",   3, 95,  0,   3,   0,  0,     299,     1,        0.5, 0,   0,  true},
    {"iteration_3_long_clock",    3, 95,  0,   3,   0,  0,     300,     1,        0.5, 0,   0,  false},
    {"iteration_4_queens_on",     4, 95,  0,   3,   0,  0,     50000,   1,        0.5, 0,   0,  true},
    {"share_under_limit",         6, 80,  0,   3,   0,  0,     50000,   1,        0.5, 0,   0,  false},
    {"share_over_limit",          6, 83,  0,   3,   0,  0,     50000,   1,        0.5, 0,   0,  true},
    {"easy_move_lowers_limit",    6, 11,  0,   3,   0,  0,     50000,   1,        5,   0,   0,  true},
    {"no_room_for_iteration",     6, 40,  11,  0,   0,  0,     50000,   1,        0.5, 0,   0,  true},
    {"room_for_iteration",        6, 40,  12,  0,   0,  0,     50000,   1,        0.5, 0,   0,  false},
    {"score_fell_more_time",      6, 120, 0,   3,   1,  0,     50000,   1,        0.5, 0,   0,  false},
    {"score_fell_too_long",       6, 151, 0,   3,   1,  0,     50000,   1,        0.5, 0,   0,  true},
    {"score_fell_clock_low",      6, 120, 0,   3,   1,  0,     99,      1,        0.5, 0,   0,  true},
    {"forced_mate_on_board",      6, 500, 0,   3,   0,  30000, 50000,   1,        0.5, 0,   0,  false},
    {"tiny_budget_low_clock",     6, 0,   0,   3,   0,  0,     199,     0.2,      0.5, 0,   0,  true},
    {"tiny_budget_clock_ok",      6, 0,   0,   3,   0,  0,     200,     0.2,      0.5, 0,   0,  false},
    {"game_in_x_under_8s",        6, 0,   0,   3,   0,  0,     799,     0.2,      0.5, 0,   1,  true},
    {"game_in_x_9s_used_21",      6, 0,   0,   3,   0,  0,     900,     0.2,      0.5, 21,  1,  true},
    {"game_in_x_9s_used_20",      6, 0,   0,   3,   0,  0,     900,     0.2,      0.5, 20,  1,  false},
    {"game_in_x_15s_used_31",     6, 0,   0,   3,   0,  0,     1500,    0.2,      0.5, 31,  1,  true},
    {"game_in_x_20s_share_rule",  6, 0,   0,   3,   0,  0,     2000,    0.2,      0.5, 99,  1,  false},
    {"trouble_eighth_of_clock",   2, 0,   0,   3,   0,  0,     8000,    5,        0.5, 1100,1,  true},
    {"trouble_under_an_eighth",   2, 0,   0,   3,   0,  0,     8000,    5,        0.5, 900, 1,  false},
    {"trouble_after_first_move",  1, 0,   0,   1,   0,  0,     8000,    5,        0.5, 1100,1,  true},
    {"trouble_no_move_yet",       1, 0,   0,   0,   0,  0,     8000,    5,        0.5, 1100,1,  false},
    {"trouble_needs_game_clock",  6, 0,   0,   3,   0,  0,     8000,    5,        0.5, 1100,0,  false},
};
// clang-format on

class RootStop : public ::testing::TestWithParam<StopCase> {
protected:
    // Resets the engine before each row; the test then overwrites only what the stop rule reads.
    void SetUp() override { vintrel_test::engine_setup(); }
};

// Builds the state of a running search by hand, without searching, and asks clock_says_stop once.
// Neighbouring rows differ in one input on either side of a limit, such as a max_time of 299 and
// 300 in iteration 3.
TEST_P(RootStop, ClockRule) {
    const StopCase& c = GetParam();
    ASSERT_TRUE(vintrel_test::setup(START));
    // A time per move would take over the hard limit from the game clock and hide the rows on time
    // trouble.
    seconds_per_move = 0;
    gameinxmin = c.game_in_x;
    gameinxsec = 0;
    Fischersecmove = 0;
    iteration = static_cast<signed char>(c.iteration);
    tv_nodes = tv_nodesmsf = 1000;  // the share is not recomputed
    pctmsf = c.pct;
    tpct_it_zero = c.pct_at_iteration_start;
    move_pointer[0] = static_cast<signed char>(c.root_move);
    // The length of the root list. A stop moves the root pointer here, which ends the loop over
    // the root moves.
    mobilitet[0] = 20;
    extended_search_this_iteration = c.extended;
    most_recent_best_score = c.score;
    // Differs from the score of each row, so the check after a stop proves that the score of the
    // last finished iteration was written over it.
    best_score[0] = 77;
    max_time = c.max_time;
    secprmove = c.secprmove;
    easymove_factor = c.easymove_factor;
    // Moving the start of the move back makes the elapsed time come out as the row asks, without
    // waiting.
    timemovestart = henttid() - c.used_this_move;
    // Cleared first, since the rows that go on expect to find 0 here afterwards.
    time_stop = 0;

    // henttid refreshes timeusedthismove; the rule reads the value of the last clock read.
    timeusedthismove = c.used_this_move;
    EXPECT_EQ(c.clock_stops, clock_says_stop());
    EXPECT_EQ(c.clock_stops ? 1 : 0, time_stop);
    if (c.clock_stops) {
        EXPECT_EQ(c.score, best_score[0]) << "the root keeps the last iteration's score";
        EXPECT_EQ(20, move_pointer[0]) << "no further root move";
    }
    // Takes the game clock and the budget away again, so the next test does not start as a timed
    // search.
    gameinxmin = 0;
    secprmove = 0;
}

INSTANTIATE_TEST_SUITE_P(Clock, RootStop, ::testing::ValuesIn(STOP_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The driver has already found ply 1, a budget, no forced mate and the node mark passed.
struct AbandonCase {
    const char* name;
    // The limit depends on the root move. Later moves are given up above 82 percent, unless the
    // iteration is extended. The first move is given up above 28 percent, or above 50 when
    // extended.
    int iteration, pct, root_move, extended;
    bool abandons;
};
void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
constexpr AbandonCase ABANDON_CASES[] = {
    // name                   it pct root ext abandons
    {"iteration_2",            2, 99, 3,   0,  false},
    {"share_over_limit",       6, 83, 3,   0,  true},
    {"share_at_limit",         6, 82, 3,   0,  false},
    {"share_over_limit_ext",   6, 83, 3,   1,  false},
    {"first_move_over_28",     6, 29, 0,   0,  true},
    {"first_move_28",          6, 28, 0,   0,  false},
    {"first_move_ext_51",      6, 51, 0,   1,  true},
    {"first_move_ext_50",      6, 50, 0,   1,  false},
};
// clang-format on

class Abandon : public ::testing::TestWithParam<AbandonCase> {
protected:
    void SetUp() override { vintrel_test::engine_setup(); }
};

// Asks abandon_root_move, at the first reply to a root move, whether that root move is worth
// finishing.
TEST_P(Abandon, PlyOneRule) {
    const AbandonCase& c = GetParam();
    ASSERT_TRUE(vintrel_test::setup(START));
    // Set by hand with no move made on the board, so it has to go back to 0 at the end or the next
    // test would begin one ply deep.
    ply = 1;
    seconds_per_move = 0;
    gameinxmin = moves_inxmin = Fischerstartmin = 0;  // no game clock: the share rule alone
    iteration = static_cast<signed char>(c.iteration);
    tv_nodes = tv_nodesmsf = 20000;
    pctmsf = c.pct;
    move_pointer[0] = static_cast<signed char>(c.root_move);
    extended_search_this_iteration = c.extended;
    most_recent_best_score = 0;
    // Only has to be positive here, because the share is taken from pctmsf and not measured
    // against this second.
    secprmove = 1;
    easymove_factor = 0.5;

    EXPECT_EQ(c.abandons, abandon_root_move());
    ply = 0;
    secprmove = 0;
}

// "st 2": the budget is 3.4 s, but a move stops at 1.92 s; the interface would forfeit it at 2 s.
TEST(TimePerMove, StopsJustBeforeIt) {
    vintrel_test::engine_setup();
    ASSERT_TRUE(vintrel_test::setup(START));
    // The margin is 4 % of 2 s, which is just the least margin of 0.08 s, so the hard limit is 200
    // - 8 = 192 hundredths.
    seconds_per_move = 2;
    secprmove = 3.4;
    gameinxmin = moves_inxmin = Fischerstartmin = 0;
    max_time = 0;
    // In iteration 2 the share rule does not stop, and the share is 0 besides, so only the hard
    // limit can end this search.
    iteration = 2;
    tv_nodes = tv_nodesmsf = 20000;
    pctmsf = 0;
    tpct_it_zero = 0;
    move_pointer[0] = 3;
    mobilitet[0] = 20;
    extended_search_this_iteration = 0;
    most_recent_best_score = 0;
    easymove_factor = 0.5;
    // 120 hundredths are well under 192.
    timemovestart = henttid() - 120;
    EXPECT_FALSE(clock_says_stop()) << "most of the time per move is used";
    // Between the limit of 192 and the full 200. The two hundredths above the limit keep the test
    // clear of its edge.
    timemovestart = henttid() - 194;
    EXPECT_TRUE(clock_says_stop());
    seconds_per_move = 0;
    secprmove = 0;
}

// 100,000 nodes in one second and a 2 s budget: the next ply-1 look is a tenth of a second on.
TEST(NextLook, WithinATwentiethOfTheBudget) {
    vintrel_test::engine_setup();
    ASSERT_TRUE(vintrel_test::setup(START));
    seconds_per_move = 0;
    gameinxmin = moves_inxmin = Fischerstartmin = 0;
    // A twentieth of 2 s is 0.1 s. At 100,000 nodes a second that is 10,000 nodes, so the mark
    // belongs at 110,000.
    secprmove = 2;
    iteration = 1;
    tv_nodes = tv_nodesmsf = 100000;
    pctmsf = 0;
    move_pointer[0] = 0;
    // Far beyond the right mark, so the call has to pull it in.
    check_time_at_nodes = 500000;
    timemovestart = henttid() - 100;
    // The result is ignored; the test is about the mark that the call leaves in
    // check_time_at_nodes.
    clock_says_stop();
    // If the clock moves on by two hundredths, the speed drops to about 98,039 nodes a second and
    // the mark to about 109,804, still within 200.
    EXPECT_NEAR(110000, check_time_at_nodes, 200);  // a clock tick may pass meanwhile
    // Nearer than 110,000. The mark may only be moved closer, or a look already due would be put
    // off.
    check_time_at_nodes = 105000;
    clock_says_stop();
    EXPECT_EQ(105000, check_time_at_nodes) << "a nearer look stays";
    secprmove = 0;
}

// The same eighth-of-the-clock rule as at the root, asked at ply 1, where a long root move can be
// left before it is finished.
TEST(AbandonInTimeTrouble, EighthOfTheGameClock) {
    vintrel_test::engine_setup();
    ASSERT_TRUE(vintrel_test::setup(START));
    ply = 1;
    seconds_per_move = 0;
    gameinxmin = 5;
    max_time = 8000;  // an eighth: 10 seconds
    tv_nodes = tv_nodesmsf = 20000;
    pctmsf = 0;  // the budget's share says go on
    move_pointer[0] = 3;
    extended_search_this_iteration = 0;
    secprmove = 100;
    easymove_factor = 0.5;
    // The share rule does not abandon in iteration 2, so the answer can come only from the game
    // clock.
    iteration = 2;
    timemovestart = henttid() - 1100;
    EXPECT_TRUE(abandon_root_move());
    timemovestart = henttid() - 900;
    EXPECT_FALSE(abandon_root_move());
    gameinxmin = 0;
    ply = 0;
    secprmove = 0;
}

// The hard limit: just before a time per move (a margin of 4 %, at least 0.08 s), an eighth of
// the game clock, none without a clock.
struct LimitCase {
    const char* name;
    double seconds_per_move;
    // max_time is in hundredths. It counts only when one of the three game levels is set: with a
    // fixed depth, 30000 on the clock still gives no limit.
    int gameinxmin, Fischerstartmin, moves_inxmin, max_time;
    // 0 stands for no limit. At 10 s the 4 % margin counts, 1000 - 40 = 960; at 0.1 s the least
    // margin does, 10 - 8 = 2.
    double hundredths;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
constexpr LimitCase LIMIT_CASES[] = {
    // name                 st    t  w  u   max_time  limit
    {"st_1",                1,    0, 0, 0,  0,        92},
    {"st_10",               10,   0, 0, 0,  0,        960},
    {"st_tenth",            0.1,  0, 0, 0,  0,        2},
    {"st_wins_over_clock",  1,    0, 1, 0,  8000,     92},
    {"increment_clock",     0,    0, 1, 0,  1000,     125},
    {"game_in_x_clock",     0,    5, 0, 0,  30000,    3750},
    {"moves_in_x_clock",    0,    0, 0, 40, 800,      100},
    {"level_without_clock", 0,    5, 0, 0,  0,        0},
    {"fixed_depth",         0,    0, 0, 0,  30000,    0},
};
// clang-format on

class HardLimit : public ::testing::TestWithParam<LimitCase> {};

// Needs no position and no engine setup, because each row sets the level fields and the clock
// itself.
TEST_P(HardLimit, Hundredths) {
    const LimitCase& c = GetParam();
    seconds_per_move = c.seconds_per_move;
    gameinxmin = c.gameinxmin;
    Fischerstartmin = c.Fischerstartmin;
    moves_inxmin = c.moves_inxmin;
    max_time = c.max_time;
    // Allows for rounding in the last places, since the margin of 4 % is not exact in binary.
    EXPECT_DOUBLE_EQ(c.hundredths, hard_limit());
    seconds_per_move = 0;
    gameinxmin = Fischerstartmin = moves_inxmin = max_time = 0;
}

INSTANTIATE_TEST_SUITE_P(Clock, HardLimit, ::testing::ValuesIn(LIMIT_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Supplies the rows for the Abandon tests above; without it they would have nothing to run on.
INSTANTIATE_TEST_SUITE_P(Clock, Abandon, ::testing::ValuesIn(ABANDON_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
