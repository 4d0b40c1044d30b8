// The engine under UCI as a client drives it: the handshake and options, positions and the
// limits of "go", stop and ponderhit, Chess960 castling, the variants through perft, and the
// thinking lines, every one of them legal on its board.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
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

const std::string BESTMOVE = "bestmove [a-h][1-8][a-h][1-8][a-z]?( ponder [a-h][1-8][a-h][1-8][a-z]?)?";
// Every line the engine may send under UCI.
const std::regex UCI_LINE(
    "(id (name|author) .+|option name .+|uciok|readyok|bestmove .+|"
    "info (depth|string) .+)");
const std::string MIDDLEGAME =
    "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\n";

// The lines after "uci" that are not UCI (the banner before it is the console's).
std::string first_non_uci_line(const std::vector<std::string>& lines) {
    bool started = false;
    for (const std::string& line : lines) {
        if (!started) {
            started = line.rfind("id name", 0) == 0;
            if (!started) continue;
        }
        if (!std::regex_match(line, UCI_LINE)) return line.empty() ? "(an empty line)" : line;
    }
    return started ? "" : "(no handshake)";
}

TEST(UciHandshake, IdentityOptionsAndNothingElse) {
    const vintrel_test::RunResult r = run_engine("uci\nisready\nquit\n");
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_EQ("", first_missing(lines, {"id name Vintrel 1\\.0", "id author .+",
                                        "option name Hash type spin default 12 min 1 max 16384",
                                        "option name Clear Hash type button",
                                        "option name Ponder type check default false",
                                        "option name Move Overhead type spin default 10 min 0 max 5000",
                                        "option name UCI_Chess960 type check default false",
                                        "option name UCI_Variant type combo default chess var chess "
                                        "var fischerandom var knightmate var shatranj .*",
                                        "uciok", "readyok"}))
        << r.out;
    EXPECT_EQ("", first_non_uci_line(lines)) << r.out;
}

// Unknown words and tokens are ignored; "stop" and "ponderhit" without a search say nothing;
// "bestmove" only ever answers a "go".
TEST(UciHandshake, UnknownWordsAreIgnored) {
    const vintrel_test::RunResult r =
        run_engine("uci\nfoo bar\njoho isready\nstop\nponderhit\nsetoption name Nonsense value 3\n"
                   "position startpos moves e2e4 e7e5 xyz\nisready\nquit\n");
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_EQ("", first_missing(lines, {"uciok", "readyok", "info string illegal move xyz.*",
                                        "readyok"}))
        << r.out;
    EXPECT_EQ("", first_non_uci_line(lines)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("bestmove")) << r.out;
}

// A "position" with moves, then a fixed depth: the move is legal in the position reached
// (the engine's own reader takes it back in), repetitions counted from the moves.
TEST(UciSearch, PositionWithMovesThenDepth) {
    Session s(Session::Handshake::uci);
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5\ngo depth 4\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 10);
    ASSERT_TRUE(move.found);
    EXPECT_EQ("", first_missing(move.before, {"info depth 4 .*"}));
    std::vector<std::string> lines = {"id name Vintrel"};
    lines.insert(lines.end(), move.before.begin(), move.before.end());
    EXPECT_EQ("", first_non_uci_line(lines));
    // The move is legal where it was found.
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 " + move.line.substr(9, 4) +
           "\nisready\n");
    const Session::Reply ready = s.wait_for("readyok", 5);
    ASSERT_TRUE(ready.found);
    EXPECT_TRUE(ready.before.empty()) << ready.before.front();
}

// A queen down, White can repeat the position a third time with e1f3: the history rebuilt
// from the moves makes that a draw, which the search prefers to the lost game.
TEST(UciSearch, RepetitionsCountFromTheMoves) {
    const vintrel_test::RunResult r = run_engine(
        "uci\nposition fen 7k/8/8/8/8/5N2/q7/6K1 w - - 0 1 moves f3e1 h8g8 e1f3 g8h8 f3e1 h8g8 "
        "e1f3 g8h8 f3e1 h8g8\ngo depth 5\n");
    EXPECT_EQ("", first_missing(lines_of(r.out), {"bestmove e1f3.*"})) << r.out;
}

