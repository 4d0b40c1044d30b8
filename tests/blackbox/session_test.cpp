// The engine under the protocol as a client drives it: lines sent with pauses between them,
// replies read with the time they came. Clock limits, thinking lines, resignation, take-back,
// analysis and which input stops a search.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "support/session.h"

namespace {

using vintrel_test::Clock;
using vintrel_test::pause_for;
using vintrel_test::seconds_since;
using vintrel_test::Session;

// Sends the set-up, lets the engine take it in, then "go": reply times count from the "go".
void go_after(Session& s, const std::string& setup) {
    s.send(setup);
    pause_for(0.2);
    s.send("go\n");
}

const std::string MOVE_LINE = "move [a-h][1-8][a-h][1-8][qrbn]? ?";
// A thinking line: four numbers, then moves in coordinate notation and nothing else.
const std::string THINKING = "-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ([a-h][1-8][a-h][1-8][qrbn]?)( [a-h][1-8][a-h][1-8][qrbn]?)*";

std::vector<std::string> thinking_lines(const std::vector<std::string>& lines) {
    const std::regex re(THINKING);
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (std::regex_match(line, re)) found.push_back(line);
    return found;
}

// The moves of a thinking line, after its four numbers.
std::string moves_of(const std::string& thinking) {
    std::istringstream in(thinking);
    std::string word, moves;
    for (int i = 0; i < 4; ++i) in >> word;
    while (in >> word) moves += word + "\n";
    return moves;
}

// The legality check: the engine's own move list accepts every move in force mode.
void expect_legal_line(const std::string& setup, const std::string& moves) {
    const vintrel_test::RunResult r =
        vintrel_test::run_engine("xboard\nprotover 2\n" + setup + "force\n" + moves + "ping 1\n");
    EXPECT_EQ(std::string::npos, r.out.find("Illegal move")) << setup << moves;
    EXPECT_NE(std::string::npos, r.out.find("pong 1"));
}

int depth_of(const std::string& thinking) { return atoi(thinking.c_str()); }

const char* const TACTICAL = "setboard 2k5/pppr4/4R3/4Q3/2pp2q1/8/PPP2PPP/6K1 w - - 0 1\n";
const char* const MIDDLEGAME =
    "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9\n";

// "st 1" on a position whose search once ran for eight seconds: the move comes in time, and
// most of the second is used.
TEST(SessionClock, TimePerMoveKept) {
    Session s;
    go_after(s, std::string(TACTICAL) + "st 1\n");
    const Session::Reply move = s.wait_for(MOVE_LINE, 10);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 1.0);
    EXPECT_GT(move.seconds, 0.5) << "a fixed time per move is not cut to half";
}

// 2 s + 0.1 s on the clock: a move takes at most an eighth of what is left.
TEST(SessionClock, GameClockShareKept) {
    Session s;
    go_after(s, std::string(MIDDLEGAME) + "level 0 0:02 0.1\ntime 200\notim 200\n");
    const Session::Reply move = s.wait_for(MOVE_LINE, 10);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 0.25 + 0.05);
}

// Under the protocol each thinking line is the four numbers and legal moves, ended at once.
TEST(SessionThinking, LinesHoldLegalMovesOnly) {
    Session s;
    go_after(s, std::string("post\n") + MIDDLEGAME + "st 1\n");
    const Session::Reply move = s.wait_for(MOVE_LINE, 10);
    ASSERT_TRUE(move.found);
    s.send("ping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 10);
    std::vector<std::string> all = move.before;
    all.insert(all.end(), pong.before.begin(), pong.before.end());
    const std::vector<std::string> lines = thinking_lines(all);
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : all) {
        // A line that starts with a number is a thinking line, in full.
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            EXPECT_TRUE(std::regex_match(line, std::regex(THINKING))) << line;
        }
    }
    for (const std::string& line : lines) expect_legal_line(MIDDLEGAME, moves_of(line));
    EXPECT_GE(depth_of(lines.back()), 4) << lines.back();
}

