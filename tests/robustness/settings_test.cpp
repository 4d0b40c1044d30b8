// Configuration files that once broke the engine: values at the ends of the int range, values
// that made a search endless, a search without iterations. Each case runs the built engine
// (the release and the sanitizer build alike) with its vintrel.ini; it must answer, end by
// itself within the limit with status 0, and print the expected lines in order (regexes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::first_forbidden;
using vintrel_test::first_missing;
using vintrel_test::lines_of;

constexpr int LIMIT_SECONDS = 120;

const std::string PLAY = "new\nsd 3\ne2e4\nquit\n";  // the answer to 1.e4 at depth 3, then quit
const std::string BLACK_MOVE = "move +[A-Za-z]?[a-h][78]-[a-h][56] *";
const std::vector<std::string> NEVER = {"Looooooooooop", "Press any key", "wrong mainline-move",
                                        "runtime error", "AddressSanitizer"};

struct IniCase {
    const char* name;
    std::string ini;
    std::string input;
    std::vector<std::string> expected;
};
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

const IniCase CASES[] = {
    // Signed overflow in the evaluation: refused, the built-in weight stays.
    {"mobility_weight_int_max", "*mobility_weight 2147483647\n", PLAY,
     {"mobility weight              = 2147483647 out of range, kept 19", BLACK_MOVE}},
    {"weights_at_the_ends",
     "*open_weight 2147483647\n*king_safety_weight -2147483648\n*bishop_pair 2147483647\n"
     "*pieces_near_enemy_king 2147483647\n*centre_weight -2147483648\n"
     "*pawn_structure_weight 2147483647\n*rooks_placement 2147483647\n"
     "*open_random_moves_weight 2147483647\n",
     PLAY,
     {"open weight                  = 2147483647 out of range, kept 3",
      "king safety weight           = -2147483648 out of range, kept 14",
      "bishop pair                  = 2147483647 out of range, kept 20",
      "pieces near enemy king       = 2147483647 out of range, kept 14",
      "centre weight                = -2147483648 out of range, kept 13",
      "pawn structure weight        = 2147483647 out of range, kept 12",
      "rooks placement              = 2147483647 out of range, kept 14",
      "open random moves weight     = 2147483647 out of range, kept 0", BLACK_MOVE}},
    {"dynamic_minus_one", "*selektiv_search_dynamic -1\n", PLAY,
     {"selektiv search dynamic      = -1 out of range, kept 90", BLACK_MOVE}},
    {"dynamic_zero", "*selektiv_search_dynamic 0\n", PLAY,
     {"selektiv search dynamic      = 0 out of range, kept 90", BLACK_MOVE}},
    // Settings within their ranges whose searches do not end by depth: "quit" waiting ends them.
    {"dynamic_one", "*selektiv_search_dynamic 1\n", PLAY,
     {"selektiv search dynamic      = 1", BLACK_MOVE}},
    {"selective_depth_47", "*selective_depth 47\n", PLAY,
     {"selective_depth              = 47 ply", BLACK_MOVE}},
    {"mobility_weight_958880", "*mobility_weight 958880\n", PLAY,
     {"mobility weight              = 958880 out of range, kept 19", BLACK_MOVE}},
    {"open_weight_99999", "*open_weight 99999\n", PLAY,
     {"open weight                  = 99999 out of range, kept 3", BLACK_MOVE}},
    // Values reported as applied that were not.
    {"queen_value_5000", "*queen_piece_value 5000\n", "help\n4\n9\n9\nquit\n",
     {"queen piece value            = 5000 out of range, kept 1050", " 4  Value of queen : 1050"}},
    {"pawn_value_not_a_number", "*pawn_piece_value abc\n", "perft 1\nquit\n",
     {"pawn piece value             = abc is not a number, kept 100", "perft 1: 20"}},
    {"depths_out_of_range", "*selective_depth 128\n*brute_force_depth 300\n", PLAY,
     {"selective_depth              = 128 out of range, kept 3",
      "brute force depth            = 300 out of range, kept 7", BLACK_MOVE}},
    {"key_without_value", "*brute_force_depth\n*selective_depth 2\n", PLAY,
     {"selective_depth              = 2 ply", "done. ", "brute force depth            = 7 ply",
      BLACK_MOVE}},
    // One iteration at the full depth, stopped at once by "?": Black answers with a move of its
    // own and the board stays whole (perft 2 of 1.e4 Nf6, the first legal reply).
    {"no_iterations_under_xboard", "*iterativ_search 0\n",
     "xboard\nprotover 2\nnew\nsd 3\ne2e4\n?\nperft 2\nquit\n",
     {"move g8f6 ", "# perft 2: 654"}},
    {"no_iterations_at_the_console", "*iterativ_search 0\n", PLAY,
     {"iterativ_search              = off", BLACK_MOVE}},
};

class IniRun : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniRun, AnswersAndEnds) {
    const IniCase& c = GetParam();
    const vintrel_test::RunResult r =
        vintrel_test::run_engine(c.input, "", {{"vintrel.ini", c.ini}}, LIMIT_SECONDS);
    const std::string tail = r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(0, r.status) << tail;
    EXPECT_EQ("", first_missing(lines_of(r.out), c.expected)) << r.out;
    EXPECT_EQ("", first_forbidden(lines_of(r.out), NEVER)) << tail;
}

INSTANTIATE_TEST_SUITE_P(Settings, IniRun, ::testing::ValuesIn(CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
