// Inputs that once made the engine loop, read out of bounds, lose the game or drop moves. Each
// black-box case runs the built engine (the release and the sanitizer build alike) and must end
// by itself with status 0; the expected lines come in order, each a whole line (a regex).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/perft.h"
#include "support/fixture.h"

namespace {

using vintrel_test::engine_setup;
using vintrel_test::setup;
using vintrel_test::first_forbidden;
using vintrel_test::first_missing;
using vintrel_test::lines_of;

// A run that does not end within the limit is stopped, so a loop fails the case.
constexpr int RUN_LIMIT_SECONDS = 300;

vintrel_test::RunResult run_bounded(const std::string& input) {
    return vintrel_test::run_engine(input, "", {}, RUN_LIMIT_SECONDS);
}

const std::string XB = "xboard\nprotover 2\n";
const std::string START_COUNT = "perft 1: 20";
const std::string WHITE_FIRST_MOVE = "move ([a-h]2[a-h][34]|[bg]1[a-h]3) ";
const std::string MANY_MOVES = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
const std::string REFUSED_CHECK = "Illegal position: the side not to move is in check";
const std::string REFUSED_NUMBER = "Number out of range for %s; the setting stays as it was";

std::string refused_number(const char* command) {
    char text[128];
    snprintf(text, sizeof text, REFUSED_NUMBER.c_str(), command);
    return text;
}

struct RobustCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    std::vector<std::string> forbidden;
};
void PrintTo(const RobustCase& c, std::ostream* os) { *os << c.name; }

const RobustCase CASES[] = {
    // A refused position keeps the one on the board: perft 1 of the start before and after.
    {"setboard_side_not_to_move_in_check",
     "perft 1\nsetboard 4k3/8/8/8/8/8/8/4RK2 w - - 0 1\nperft 1\nquit\nperft 1\n",
     {START_COUNT, REFUSED_CHECK, START_COUNT}, {}},
    {"setboard_two_kings_then_quit", "setboard 4k3/8/8/8/4p3/3K4/8/k6R b - - 0 1\nperft 1\nquit\n",
     {"Illegal position: two kings of one colour", START_COUNT}, {}},
    {"perft_fen_side_not_to_move_in_check",
     "perft 1 8/2k5/8/B7/6p1/5K2/8/8 b - - 0 1\nperft 1\n", {REFUSED_CHECK, START_COUNT}, {}},
    {"setboard_then_go_reads_no_value_out_of_range",
     XB + "setboard 4k3/8/8/8/1P6/8/5p2/4KBN1 b\ngo\n",
     {"tellusererror Illegal position", WHITE_FIRST_MOVE}, {}},
    {"setboard_side_field_x", "setboard 4k3/8/8/8/8/8/8/R3K3 x\nperft 1\n",
     {"Illegal position: the side to move is neither w nor b", START_COUNT}, {"wh-bl wrong"}},
    {"found_by_fuzzing_side_field_Rw",
     "perft 1 r3k3/8/8/1q4/8/8/8/NK2 Rw Kj - 0\nperft 1\n",
     {"Illegal position: the side to move is neither w nor b", START_COUNT}, {}},
    {"setboard_side_field_capital_b", "setboard 4k3/8/8/8/8/8/8/R3K3 B\nperft 1\n",
     {"Illegal position: the side to move is neither w nor b", START_COUNT}, {"wh-bl wrong"}},
    // perft and bench leave the game as it stood: position, rights, history, the engine's side.
    {"perft_fen_keeps_the_engine_side",
     XB + "new\nperft 1 4k3/8/8/8/8/8/8/R3K3 b - - 0 1\nsd 3\ngo\n", {WHITE_FIRST_MOVE},
     {"Looooooooooop"}},
    {"bench_keeps_the_moves_played", "force\ne2e4\ne7e5\nperft 1\nbench\nperft 1\n",
     {"perft 1: 29", "bench: .*", "perft 1: 29"}, {}},
    {"bench_keeps_the_castling_rights",
     "setboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1\nbench\nperft 1\n",
     {"bench: .*", "e1g1: 1", "perft 1: 25"}, {"e1c1"}},
    {"bench_keeps_the_game_history",  // the third time is still the third time
     "force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nbench\nf6g8\n",
     {"bench: .*", "draw by 3 x repeat"}, {"Illegal move"}},
    {"perft_keeps_the_game_history",
     "force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nperft 2 " + MANY_MOVES + "\nf6g8\n",
     {"perft 2: 99", "draw by 3 x repeat"}, {"Illegal move"}},
    // Self-play and ever-play stop on input at every depth, end of input included.
    {"everplay_depth_1_quits", "sd 1\ne\nquit\n", {}, {}},
    {"everplay_depth_2_answers", "sd 2\ne2\nping 9\n", {"pong 9"}, {}},
    {"everplay_depth_1_end_of_input", "sd 1\ne\n", {}, {}},
    {"selfplay_depth_1_answers", "sd 1\ns\nping 9\n", {"pong 9"}, {}},
    {"everplay_after_analysis", XB + "analyze\ns\nnew\ne2\nping 4\n", {"pong 4"}, {}},
    {"everplay_after_analysis_at_the_console", "analyze\ns\nnew\ne2\nping 4\n", {"pong 4"}, {}},
    // Numbers out of range: one line at the console, the setting stays.
    {"numbers_out_of_range_at_the_console",
     "sd -2147483648\nlevel 0 9999999999999999999999 0\nlevel 0 35791395 0\n"
     "level 0 0:2147483647 0\nlevel 2147483647 5 0\nst nan\nst inf\nst 1e308\n"
     "level 0 5 1e300\nlevel 0 5 nan\ntime 99999999999\nperft 99999999999\nsd 2\ngo\n",
     {refused_number("sd"), refused_number("level"), refused_number("level"),
      refused_number("level"), refused_number("level"), refused_number("st"),
      refused_number("st"), refused_number("st"), refused_number("level"),
      refused_number("level"), refused_number("time"), "usage: perft DEPTH \\[FEN\\]",
      "move  e2-e4 "},
     {}},
    {"st_nan_keeps_the_time_per_move", XB + "new\nst 1\nst nan\ngo\n",
     {WHITE_FIRST_MOVE}, {"Number out of range"}},
    {"level_nan_keeps_the_level", XB + "new\nlevel 0 1 0\nlevel 0 5 nan\ntime 6000\ngo\n",
     {WHITE_FIRST_MOVE, ".*time_left=60 moves_left=34 .*"}, {"Number out of range"}},
    {"sd_out_of_range_keeps_the_depth", XB + "new\nsd 2\nsd -2147483648\ngo\n",
     {WHITE_FIRST_MOVE, ".*max_time=1000000 .*"}, {"Number out of range"}},
    // Every legal move is in the list.
    {"the_218_move_position", "perft 1 " + MANY_MOVES + "\nperft 2 " + MANY_MOVES + "\n",
     {"perft 1: 218", "perft 2: 99"}, {}},
    // Input cut anywhere, and long lines, end cleanly.
    {"input_cut_in_a_position", "setboard rnbqkbnr/pppp", {}, {}},
    {"input_cut_in_a_word", XB + "new\nsd 2\ngo\nle", {WHITE_FIRST_MOVE}, {}},
    {"a_long_line", std::string(2000, 'e') + "\nperft 1\n", {START_COUNT}, {}},
    {"a_long_setboard", "setboard " + std::string(600, '8') + "/" + std::string(300, 'w') +
                            " w\nperft 1\n",
     {START_COUNT}, {}},
};

