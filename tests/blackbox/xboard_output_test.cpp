// Under xboard: thinking on the opponent's time ("hard"), the table's size ("memory", the
// options), mate scores, nothing from a search after its move, and no line that is not the
// protocol's unless it is marked "# ".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/session.h"

namespace {

using vintrel_test::first_missing;
using vintrel_test::lines_of;
using vintrel_test::pause_for;
using vintrel_test::run_engine;
using vintrel_test::Session;

const std::string MOVE_LINE = "move ([a-h][1-8][a-h][1-8][a-z]?|O-O|O-O-O) ?";
const std::regex THINKING("-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ .*");
// What xboard and python-chess read as the protocol's, the marked comments included.
const std::regex XBOARD_LINE(
    "(feature .+|move .+|pong [0-9]+|Illegal move.*|Error.*|offer draw|resign|tellics .*|"
    "telluser.*|tellusererror .*|stat01: .*|# .*|(1-0|0-1|1/2-1/2) \\{.*|"
    "-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ .*)");

// The last thinking line before the move, its moves as words.
std::vector<std::string> last_line_moves(const std::vector<std::string>& before) {
    std::vector<std::string> moves;
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (!std::regex_match(*it, THINKING)) continue;
        std::istringstream in(*it);
        std::string field;
        for (int i = 0; i < 4; ++i) in >> field;
        while (in >> field) moves.push_back(field);
        break;
    }
    return moves;
}

