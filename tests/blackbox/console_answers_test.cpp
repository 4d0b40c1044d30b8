// What the engine answers the person (or the script) at the console, and the protocol's
// reply to a word it does not know: piped sessions that search to their limits, moves in SAN,
// unknown words, the board with its FEN.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/fixture.h"

namespace {

using vintrel_test::first_forbidden;
using vintrel_test::first_missing;
using vintrel_test::lines_of;
using vintrel_test::run_engine;

constexpr int LIMIT = 120;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ConsoleAnswers, PipedSessionSearchesToItsDepth) {
    // The closing "quit" and the end of the pipe wait for the search of the reply.
    const auto r = run_engine("sd 6\ne2e4\nquit\n", "", {}, LIMIT);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_missing(lines_of(r.out), {" Search to depth 6", "move .*"}), "") << r.out;
    EXPECT_FALSE(contains(r.out, " Search to depth 7"));
}

TEST(ConsoleAnswers, PipedStopWordsStopAsUnderTheProtocol) {
    // "?" asks for the move now; a search of 60 seconds a move ends at once.
    const auto start = std::chrono::steady_clock::now();
    const auto r = run_engine("st 60\ngo\n?\nquit\n", "", {}, LIMIT);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(seconds, 30.0);
    EXPECT_EQ(first_missing(lines_of(r.out), {"move .*"}), "") << r.out;
}

TEST(ConsoleAnswers, SanMovesAreAccepted) {
    // force: no replies, so the board shows just the moves typed.
    const auto r = run_engine(
        "force\nNf3\nd5\ne4\ndxe4\nBc4\nexf3\nO-O\nfxg2\nd4\ngxf1=N\nboard\nquit\n", "", {},
        LIMIT);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(contains(r.out, "Unknown command")) << r.out;
    EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;
    EXPECT_TRUE(contains(r.out, "FEN: rnbqkbnr/ppp1pppp/8/8/2BP4/8/PPP2P1P/RNBQ1nK1 w kq - 0 6"))
        << r.out;
    const std::string games = vintrel_test::read_file(r.dir + "/games.txt");
    EXPECT_TRUE(contains(games, " g1f3 ")) << games;
    EXPECT_TRUE(contains(games, " g2f1N ")) << games;
}

TEST(ConsoleAnswers, UnknownWordsGetOneLine) {
    const auto r = run_engine("xyz\nNf5\nhint\ne2e5\ne2e4\nquit\n", "", {}, LIMIT);
    EXPECT_EQ(r.status, 0);
    const auto lines = lines_of(r.out);
    EXPECT_EQ(first_missing(lines, {"Unknown command or illegal move: xyz",
                                    "Unknown command or illegal move: Nf5",
                                    "Unknown command or illegal move: hint",
                                    "Illegal move: e2e5", "move .*"}),
              "")
        << r.out;
}

TEST(ConsoleAnswers, BoardShowsCoordinatesSideAndFen) {
    for (const char* word : {"board", "d"}) {
        const auto r = run_engine(std::string("force\ne2e4\n") + word + "\nquit\n", "", {}, LIMIT);
        EXPECT_EQ(first_missing(lines_of(r.out),
                                {"  \\+-----------------\\+", "8 \\| r n b q k b n r \\|",
                                 "4 \\| \\. \\. \\. \\. P \\. \\. \\. \\|",
                                 "1 \\| R N B Q K B N R \\|", "  \\+-----------------\\+",
                                 "    a b c d e f g h", "Black to move",
                                 "FEN: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"}),
                  "")
            << word << r.out;
    }
}

// Under the protocol: the error the protocol defines for a word that is no command, nothing
// for the words the interfaces send that have nothing to do here, the board as comments.
TEST(ProtocolAnswers, UnknownCommandErrorAndQuietKnownWords) {
    const auto r = run_engine(
        "xboard\nprotover 2\naccepted done\nrejected reuse\nname Fairy-Max\nrandom\ncomputer\n"
        "rating 2000 2100\nping 7\nxyz\nboard\nquit\n",
        "", {}, LIMIT);
    EXPECT_EQ(r.status, 0);
    const auto lines = lines_of(r.out);
    EXPECT_EQ(first_missing(lines, {"feature done=1", "pong 7", "Error \\(unknown command\\): xyz",
                                    "# FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}),
              "")
        << r.out;
    EXPECT_EQ(first_forbidden(lines, {"Error.*(accepted|rejected|name|random|computer|rating|ping)",
                                      "Unknown command", "^8 \\|"}),
              "")
        << r.out;
}

}  // namespace