// The line is shown as it comes, not when the next output starts.
TEST(SessionThinking, LineEndsAtOnce) {
    Session s;
    go_after(s, std::string("post\n") + MIDDLEGAME + "sd 30\n");
    const Session::Reply first = s.wait_for(THINKING, 10);
    EXPECT_TRUE(first.found);
    s.send("?\n");
    EXPECT_TRUE(s.wait_for(MOVE_LINE, 10).found);
}

struct ResignCase {
    const char* name;
    bool protocol;
    const char* last_line;  // "Vintrel resigns" (marked under the protocol) and the line after
};
void PrintTo(const ResignCase& c, std::ostream* os) { *os << c.name; }

const ResignCase RESIGN_CASES[] = {
    {"protocol", true, "# Vintrel resigns\nresign"},
    {"console", false, "Vintrel resigns\ncomputer resigns"},
};

class Resignation : public ::testing::TestWithParam<ResignCase> {};

// A lone black king against queen and rook: the third lost move in a row resigns. White
// shuffles its rook, which the king cannot reach.
TEST_P(Resignation, ThirdLostMove) {
    const ResignCase& c = GetParam();
    const std::string input = std::string(c.protocol ? "xboard\nprotover 2\n" : "") +
                              "setboard k7/8/8/8/3R4/8/7Q/7K b - - 0 1\nsd 3\ngo\n"
                              "d4e4\ne4f4\nping 1\n";
    const vintrel_test::RunResult r = vintrel_test::run_engine(input);
    const std::string resigns = std::string("\n") + c.last_line + "\n";
    EXPECT_NE(std::string::npos, r.out.find(resigns)) << r.out;
    if (c.protocol) {
        EXPECT_EQ(std::string::npos, r.out.find("computer resigns"));
    }
}