// "hard": after its move the engine thinks on the reply it expects, a ping answered at once
// and no thinking line meanwhile. When that reply comes the engine answers within the clock
// (the search goes on); "easy" stops the pondering.
TEST(XboardPonder, PredictedAndUnpredictedReplies) {
    Session s;
    s.send("new\nhard\npost\nlevel 0 1 0\ntime 6000\notim 6000\ngo\n");
    const Session::Reply first = s.wait_for(MOVE_LINE, 20);
    ASSERT_TRUE(first.found);
    std::vector<std::string> line = last_line_moves(first.before);
    ASSERT_GE(line.size(), 2u) << "the search's line names the reply it expects";
    const std::string predicted = line[1];
    pause_for(1.0);  // the engine ponders meanwhile; a ping is answered at once
    s.send("ping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 2);
    ASSERT_TRUE(pong.found);
    EXPECT_LT(pong.seconds, 0.5);
    for (const std::string& l : pong.before)
        EXPECT_FALSE(std::regex_match(l, THINKING)) << "no thinking line while pondering: " << l;

    s.send("time 5800\notim 5800\nusermove " + predicted + "\n");
    const Session::Reply hit = s.wait_for(MOVE_LINE + "|Illegal move.*", 10);
    ASSERT_TRUE(hit.found);
    EXPECT_TRUE(std::regex_match(hit.line, std::regex(MOVE_LINE))) << hit.line;
    EXPECT_LT(hit.seconds, 58.0 / 8) << "within the clock's share";

    pause_for(0.5);
    s.send("easy\nping 4\n");
    ASSERT_TRUE(s.wait_for("pong 4", 2).found);
}

// A miss while pondering: the reply that came is answered in the position it was played in
// (a second game of "hard" without "force", the reply chosen not to be the expected one).
TEST(XboardPonder, MissIsAnsweredOnTheRightBoard) {
    Session s;
    s.send("new\nhard\npost\nlevel 0 1 0\ngo\n");
    const Session::Reply first = s.wait_for(MOVE_LINE, 20);
    ASSERT_TRUE(first.found);
    const std::vector<std::string> line = last_line_moves(first.before);
    ASSERT_GE(line.size(), 2u);
    const std::string reply = line[1] == "g8f6" ? "b8c6" : "g8f6";
    pause_for(0.5);
    s.send("time 5900\notim 5900\n" + reply + "\n");
    const Session::Reply answer = s.wait_for(MOVE_LINE + "|Illegal move.*", 10);
    ASSERT_TRUE(answer.found);
    EXPECT_TRUE(std::regex_match(answer.line, std::regex(MOVE_LINE))) << answer.line;
    // The board holds the game as played: the knight that came is on its square.
    s.send("force\n" + std::string(reply == "g8f6" ? "f6g8" : "c6b8") + "\nping 5\n");
    const Session::Reply pong = s.wait_for("pong 5", 5);
    ASSERT_TRUE(pong.found);
    for (const std::string& l : pong.before) EXPECT_NE(0u, l.rfind("Illegal move", 0)) << l;
}

// "memory" and the "Hash" option set the table; the bench signature stays the built-in one.
TEST(XboardMemory, FeatureAndCommands) {
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/bench_nodes.txt");
    long long recorded = 0;
    in >> recorded;
    const vintrel_test::RunResult r =
        run_engine("xboard\nprotover 2\nmemory 64\nbench\noption Hash=2\noption Clear Hash\n"
                   "bench\nping 1\n");
    const std::string signature = "# bench: " + std::to_string(recorded) + " nodes .*";
    EXPECT_EQ("", first_missing(lines_of(r.out),
                                {"feature memory=1 debug=1",
                                 "feature option=\"Hash -spin 12 1 16384\"",
                                 "feature option=\"Clear Hash -button\"", "feature done=1",
                                 signature, signature, "pong 1"}))
        << r.out;
}

// Mate in N for the engine is 100000 + N, mated in N is -100000 - N.
TEST(XboardOutput, MateScores) {
    Session s;
    s.send("setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\npost\nsd 3\ngo\n");
    const Session::Reply mates = s.wait_for(MOVE_LINE, 10);
    ASSERT_TRUE(mates.found);
    EXPECT_EQ("", first_missing(mates.before, {"[0-9]+ 100001 [0-9]+ [0-9]+ d1d8"}));
    s.send("setboard 7k/8/6K1/8/8/8/8/R7 b - - 0 1\nsd 4\ngo\n");
    const Session::Reply mated = s.wait_for(MOVE_LINE, 10);
    ASSERT_TRUE(mated.found);
    EXPECT_EQ("", first_missing(mated.before, {"[0-9]+ -100001 [0-9]+ [0-9]+ h8g8 a1a8"}));
}

// Nothing from a search after the line that ends it: after "move" no thinking line comes
// (also not the search's last line again), and in analysis none of the old position after the
// move that ended it.
TEST(XboardOutput, NoThinkingLineAfterTheMove) {
    Session s;
    s.send("new\npost\nsd 5\ngo\n");
    ASSERT_TRUE(s.wait_for(MOVE_LINE, 20).found);
    s.send("force\nping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 5);
    ASSERT_TRUE(pong.found);
    for (const std::string& l : pong.before)
        EXPECT_FALSE(std::regex_match(l, THINKING)) << "after the move: " << l;

    s.send("new\nforce\npost\nanalyze\n");
    ASSERT_TRUE(s.wait_for("[0-9]+ .*", 10).found);
    s.wait_for("no line is this", 0.5);  // the lines of the start position are read
    s.send("e2e4\n");
    pause_for(0.5);
    s.send("exit\nping 2\n");
    const Session::Reply end = s.wait_for("pong 2", 5);
    ASSERT_TRUE(end.found);
    // Once the position after e2e4 is analysed (Black's moves), no line of the old one
    // (White's) comes any more.
    bool new_position = false;
    for (const std::string& l : end.before) {
        if (!std::regex_match(l, THINKING)) continue;
        const std::vector<std::string> moves = last_line_moves({l});
        ASSERT_FALSE(moves.empty());
        const bool black = moves[0][1] == '7' || moves[0][1] == '8';
        if (black) new_position = true;
        EXPECT_TRUE(black || !new_position) << "a White move after Black's: " << l;
    }
    EXPECT_TRUE(new_position);
}

// A whole game under the protocol as an interface plays it (a draw offer, a take-back, a
// knightmate game, an analysis): every line is the protocol's or marked, none is empty.
TEST(XboardOutput, NoUnmarkedLineInAWholeGame) {
    Session s;
    std::vector<std::string> lines;
    auto take = [&lines](const Session::Reply& r) {
        lines.insert(lines.end(), r.before.begin(), r.before.end());
        if (r.found) lines.push_back(r.line);
        return r.found;
    };
    s.send("accepted ping\nnew\nrandom\nlevel 0 0:20 0\npost\nhard\neasy\nping 1\nforce\n"
           "ping 2\ncomputer\nname Peer\nrating 2000 2000\ntime 2000\notim 2000\ngo\n");
    ASSERT_TRUE(take(s.wait_for(MOVE_LINE, 20)));
    for (const char* move : {"b8c6", "g8f6", "e7e6", "d7d6", "a7a6", "h7h6"}) {
        s.send(std::string("time 1900\notim 1900\n") + move + "\n");
        ASSERT_TRUE(take(s.wait_for(MOVE_LINE + "|Illegal move.*", 20)));
    }
    s.send("draw\nundo\nundo\nping 3\n");
    ASSERT_TRUE(take(s.wait_for("pong 3", 10)));
    s.send("result 1/2-1/2 {by agreement}\nnew\nvariant knightmate\n"
           "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nsd 3\ngo\n");
    ASSERT_TRUE(take(s.wait_for(MOVE_LINE, 20)));
    s.send("new\npost\nanalyze\n");
    pause_for(0.5);
    s.send(".\nexit\nping 4\n");
    ASSERT_TRUE(take(s.wait_for("pong 4", 10)));
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, XBOARD_LINE))
            << (line.empty() ? "(an empty line)" : line);
    EXPECT_EQ("", first_missing(lines, {"pong 1", "pong 2", MOVE_LINE, "pong 3", MOVE_LINE,
                                        "stat01: .*", "pong 4"}));
}

}  // namespace
