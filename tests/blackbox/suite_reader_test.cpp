// The menu's test-suite runner on the files users have: verdicts that name the move as the
// file writes it, files of any length, lines longer than the reader's 239 characters, and the
// end of the input in the middle of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/fixture.h"

namespace {

using vintrel_test::run_engine;

constexpr int LIMIT = 120;
// Fixed depth 3 (selective 1) keeps each search short; then the runner's file prompt.
const std::string SHALLOW = "help\n0\n4\n3\n1\n5\n";
const std::string ALL_QUIET = "0\n0\n0\n0\n0\n";  // all positions, no pause, trace, exit, info

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SuiteReader, WrongVerdictNamesTheMoveAsTheFileWritesIt) {
    const std::string file =
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd2; id \"piece\";\n"
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm g3; id \"pawn\";\n"
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd1-d3; id \"long\";\n"
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d2!\n";
    const auto r = run_engine(SHALLOW + "s.epd\n" + ALL_QUIET + "\n!\nquit\n", "",
                              {{"s.epd", file}}, LIMIT);
    EXPECT_EQ(r.status, 0);
    for (const char* verdict : {"The right move is Rd2\n", "The right move is g3\n",
                                "The right move is Rd1-d3\n",
                                "The right move is -Rd1\n"})  // the engine's own line: its squares
        EXPECT_EQ(count_of(r.out, verdict), 1u) << verdict << r.out;
    EXPECT_FALSE(contains(r.out, "The right move is -Pg2")) << r.out;
}

TEST(SuiteReader, TenThousandLineFileRunsWhole) {
    // Stalemates are judged without a search; the last line is a mate to find.
    std::string file;
    for (int i = 1; i < 10000; ++i) file += "7k/5Q2/6K1/8/8/8/8/8 b - - id \"s" + std::to_string(i) + "\";\n";
    file += "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"last\";\n";
    const auto r = run_engine(SHALLOW + "long.epd\n" + ALL_QUIET + "\n!\nquit\n", "",
                              {{"long.epd", file}}, LIMIT);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "id \"last\";")) << r.out.substr(r.out.size() - 2000);
    EXPECT_EQ(count_of(r.out, "Right move, VINTREL!"), 1u);
    // 200 rows of marks, the last ending with the solved mate.
    EXPECT_TRUE(contains(r.out, "\n" + std::string(49, '?') + "+\n\n The test lasted for "));
    EXPECT_TRUE(contains(r.out, " 1 positions solved\n 0 positions wrong solution  |  "
                                "9999 positions unsolved/without a solution"));
}

TEST(SuiteReader, LongLinesAreReadInPieces) {
    // 239 characters, then the rest of the line read and echoed as a line of its own.
    const std::string head = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"long\"; c0 \"";
    const std::string first = head + std::string(239 - head.size(), 'x');
    const std::string file = first + "yyy tail of the line\n" + "# next\n";
    const auto r = run_engine(SHALLOW + "s.epd\n" + ALL_QUIET + "\n!\nquit\n", "",
                              {{"s.epd", file}}, LIMIT);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "\n" + first + "\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "\nyyy tail of the line\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Right move, VINTREL!"));
    EXPECT_TRUE(contains(r.out, "\n+?......"));  // the tail is a line without a solution
}

TEST(SuiteReader, EndOfInputEndsTheRunPromptly) {
    // Five seconds a position, four positions, and nothing more to read after the questions:
    // the search in progress stops, the summary of what was run follows, the engine ends.
    const std::string file =
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"a\";\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bc4; id \"b\";\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm d4; id \"c\";\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Nc3; id \"d\";\n";
    const auto start = std::chrono::steady_clock::now();
    const auto r = run_engine("help\n0\n1\n5\n5\ns.epd\n" + ALL_QUIET, "", {{"s.epd", file}}, 60);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(seconds, 12.0) << r.out;  // a run to its end takes 20 s
    EXPECT_EQ(count_of(r.out, "[+ :solved]"), 1u) << r.out;
    EXPECT_FALSE(contains(r.out, "id \"b\";")) << r.out;  // nothing after the first position
}

}  // namespace