INSTANTIATE_TEST_SUITE_P(Session, Resignation, ::testing::ValuesIn(RESIGN_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// "undo" and "remove" restore the position, the side to move and the game record.
TEST(SessionTakeBack, UndoThenTheOldMoveAgain) {
    const vintrel_test::RunResult r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nforce\ne2e4\ne7e5\nundo\ne7e5\ng1f3\nb8c6\nremove\ng1f3\n"
        "b8c6\nping 1\n");
    EXPECT_EQ(std::string::npos, r.out.find("Illegal move")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("pong 1"));
    const std::string record = vintrel_test::read_file(r.dir + "/games.txt");
    EXPECT_NE(std::string::npos, record.find(" e2e4  e7e5  g1f3  b8c6 \n")) << record;
}

TEST(SessionTakeBack, NoMoreThanWasPlayed) {
    const vintrel_test::RunResult r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nforce\ne2e4\nundo\nundo\nremove\ne2e4\ne7e5\nping 1\n");
    EXPECT_EQ(std::string::npos, r.out.find("Illegal move")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Error")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("pong 1"));
}

TEST(SessionTakeBack, RepetitionHistoryFollows) {
    // The knights out and back twice bring the start position a third time: a draw, though a
    // move was taken back and played again on the way (a history that kept the move taken
    // back would hold the start position twice in a row and miss the third time).
    const vintrel_test::RunResult r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nforce\ng1f3\ng8f6\nf3g1\nf6g8\nundo\nf6g8\n"
        "g1f3\ng8f6\nf3g1\nf6g8\nping 1\n");
    EXPECT_NE(std::string::npos, r.out.find("draw by 3 x repeat")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Illegal move")) << r.out;
}

TEST(SessionTakeBack, EngineMoveTakenBack) {
    Session s;
    s.send("new\nsd 3\ne2e4\n");
    ASSERT_TRUE(s.wait_for(MOVE_LINE, 20).found);
    s.send("remove\nd2d4\n");
    const Session::Reply reply = s.wait_for(MOVE_LINE + "|Illegal move.*", 20);
    ASSERT_TRUE(reply.found);
    EXPECT_TRUE(std::regex_match(reply.line, std::regex(MOVE_LINE))) << reply.line;
}

const std::string THREE_MOVES = "e2e4\ne7e5\ng1f3\n";

// "analyze" takes the position on the board, and a move sent meanwhile moves it on.
TEST(SessionAnalysis, FollowsTheGame) {
    Session s;
    s.send("new\nforce\n" + THREE_MOVES + "post\nanalyze\n");
    const Session::Reply first = s.wait_for(THINKING, 10);
    ASSERT_TRUE(first.found);
    pause_for(0.5);
    s.send("b8c6\n");
    pause_for(0.5);
    s.send(".\n");
    const Session::Reply stat = s.wait_for("stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+ [a-h1-8qrbn]*", 10);
    EXPECT_TRUE(stat.found);
    s.send("exit\nping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 10);
    ASSERT_TRUE(pong.found);

    std::vector<std::string> all = first.before;
    all.push_back(first.line);
    all.insert(all.end(), stat.before.begin(), stat.before.end());
    all.insert(all.end(), pong.before.begin(), pong.before.end());
    // Black's lines come first, then White's after b8c6; each is legal from its position.
    bool after_move = false;
    int black_lines = 0, white_lines = 0;
    for (const std::string& line : thinking_lines(all)) {
        const std::string moves = moves_of(line);
        const bool black = moves[1] == '7' || moves[1] == '8' || moves[1] == '6' ||
                           moves[1] == '5';
        if (!black) after_move = true;
        (after_move ? white_lines : black_lines) += 1;
        expect_legal_line("new\n", THREE_MOVES + (after_move ? "b8c6\n" : "") + moves);
    }
    EXPECT_GE(black_lines, 1);
    EXPECT_GE(white_lines, 1);
    for (const std::string& line : all) EXPECT_EQ(std::string::npos, line.find("Error")) << line;

    // "exit" leaves the board as analysis had it: White's move now, in force mode.
    s.send("f1b5\nping 2\n");
    const Session::Reply pong2 = s.wait_for("pong 2", 10);
    ASSERT_TRUE(pong2.found);
    for (const std::string& line : pong2.before)
        EXPECT_EQ(std::string::npos, line.find("Illegal move")) << line;
}

// A time per move left from the game does not time the analysis.
TEST(SessionAnalysis, UntimedAfterATimedMove) {
    Session s;
    s.send("new\nst 0.3\nforce\n" + THREE_MOVES + "post\nanalyze\n");
    ASSERT_TRUE(s.wait_for(THINKING, 10).found);
    pause_for(1.5);
    s.send("exit\nping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 10);
    ASSERT_TRUE(pong.found);
    int longest = 0;
    for (const std::string& line : thinking_lines(pong.before)) {
        std::istringstream in(line);
        int depth = 0, score = 0, time = 0;
        in >> depth >> score >> time;
        if (time > longest) longest = time;
    }
    EXPECT_GT(longest, 50) << "thinking lines well past the 0.3 s of the level";
}

// "undo" during analysis goes back, and the analysis goes on from there.
TEST(SessionAnalysis, UndoDuringAnalysis) {
    Session s;
    s.send("new\nforce\n" + THREE_MOVES + "post\nanalyze\n");
    ASSERT_TRUE(s.wait_for(THINKING, 10).found);
    pause_for(0.3);
    s.send("undo\n");
    pause_for(0.5);
    s.send("exit\nping 1\n");
    const Session::Reply pong = s.wait_for("pong 1", 10);
    ASSERT_TRUE(pong.found);
    std::vector<std::string> lines = thinking_lines(pong.before);
    ASSERT_FALSE(lines.empty());
    // The last lines are White's, from the position after e2e4 e7e5.
    expect_legal_line("new\n", std::string("e2e4\ne7e5\n") + moves_of(lines.back()));
}

// The last thinking line before the move of an "sd 6" search; with input sent while it thinks.
std::string summary_after_move(const std::string& during_search) {
    Session s;
    go_after(s, std::string("post\n") + MIDDLEGAME + "sd 6\n");
    const Session::Reply first = s.wait_for(THINKING, 10);
    EXPECT_TRUE(first.found);
    if (!during_search.empty()) s.send(during_search);
    const Session::Reply move = s.wait_for(MOVE_LINE + "|pong 3", 60);
    EXPECT_TRUE(move.found);
    EXPECT_TRUE(std::regex_match(move.line, std::regex(MOVE_LINE))) << "pong comes after the move";
    std::vector<std::string> lines = thinking_lines(move.before);
    if (lines.empty()) lines.push_back(first.line);
    if (!during_search.empty()) {
        EXPECT_TRUE(s.wait_for("pong 3", 10).found);
    }
    return lines.back();
}

// A draw offer, a ping and the clocks wait for the move: the search is the same, node for
// node, as one left alone.
TEST(SessionInput, DrawDoesNotCutTheSearchShort) {
    const std::string alone = summary_after_move("");
    const std::string offered = summary_after_move("draw\nping 3\ntime 1000\notim 1000\n");
    std::istringstream a(alone), o(offered);
    std::string ad, as, at, an, od, os, ot, on;
    a >> ad >> as >> at >> an;
    o >> od >> os >> ot >> on;
    EXPECT_EQ(ad, od);
    EXPECT_EQ(an, on) << alone << "\n" << offered;
}

TEST(SessionInput, QuestionMarkMovesNow) {
    Session s;
    go_after(s, std::string("post\n") + MIDDLEGAME + "sd 40\n");
    ASSERT_TRUE(s.wait_for(THINKING, 10).found);
    pause_for(0.5);
    s.send("?\n");
    const Session::Reply move = s.wait_for(MOVE_LINE, 5);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 1.0);
}

// The table lives on from move to move of a game. White's side of a fixed-depth game against
// set replies: the moves, and the nodes of the eighth search, which meets table entries whose
// node found no best move of its own (they keep an earlier occupant's move, a knight's step
// along a clear line here, and their scores must still count).
TEST(SessionTable, KeptFromMoveToMove) {
    struct Turn {
        const char *reply, *move;
    };
    const Turn turns[] = {{nullptr, "g1f3"}, {"b8c6", "d3d4"}, {"e5e4", "f3g5"},
                          {"d6d5", "f1b5"},  {"c8d7", "c2c4"}, {"c6b4", "b5d7"},
                          {"d8d7", "c4d5"},  {"c5d4", "e1g1"}};
    Session s;
    s.send("new\npost\nsd 6\nforce\ne2e3\nd7d6\nb2b3\nc7c5\nh2h4\nb7b6\nd2d3\ne7e5\n");
    pause_for(0.2);
    std::string nodes;
    for (const Turn& t : turns) {
        s.send(t.reply ? std::string(t.reply) + "\n" : std::string("go\n"));
        const Session::Reply move = s.wait_for(MOVE_LINE, 60);
        ASSERT_TRUE(move.found) << t.move;
        ASSERT_EQ(move.line.substr(5, 4), t.move);
        // The search's summary follows its move.
        const Session::Reply summary = s.wait_for("# info depth 6 .*", 10);
        ASSERT_TRUE(summary.found) << t.move;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(summary.line, m, std::regex(" nodes ([0-9]+)"))) << summary.line;
        nodes = m[1];
    }
    EXPECT_EQ(nodes, "374484");
}

class DroppedMove : public ::testing::TestWithParam<const char*> {};

// "force", "result", "new" and the like stop the search and drop its move: the engine's board
// and the interface's stay alike.
TEST_P(DroppedMove, NoMoveAfterTheStop) {
    Session s;
    go_after(s, std::string(MIDDLEGAME) + "sd 40\n");
    pause_for(0.5);
    s.send(std::string(GetParam()) + "\nping 4\n");
    const Session::Reply pong = s.wait_for("pong 4", 5);
    ASSERT_TRUE(pong.found);
    for (const std::string& line : pong.before)
        EXPECT_FALSE(std::regex_match(line, std::regex(MOVE_LINE))) << line;
    // White's move still, on the board the search had (or the new one).
    s.send("force\na2a3\nping 5\n");
    const Session::Reply pong5 = s.wait_for("pong 5", 5);
    ASSERT_TRUE(pong5.found);
    for (const std::string& line : pong5.before)
        EXPECT_EQ(std::string::npos, line.find("Illegal move")) << line;
}

INSTANTIATE_TEST_SUITE_P(SessionInput, DroppedMove,
                         ::testing::Values("force", "result 1-0 {White wins}", "new",
                                           "setboard 4k3/8/8/8/8/8/P7/4K3 w - - 0 1"),
                         [](const auto& tc) {
                             std::string name = tc.param;
                             return name.substr(0, name.find(' '));
                         });

}  // namespace
