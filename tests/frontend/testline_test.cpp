// Lines of a test file: comments, the end mark, the engine's own position lines and EPD lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/suites/testrunner.h"

namespace {

using namespace vintrel;

// Only the kind counts for comment, end-mark and position rows; their remaining fields are fillers
// that the test never compares.
struct LineCase {
    const char* name;
    const char* line;
    LineKind kind;
    const char* fen;  // EPD only
    // Moves stand in the order the line gives them, since the test compares them index by index.
    std::vector<std::string> bm, am;
    const char* id;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The expected fen is the first four fields plus a half-move clock if the line has one: "- - 3 40"
// keeps the 3 and drops the 40, and "hmvc 7" puts 7 in that same place. A last operation may lack
// its semicolon, as the hmvc row shows.
const LineCase LINE_CASES[] = {
    {"comment", "# Win at Chess", LineKind::comment, "", {}, {}, ""},
    {"end_mark", "#x and the rest", LineKind::end_of_suite, "", {}, {}, ""},
    {"blank_line", "  \t", LineKind::comment, "", {}, {}, ""},
    {"empty_line", "", LineKind::comment, "", {}, {}, ""},
    {"own_format", "Q7/8/8/8/4B3/2K5/b7/k7/w  Be4-b1!", LineKind::position, "", {}, {}, ""},
    {"own_format_blank_side", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w Rd1-d8!", LineKind::position, "",
     {}, {}, ""},
    {"own_format_no_solution", "8/8/8/8/8/8/8/K1k5 w", LineKind::position, "", {}, {}, ""},
    {"epd_bm_and_id",
     "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";",
     LineKind::epd, "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", {"Qg6"}, {},
     "WAC.001"},
    {"epd_several_bm", "8/8/8/8/8/8/8/K1k5 w - - bm Ka2 Kb1+ Kb2;", LineKind::epd,
     "8/8/8/8/8/8/8/K1k5 w - -", {"Ka2", "Kb1+", "Kb2"}, {}, ""},
    {"epd_am_and_others", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - am O-O-O; c0 \"a; b\"; acd 12;",
     LineKind::epd, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", {}, {"O-O-O"}, ""},
    {"epd_fen_counters", "8/P7/8/8/8/8/8/K1k5 w - - 3 40 bm a8=Q;", LineKind::epd,
     "8/P7/8/8/8/8/8/K1k5 w - - 3", {"a8=Q"}, {}, ""},
    {"epd_hmvc", "8/P7/8/8/8/8/8/K1k5 w - - hmvc 7; bm a8=Q", LineKind::epd,
     "8/P7/8/8/8/8/8/K1k5 w - - 7", {"a8=Q"}, {}, ""},
    {"epd_en_passant", "8/8/8/3pP3/8/8/8/K1k5 w - d6 bm exd6;", LineKind::epd,
     "8/8/8/3pP3/8/8/8/K1k5 w - d6", {"exd6"}, {}, ""},
    {"epd_quoted_semicolon_in_id", "8/8/8/8/8/8/8/K1k5 b - - id \"a;b\"; bm Kd2;", LineKind::epd,
     "8/8/8/8/8/8/8/K1k5 b - -", {"Kd2"}, {}, "a;b"},
    {"bad_castling_field_is_own_format", "8/8/8/8/8/8/8/K1k5 w Kc1-d1! -", LineKind::position,
     "", {}, {}, ""},
};

class TestFileLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TestFileLine, ReadsItsParts) {
    const LineCase& c = GetParam();
    TestLine t;
    // The kind comes back twice, as the return value and in t.kind, and both must agree.
    EXPECT_EQ(read_test_line(c.line, t), c.kind);
    EXPECT_EQ(t.kind, c.kind);
    if (c.kind != LineKind::epd) return;
    EXPECT_EQ(std::string(t.fen), c.fen);
    // A wrong count has to stop the test here, because the loop below would index past the end of
    // c.bm.
    ASSERT_EQ(t.bm_count, static_cast<int>(c.bm.size()));
    for (int i = 0; i < t.bm_count; ++i) EXPECT_EQ(std::string(t.bm[i]), c.bm[i]);
    ASSERT_EQ(t.am_count, static_cast<int>(c.am.size()));
    for (int i = 0; i < t.am_count; ++i) EXPECT_EQ(std::string(t.am[i]), c.am[i]);
    EXPECT_EQ(std::string(t.id), c.id);
}

// The row names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runner, TestFileLine, ::testing::ValuesIn(LINE_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Long texts are cut to the buffers: at most eight moves of at most fifteen characters.
TEST(TestFileLineLimits, LongOperandsAreCut) {
    std::string line = "8/8/8/8/8/8/8/K1k5 w - - bm";
    for (int i = 0; i < 12; ++i) line += " Kb1xxxxxxxxxxxxxxxxxxxx";
    // The id follows the overfull bm list, so it is found only if the reader passes over the
    // surplus moves and goes on.
    line += "; id \"" + std::string(100, 'i') + "\";";
    TestLine t;
    ASSERT_EQ(read_test_line(line.c_str(), t), LineKind::epd);
    EXPECT_EQ(t.bm_count, EPD_ALTERNATIVES);
    // Index 7 is the last of the eight kept moves; a full-length text there shows that long moves
    // are shortened, not dropped.
    EXPECT_EQ(std::string(t.bm[7]).size(), static_cast<size_t>(SAN_TEXT_MAX));
    EXPECT_EQ(std::string(t.id).size(), static_cast<size_t>(EPD_ID_MAX));
}

}  // namespace