TEST(UciSearch, MoveTimeIsKept) {
    Session s(Session::Handshake::uci);
    s.send(MIDDLEGAME + "go movetime 500\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 10);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 0.5 + 0.15);  // the overhead and a pipe's delay
    EXPECT_GT(move.seconds, 0.1);
}

// 2 s on the clock: never more than an eighth of it.
TEST(UciSearch, ClockShareIsKept) {
    Session s(Session::Handshake::uci);
    s.send(MIDDLEGAME + "go wtime 2000 btime 2000\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 10);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 2.0 / 8 + 0.15);
}

// "isready" is answered during a search; "stop" ends it with a move.
TEST(UciSearch, IsreadyDuringSearchThenStop) {
    Session s(Session::Handshake::uci);
    s.send(MIDDLEGAME + "go infinite\n");
    ASSERT_TRUE(s.wait_for("info depth 4 .*", 10).found);
    s.send("isready\n");
    const Session::Reply ready = s.wait_for("readyok|bestmove.*", 2);
    ASSERT_TRUE(ready.found);
    EXPECT_EQ("readyok", ready.line);
    EXPECT_LT(ready.seconds, 0.5);
    pause_for(0.3);
    s.send("stop\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 2);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 0.5);
}

// "go infinite searchmoves" (python-chess's analysis of chosen root moves) searches those only.
TEST(UciSearch, InfiniteWithSearchmoves) {
    Session s(Session::Handshake::uci);
    s.send(MIDDLEGAME + "go infinite searchmoves a2a3 h2h3\n");
    ASSERT_TRUE(s.wait_for("info depth 4 .*", 10).found);
    s.send("stop\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 2);
    ASSERT_TRUE(move.found);
    EXPECT_TRUE(move.line.rfind("bestmove a2a3", 0) == 0 || move.line.rfind("bestmove h2h3", 0) == 0)
        << move.line;
}

// An infinite search that ends by itself (a mate) still waits for "stop".
TEST(UciSearch, InfiniteWaitsForStop) {
    Session s(Session::Handshake::uci);
    s.send("position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1\ngo infinite\n");
    EXPECT_TRUE(s.wait_for("info .*score mate 1 .*", 10).found);
    EXPECT_FALSE(s.wait_for("bestmove.*", 1).found) << "no move before \"stop\"";
    s.send("stop\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 2);
    ASSERT_TRUE(move.found);
    EXPECT_EQ("bestmove a1a8", move.line);
}

// "go ponder": no clock runs and no move comes until "ponderhit"; then the move comes within
// the budget of the clock given, counted from the ponderhit.
TEST(UciPonder, PonderhitStartsTheClock) {
    Session s(Session::Handshake::uci);
    s.send("setoption name Ponder value true\n" + MIDDLEGAME +
           "go ponder wtime 3000 btime 3000 winc 0 binc 0\n");
    EXPECT_FALSE(s.wait_for("bestmove.*", 1.0).found) << "a ponder search waits";
    s.send("ponderhit\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 5);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 3.0 / 8 + 0.15);
}

TEST(UciPonder, StopAnswersWithAMove) {
    Session s(Session::Handshake::uci);
    s.send(MIDDLEGAME + "go ponder wtime 3000 btime 3000\n");
    pause_for(0.5);
    s.send("stop\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 2);
    ASSERT_TRUE(move.found);
    EXPECT_LT(move.seconds, 0.5);
    // The next search answers as usual.
    s.send(MIDDLEGAME + "go depth 3\n");
    EXPECT_TRUE(s.wait_for(BESTMOVE, 5).found);
}

// A ponder search that ended by itself answers "ponderhit" at once.
TEST(UciPonder, FinishedPonderSearchAnswersThePonderhit) {
    Session s(Session::Handshake::uci);
    s.send("position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1\ngo ponder wtime 60000 btime 60000\n");
    EXPECT_FALSE(s.wait_for("bestmove.*", 1.0).found);
    s.send("ponderhit\n");
    const Session::Reply move = s.wait_for(BESTMOVE, 2);
    ASSERT_TRUE(move.found);
    EXPECT_EQ("bestmove a1a8", move.line);
    EXPECT_LT(move.seconds, 0.3);
}

// The table's size does not change the bench signature, which is the built-in table's.
TEST(UciOptions, HashThenBenchKeepsTheSignature) {
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/bench_nodes.txt");
    long long recorded = 0;
    in >> recorded;
    const vintrel_test::RunResult r = run_engine(
        "uci\nsetoption name Hash value 64\nbench\nsetoption name Hash value 1\nbench\n"
        "setoption name Hash value 0\nsetoption name Clear Hash\nisready\nquit\n");
    const std::string signature = "bench: " + std::to_string(recorded) + " nodes .*";
    EXPECT_EQ("", first_missing(lines_of(r.out), {signature, signature,
                                                  "info string Hash must be 1 to 16384 MB.*",
                                                  "readyok"}))
        << r.out;
}

// With UCI_Chess960 castling is the king taking its own rook, out (perft's list) and in.
TEST(UciChess960, CastlingOutAndIn) {
    const vintrel_test::RunResult r = run_engine(
        "uci\nsetoption name UCI_Chess960 value true\nucinewgame\n"
        "position fen 4k3/8/8/8/8/8/6PP/4K2R w K - 0 1\ngo perft 1\n"
        "position fen 4k3/8/8/8/8/8/6PP/4K2R w K - 0 1 moves e1h1\ngo perft 2\n"
        "position fen rk2r3/8/8/8/8/8/8/RK2R3 w EAea - 0 1 moves b1a1\ngo perft 2\n"
        "setoption name UCI_Chess960 value false\nucinewgame\n"
        "position fen 4k3/8/8/8/8/8/6PP/4K2R w K - 0 1\ngo perft 1\n"
        "position fen 4k3/8/8/8/8/8/6PP/4K2R w K - 0 1 moves e1g1\ngo perft 2\nquit\n");
    // The counts after the castling are python-chess's for the position it leads to.
    EXPECT_EQ("", first_missing(lines_of(r.out), {"e1h1: 1", "perft 1: 12", "perft 2: 54",
                                                  "perft 2: 423", "e1g1: 1", "perft 1: 12",
                                                  "perft 2: 54"}))
        << r.out;
}

// The bestmove of a Chess960 castling is written as the king takes the rook (searchmoves reads
// it so too).
TEST(UciChess960, BestmoveCastles) {
    const vintrel_test::RunResult r = run_engine(
        "uci\nsetoption name UCI_Chess960 value true\nucinewgame\n"
        "position fen 4k3/8/8/8/8/8/6PP/4K2R w K - 0 1\ngo depth 3 searchmoves e1h1\n");
    EXPECT_EQ("", first_missing(lines_of(r.out), {"info depth .* pv e1h1.*", "bestmove e1h1.*"}))
        << r.out;
}

// UCI_Variant: each variant gives the reference perft counts through position and go perft.
TEST(UciVariant, ReferencePerftCounts) {
    const struct {
        const char* reference;  // the name in the reference file
        const char* option;     // the UCI_Variant value
    } VARIANTS[] = {
        {"chess", "chess"},           {"nightrider", "nightrider"},
        {"chancellor", "vintrel-chancellor"}, {"archbishop", "archbishop"},
        {"knight+wazir", "knightwazir"}, {"knight+ferz", "knightferz"},
        {"knight+(2,0)", "knightvintrel"}, {"knight+alfil", "knightalfil"},
        {"gridchess", "gridchess"},   {"knightmate", "knightmate"},
        {"shatranj", "shatranj"},     {"nocastle", "nocastle"},
        {"fischerandom", "fischerandom"}, {"wildcastle", "wildcastle"},
        {"chess", "extinct"},         {"chess", "rooksquare"},
    };
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/perft.txt");
    std::vector<std::vector<std::string>> reference;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '|');) f.push_back(field);
        if (f.size() == 4 && std::stoll(f[3]) <= 200000) reference.push_back(f);
    }
    for (const auto& v : VARIANTS) {
        std::string input = std::string("uci\nsetoption name UCI_Variant value ") + v.option +
                            "\nucinewgame\n";
        std::vector<std::string> expected;
        int taken = 0;
        for (const auto& f : reference) {
            if (f[0] != v.reference || taken == 3) continue;
            ++taken;
            input += "position fen " + f[1] + "\ngo perft " + f[2] + "\n";
            expected.push_back("perft " + f[2] + ": " + f[3]);
        }
        ASSERT_GT(taken, 0) << v.reference;
        const vintrel_test::RunResult r = run_engine(input + "quit\n");
        EXPECT_EQ("", first_missing(lines_of(r.out), expected)) << v.option << "\n" << r.out;
    }
}

// The moves of every pv the engine sends, played after the position they start from, are
// legal: the engine's own reader refuses none of them.
TEST(UciSearch, EveryPvIsLegal) {
    const char* const POSITIONS[] = {
        "startpos moves e2e4 c7c5 g1f3 d7d6",
        "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    };
    for (const char* position : POSITIONS) {
        const vintrel_test::RunResult r =
            run_engine(std::string("uci\nposition ") + position + "\ngo depth 6\n");
        std::string replay = "uci\n";
        int lines = 0;
        for (const std::string& line : lines_of(r.out)) {
            const size_t pv = line.find(" pv ");
            if (line.rfind("info depth", 0) != 0 || pv == std::string::npos) continue;
            const std::string moves = line.substr(pv + 4);
            const bool has_moves = std::string(position).find(" moves ") != std::string::npos;
            replay += std::string("position ") + position + (has_moves ? " " : " moves ") +
                      moves + "\n";
            ++lines;
        }
        ASSERT_GT(lines, 0) << position << "\n" << r.out;
        const vintrel_test::RunResult check = run_engine(replay + "isready\nquit\n");
        EXPECT_EQ(std::string::npos, check.out.find("illegal move")) << position << "\n"
                                                                       << check.out;
    }
}

// Mate scores in moves, negative when the engine is mated.
TEST(UciSearch, MateScores) {
    Session s(Session::Handshake::uci);
    s.send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 3\n");
    const Session::Reply mates = s.wait_for(BESTMOVE, 10);
    ASSERT_TRUE(mates.found);
    EXPECT_EQ("bestmove d1d8", mates.line);
    EXPECT_EQ("", first_missing(mates.before, {"info .*score mate 1 .*pv d1d8"}));
    s.send("position fen 7k/8/6K1/8/8/8/8/R7 b - - 0 1\ngo depth 4\n");
    const Session::Reply mated = s.wait_for(BESTMOVE, 10);
    ASSERT_TRUE(mated.found);
    EXPECT_EQ("bestmove h8g8", mated.line.substr(0, 13));
    EXPECT_EQ("", first_missing(mated.before, {"info .*score mate -1 .*pv h8g8 a1a8"}));
}

}  // namespace
