// Position strings and set-ups that once went wrong: malformed strings accepted, a finished
// position reset behind the interface's back, a promotion past a piece list, analysis moves in
// the game record, numbers with a tail. Each case runs the built engine (release and sanitizer
// build alike); it must end by itself with status 0 and print the expected lines in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::first_forbidden;
using vintrel_test::first_missing;
using vintrel_test::lines_of;

constexpr int LIMIT_SECONDS = 120;
const std::string XB = "xboard\nprotover 2\n";
const std::string START_COUNT = "perft 1: 20";
const std::string NOT_SET_UP = "The position was not set up; the one on the board stays.";

std::string refused(const std::string& why) { return "Illegal position: " + why; }

struct PositionCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    std::vector<std::string> forbidden;
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

const PositionCase CASES[] = {
    // Malformed strings are refused and the board stays.
    {"rank_of_seven_squares",
     "setboard rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nperft 1\n",
     {refused("a rank with fewer than eight squares"), NOT_SET_UP, START_COUNT}, {}},
    {"a_zero_digit", "setboard rnbqkbnr/pppppppp/80/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nperft 1\n",
     {refused("a 0 in a rank"), NOT_SET_UP, START_COUNT}, {}},
    {"a_letter_that_is_no_man_in_chess",
     "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RMBQKBNR w KQkq - 0 1\n"
     "perft 1 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RHBQKBNR w KQkq - 0 1\nperft 1\n",
     {refused("a character that is not a man, a digit or a separator"), NOT_SET_UP,
      refused("a character that is not a man, a digit or a separator"), START_COUNT},
     {}},
    {"the_letters_of_their_variants",
     "variant knightmate\nperft 1 rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR w KQkq - 0 1\n"
     "variant normal\nperft 1 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n",
     {"perft 1: 18", START_COUNT}, {"Illegal position"}},
    {"en_passant_field_e66",
     "setboard rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e66 0 3\nperft 1\n",
     {refused("an en-passant field that is neither - nor a square"), NOT_SET_UP, START_COUNT},
     {}},
    {"en_passant_field_e6_is_read",
     "setboard rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 3\nperft 1\n",
     {"perft 1: 30"}, {"Illegal position"}},
    // A promotion could make an eleventh rook: refused at set-up (python-chess counts 1302).
    {"promotion_past_the_lists",
     "perft 2 rnbqkb1r/p3ppP1/3p3n/RRRRRRRR/P7/1p3P1P/1PPPP3/RNBQKBNR w KQkq - 1 8\nperft 1\n",
     {refused("promotions could make more than ten men of one kind"), START_COUNT},
     {"perft 2: 1305"}},
    // A finished position set up stays on the board; the draw goes out as the result line.
    {"setboard_fifty_count_reached",
     XB + "new\nforce\nsetboard 4k3/8/8/8/8/8/8/4K2R w - - 100 1\nping 1\nh1h2\nperft 1\n",
     {"1/2-1/2 \\{50 move rule\\}", "pong 1", "# perft 1: 5"}, {"Illegal move"}},
    {"setboard_bare_kings_then_go",
     XB + "new\nsetboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\ngo\nping 1\nforce\ne1e2\nperft 1\n",
     {"1/2-1/2 \\{Insufficient material\\}", "pong 1", "# perft 1: 5"},
     {"Illegal move", "^move "}},
    {"setboard_mated_claims_the_mate", XB + "setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\nping 2\n",
     {"1-0 \\{White mates\\}", "pong 2"}, {"computer mates"}},
    // At the console the position stays too; a move played in it ends the game there.
    {"setboard_bare_kings_at_the_console",
     "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\nperft 1\nforce\ne1e2\n",
     {" Oh, the game is over.*", "perft 1: 5"}, {"Illegal move", "1/2-1/2"}},
    // A number with a tail is refused whole.
    {"sd_1e3", "sd 1e3\nsd 2x\nst 5x\nperft 1\n",
     {"Not a number for sd; the setting stays as it was",
      "Not a number for sd; the setting stays as it was",
      "Not a number for st; the setting stays as it was", START_COUNT},
     {}},
};

class PositionRun : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionRun, AnswersKeepsItsStateAndEnds) {
    const PositionCase& c = GetParam();
    const vintrel_test::RunResult r = vintrel_test::run_engine(c.input, "", {}, LIMIT_SECONDS);
    EXPECT_EQ(0, r.status) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ("", first_missing(lines_of(r.out), c.expected)) << r.out;
    EXPECT_EQ("", first_forbidden(lines_of(r.out), c.forbidden)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Strings, PositionRun, ::testing::ValuesIn(CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Analysis plays no move, so the game record gets none; a game played afterwards does.
TEST(GameRecord, AnalysisWritesNoMove) {
    for (const std::string& start : {std::string(), XB}) {
        const auto r = vintrel_test::run_engine(start + "analyze\nexit\nquit\n", "", {},
                                                LIMIT_SECONDS);
        EXPECT_EQ(0, r.status);
        const std::string games = vintrel_test::read_file(r.dir + "/games.txt");
        EXPECT_NE(games.find("[Event \"x\"]"), std::string::npos) << games;
        EXPECT_EQ(games.find("e2e4"), std::string::npos) << games;
    }
    const auto r = vintrel_test::run_engine(XB + "analyze\nexit\nnew\nsd 2\ngo\nquit\n", "", {},
                                            LIMIT_SECONDS);
    const std::string games = vintrel_test::read_file(r.dir + "/games.txt");
    EXPECT_EQ(games.find("e2e4"), games.rfind("e2e4")) << games;  // once: the move played
    EXPECT_NE(games.find("e2e4"), std::string::npos) << games;
}

}  // namespace
