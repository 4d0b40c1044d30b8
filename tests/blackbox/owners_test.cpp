// Sessions that cross the front end's owners: a line read ahead by a search reaches the menu
// and the loop after it; a promotion the engine writes is read back in every variant's letter;
// a position the menu loads is the one the loop then plays.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::first_missing;
using vintrel_test::lines_of;

constexpr int RUN_LIMIT_SECONDS = 120;

vintrel_test::RunResult run(const std::string& input) {
    return vintrel_test::run_engine(input, "", {}, RUN_LIMIT_SECONDS);
}

// The lines after the search's move were read ahead by the search while it thought (the
// depth-4 search looks at its input from iteration 3); the menu and then the loop read them.
TEST(QueuedInput, MenuAndLoopReadTheLinesTheSearchReadAhead) {
    const vintrel_test::RunResult r =
        run("xboard\nprotover 2\nnew\nsd 4\ngo\nhelp\n!\nping 5\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", first_missing(lines_of(r.out), {"move [a-h][1-8][a-h][1-8] ", "#  1  Quit",
                                                  "pong 5"}))
        << r.out;
}

// The same through a menu prompt: the answer to "Level" comes from the read-ahead queue.
TEST(QueuedInput, MenuPromptsReadTheQueueToo) {
    const vintrel_test::RunResult r =
        run("xboard\nprotover 2\nnew\nsd 4\ngo\nhelp\n0\n1\n7\n!\nping 6\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", first_missing(lines_of(r.out), {"move [a-h][1-8][a-h][1-8] ",
                                                  ".* 0  Level:  7 seconds pr\\. move.*",
                                                  "pong 6"}))
        << r.out;
}

// Knightmate promotes to the mann, letter m, as the engine writes it ("g7f8m"): the move is
// played and the engine answers, where a reader of q, r, b and n only stalled the game.
TEST(PromotionLetters, KnightmateMannIsReadAsWritten) {
    const vintrel_test::RunResult r =
        run("xboard\nprotover 2\nnew\nvariant knightmate\n"
            "setboard 7k/4P3/8/8/8/8/8/K7 w - - 0 1\nforce\ne7e8m\nping 1\nst 0.3\ngo\n");
    EXPECT_EQ(0, r.status);
    const std::vector<std::string> lines = lines_of(r.out);
    // The engine answers for black: its king (a knight-mover) leaves h8.
    EXPECT_EQ("", first_missing(lines, {"pong 1", "move h8[a-h][1-8] "})) << r.out;
    EXPECT_EQ("", vintrel_test::first_forbidden(lines, {"Illegal move"})) << r.out;
    EXPECT_NE(std::string::npos,
              vintrel_test::read_file(r.dir + "/gameinfo.trc").find("Opponent move: e7e8M"));
}

// The moves of the last game in the record: what follows its header.
std::string last_game_moves(const std::string& record) {
    const std::string header = "[Event \"x\"]\n";
    const size_t at = record.rfind(header);
    return at == std::string::npos ? "(no header)" : record.substr(at + header.size());
}

// Take-back cuts the record back by exactly the plies taken back, a line end after the tenth
// ply included, and the game goes on from there.
TEST(GameRecord, TakeBackCutsExactlyThePliesTakenBack) {
    const std::string ten = "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\nd2d3\nf8c5\nc2c3\nd7d6\n";
    const vintrel_test::RunResult r = run("xboard\nprotover 2\nnew\nforce\n" + ten +
                                          "remove\nh2h3\nh7h6\nundo\nundo\nremove\n"
                                          "a2a3\nquit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(" e2e4  e7e5  g1f3  b8c6  f1c4  g8f6  a2a3 ",
              last_game_moves(vintrel_test::read_file(r.dir + "/games.txt")));
}

TEST(GameRecord, TakeBackOfTheEnginesReply) {
    const vintrel_test::RunResult r =
        run("xboard\nprotover 2\nnew\nsd 2\ne2e4\nremove\nd2d4\nquit\n");
    EXPECT_EQ(0, r.status);
    const std::string moves = last_game_moves(vintrel_test::read_file(r.dir + "/games.txt"));
    EXPECT_TRUE(std::regex_match(moves, std::regex(" d2d4 [a-h][1-8][a-h][1-8]  "))) << moves;
}

// A position the menu sets up is the one the loop goes on from: "go" then plays a move of it.
struct MenuPositionCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};
void PrintTo(const MenuPositionCase& c, std::ostream* os) { *os << c.name; }

const MenuPositionCase MENU_POSITION_CASES[] = {
    // Built-in position 6: white queen a8, bishop e4, king c3 (mate in 2 by Be4-b1).
    {"built_in_then_go", "help\n3\n6\n\nX\n!\ngo\n",
     {"position loaded\\.", "move (Qa8|Be4|Kc3)[-x][a-h][1-8] "}},
    // The hidden key Z: white's bishop stands on d2, black's on e2.
    {"hidden_key_then_go", "help\nZ\n\n!\ngo\n",
     {"position loaded\\.", "move (?!Be2)[ NBRQK][a-h][1-8][-x][a-h][1-8] "}},
    // A standard FEN typed at choice E, as "setboard" takes it.
    {"typed_fen_then_go", "help\n3\nE\n6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n\nX\n!\ngo\n",
     {"position loaded\\.", "move (Rd1|Kg1|[ ][fgh]2)[-x][a-h][1-8] "}},
    // The engine's own form of the prompt's example, in one word, still.
    {"typed_own_form", "help\n3\nE\n4k3/8/8/8/8/8/8/4K2R/w\n\nX\n!\ngo\n",
     {"position loaded\\.", "move (Ke1|Rh1)[-x][a-h][1-8] "}},
};

class MenuPosition : public ::testing::TestWithParam<MenuPositionCase> {};

TEST_P(MenuPosition, GoPlaysAMoveOfIt) {
    const MenuPositionCase& c = GetParam();
    const vintrel_test::RunResult r = run(c.input);
    EXPECT_EQ(0, r.status);
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_EQ("", first_missing(lines, c.expected)) << r.out;
    EXPECT_EQ("", vintrel_test::first_forbidden(
                      lines, {"Looooooooooop", "Wrong, VINTREL", "Illegal position"}))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuPosition, ::testing::ValuesIn(MENU_POSITION_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