class Robust : public ::testing::TestWithParam<RobustCase> {};

TEST_P(Robust, AnswersKeepsItsStateAndEnds) {
    const RobustCase& c = GetParam();
    const vintrel_test::RunResult r = run_bounded(c.input);
    EXPECT_EQ(0, r.status) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ("", first_missing(lines_of(r.out), c.expected)) << r.out;
    EXPECT_EQ("", first_forbidden(lines_of(r.out), c.forbidden)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Engine, Robust, ::testing::ValuesIn(CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// perft and bench in the middle of a game leave the engine's next move as it would have been.
TEST(Robust, PerftAndBenchLeaveTheNextMove) {
    const std::string game = XB + "new\nforce\ne2e4\ne7e5\ng1f3\n";
    const std::string go = "sd 4\ngo\n";
    const auto plain = run_bounded(game + go);
    const auto counted =
        run_bounded(game + "perft 2\nbench\nperft 1 8/8/8/8/8/8/8/K1k5 w - - 0 1\n" + go);
    const std::regex move_re("\nmove ([a-h][1-8][a-h][1-8][qrbn]?) ");
    std::smatch a, b;
    ASSERT_TRUE(std::regex_search(plain.out, a, move_re)) << plain.out;
    ASSERT_TRUE(std::regex_search(counted.out, b, move_re)) << counted.out;
    EXPECT_EQ(a[1].str(), b[1].str());
}

// Set-up refuses a position in which the side to move could take the king, by the rules of
// the variant in play; the side to move may stand in check.
struct CheckCase {
    const char* name;
    int* variant_flag;  // nullptr: standard chess
    const char* position;
    bool accepted;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
const CheckCase CHECK_CASES[] = {
    {"side_to_move_in_check", nullptr, "4k3/8/8/8/8/8/8/4RK2/b", true},
    {"rook_on_the_file", nullptr, "4k3/8/8/8/8/8/8/4RK2/w", false},
    {"rook_blocked", nullptr, "4k3/8/8/8/4p3/8/8/4RK2/w", true},
    {"pawn", nullptr, "8/8/8/8/8/3k4/4P3/4K3/w", false},
    {"pawn_straight_ahead", nullptr, "8/8/8/8/8/4k3/4P3/4K3/w", true},
    {"black_pawn", nullptr, "4k3/8/8/8/8/8/3p4/4K3/b", false},
    {"knight", nullptr, "4k3/8/3N4/8/8/8/8/4K3/w", false},
    {"kings_side_by_side", nullptr, "8/8/8/8/8/8/3k4/4K3/w", false},
    {"bishop_diagonal", nullptr, "4k3/8/8/8/B7/8/8/4K3/w", false},
    {"black_queen_on_the_rank", nullptr, "4k3/8/8/8/8/8/8/q3K3/b", false},
    {"black_queen_on_the_rank_white_to_move", nullptr, "4k3/8/8/8/8/8/8/q3K3/w", true},
    {"found_by_fuzzing_queen_beside_the_king", nullptr,
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKqNR/b", false},
    {"nightrider_rides", &vintrel::nightrider_variant, "7k/8/8/8/8/8/8/H3K3/w", true},
    {"nightrider_rides_to_the_king", &vintrel::nightrider_variant, "8/8/8/2k5/8/8/8/H3K3/w", false},
    {"knightmate_king_leaps", &vintrel::knightmate_variant, "4u3/8/3U4/8/8/8/8/8/w", false},
    {"knightmate_man_steps", &vintrel::knightmate_variant, "4u3/3M4/8/8/8/8/8/4U3/w", false},
    {"chancellor_queen_leaps", &vintrel::chancellor_variant, "4k3/8/3Q4/8/8/8/8/4K3/w", false},
    // Found by the position fuzz target (with the side field "Rw", read as Black then): the
    // search then read a piece value at a negative index.
    {"chancellor_queen_on_the_file", &vintrel::chancellor_variant, "r3k3/8/8/1q4/8/8/8/NK2/b",
     false},
    {"shatranj_bishop_leaps_two", &vintrel::shatranj_variant, "8/8/8/8/8/2b5/8/4K2k/b", false},
    {"shatranj_bishop_does_not_slide", &vintrel::shatranj_variant, "8/8/8/8/1b6/8/8/4K2k/b", true},
};

class SetUpRefuses : public ::testing::TestWithParam<CheckCase> {
protected:
    void TearDown() override {
        if (GetParam().variant_flag) *GetParam().variant_flag = 0;
        vintrel::install_standard_tables();
        vintrel::chess_variant = 0;
        vintrel::variant = 0;
    }
};

TEST_P(SetUpRefuses, TheKingOfTheSideNotToMoveInCheck) {
    engine_setup();
    const CheckCase& c = GetParam();
    vintrel_test::capture_stdout([&] {
        if (c.variant_flag) {
            *c.variant_flag = 1;
            vintrel::select_variant();
        }
    });
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K3/w"));  // what stays on the board when refused
    bool accepted = false;
    const std::string out = vintrel_test::capture_stdout([&] { accepted = setup(c.position); });
    EXPECT_EQ(c.accepted, accepted) << out;
    if (!c.accepted) {
        EXPECT_NE(std::string::npos, out.find("Illegal position: the side not to move is in check"))
            << out;
        EXPECT_EQ(vintrel::sq[vintrel::SQ_E8], -vintrel::KING);
        EXPECT_EQ(vintrel::sq[vintrel::SQ_E1], vintrel::KING);
        EXPECT_EQ(vintrel::wh_bl, vintrel::WHITE);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, SetUpRefuses, ::testing::ValuesIn(CHECK_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A side letter other than w or b is refused; so is the end of the string in its place.
TEST(SetUp, RefusesASideLetterOtherThanWOrB) {
    engine_setup();
    for (const char* position : {"4k3/8/8/8/8/8/8/R3K3/x", "4k3/8/8/8/8/8/8/R3K3 W",
                                 "4k3/8/8/8/8/8/8/R3K3/"}) {
        ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K3/w"));
        bool accepted = true;
        vintrel_test::capture_stdout([&] { accepted = setup(position); });
        EXPECT_FALSE(accepted) << position;
        EXPECT_EQ(vintrel::sq[vintrel::SQ_A1], vintrel::EMPTY) << position;
    }
    EXPECT_TRUE(setup("4k3/8/8/8/8/8/8/R3K3/b"));
    EXPECT_EQ(vintrel::wh_bl, vintrel::BLACK);
}

// A key wait at the console takes its whole line; under the protocol it takes nothing.
TEST(KeyWait, ReadsTheWholeLine) {
    for (const int protocol : {0, 1}) {
        char path[] = "/tmp/vintrel-keys-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        const std::string keys = "x and more\nping 1\n";
        ASSERT_EQ(static_cast<ssize_t>(keys.size()), write(fd, keys.data(), keys.size()));
        close(fd);
        ASSERT_NE(nullptr, freopen(path, "r", stdin));
        vintrel::xboard = protocol;
        vintrel_test::capture_stdout([] { vintrel::press_any_key_to_continue(); });
        char line[64] = {};
        ASSERT_NE(nullptr, fgets(line, sizeof line, stdin));
        EXPECT_STREQ(protocol ? "x and more\n" : "ping 1\n", line);
        vintrel::xboard = 0;
        unlink(path);
    }
}

}  // namespace
