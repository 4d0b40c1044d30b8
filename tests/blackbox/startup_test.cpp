// The built engine at start-up and at the end of its input.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"

namespace {

using vintrel_test::run_engine;

// Runs the built engine on scripted console input and checks its exit status, its printed text and
// the game record it leaves in its run directory. The checks look for substrings, so neither the
// order of the lines nor extra output matters.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Startup, BannerTablesAndRecordOnEmptyInput) {
    const auto r = run_engine("");
    EXPECT_EQ(r.status, 0);
    // The sizes are tied together: 12582912 is 524288 x 24, 25165824 is twice that, and 524287 is
    // 524288 - 1.
    for (const char* line :
         {"No vintrel.ini file found - setting internal default values.",
          "hash_maxindex*sizeof(hash) = 12582912 bytes", "allocated 25165824 bytes for hashtables",
          " hash_maxindex=      524287 ", "End of check-hashtables", "running PC-speedtest...",
          "PC-timetest:", "PC-speedfactor: ", "Welcome to V I N T R E L", "         version ",
          "V I N T R E L plays chess & variants of chess", "type help for menu or",
          "type exit or quit to terminate"})
        EXPECT_TRUE(contains(r.out, line)) << line;
    EXPECT_FALSE(contains(r.out, "Error hash"));
    const std::string games = vintrel_test::read_file(r.dir + "/games.txt");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(games.rfind("\n\n\n[Event \"x\"]\n", 0), 0u) << games;
    EXPECT_TRUE(contains(games, "time: white:  0.00 black:  0.00"));
}

TEST(Startup, QuitEndsWithStatusZero) {
    const auto r = run_engine("quit\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Startup, PerftAtTheConsole) {
    // The first perft gives no position and counts from the initial one; the second carries its
    // own FEN, whose castling rights make e1g1 a root move.
    const auto r = run_engine("perft 3\nperft 2 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\nquit\n");
    EXPECT_TRUE(contains(r.out, "perft 3: 8902")) << r.out;
    EXPECT_TRUE(contains(r.out, "e2e4: 600"));
    EXPECT_TRUE(contains(r.out, "perft 2: 2039"));
    EXPECT_TRUE(contains(r.out, "e1g1: 43"));
}

}  // namespace
