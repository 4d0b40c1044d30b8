// The configuration file: file lines in, report lines and settings out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/startup/config.h"
#include "frontend/startup/startup.h"
#include "pgn/pgn.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/search.h"
#include "support/fixture.h"

namespace {

using namespace vintrel;

using vintrel_test::lines_of;

// Reads the text as the file from a fresh state; returns the report lines.
std::vector<std::string> read_config(const std::string& text) {
    // The settings are globals that live on between tests, so each read starts from the defaults.
    // Otherwise a line such as "kept 100" would show whatever an earlier test had left behind.
    restore_ini_defaults();
    // ASSERT_NE needs a function that returns void, which the lambda is and read_config is not.
    // When it fails it leaves only the lambda, and the caller still gets the lines captured so
    // far.
    const std::string out = vintrel_test::capture_stdout([&] {
        // The length goes in separately, so zero bytes inside the text reach the reader as
        // ordinary input. Mode "rb" only reads, hence the const_cast never leads to a write into
        // text.
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        ASSERT_NE(f, nullptr);
        read_ini_stream(f);
        fclose(f);
    });
    return lines_of(out);
}

// The lines before "done.": the keys the file gave, in file order.
std::vector<std::string> file_part(const std::vector<std::string>& lines) {
    std::vector<std::string> part;
    for (const std::string& l : lines) {
        // The marker is compared with its trailing blank. If it never comes, every non-empty line
        // counts as the file's part, and the exact comparison in the Report test then fails.
        if (l == "done. ") break;
        if (!l.empty()) part.push_back(l);
    }
    return part;
}

// Whole lines are compared, so the padding before "=" and any suffix such as "[mate]" must match
// too.
bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& l : lines)
        if (l == wanted) return true;
    return false;
}

// One row of the Report test. An empty reported list is a claim as well: the file must produce no
// line before the marker.
struct ReportCase {
    const char* name;
    std::string file;
    std::vector<std::string> reported;  // the file's keys, exactly, before "done."
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter. The
// instantiation below passes no name generator, so this is where a failing row shows its name.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class Report : public ::testing::TestWithParam<ReportCase> {};

// The vectors must agree in count, order and text, so one extra report line fails a row just as a
// missing one does.
TEST_P(Report, FileLinesGiveTheirReportLines) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(file_part(read_config(c.file)), c.reported);
    restore_ini_defaults();
}

// Built before the rows that use them. The name stands for a key far longer than any real one, and
// the number is cut to its first 40 digits in the expected report.
const std::string LONG_NAME(5000, 'k');
const std::string LONG_NUMBER(5000, '7');

// Refused values report the value in force, not always the default: after "*pawn_piece_value 90",
// the text 1e3 gives "kept 90", while abc in a fresh state gives "kept 100". A star ends the wait
// for a value, so in "*mobility_weight *centre_weight 7" the first key reports nothing and the
// second takes 7. Some keys depend on earlier ones: depth_quiet 4 is silent until quiet_experiment
// is on, then 5 is reported and 0 is silent again. Since order matters, keep the lines inside a
// row as they are.
INSTANTIATE_TEST_SUITE_P(
    Config, Report,
    ::testing::Values(
        ReportCase{"ShatranjFirstFixesTheBishopPair", "*variant_shatranj 1\n*bishop_pair 35\n",
                   {"variant 'shatranj' selected", "bishop pair                  = 10"}},
        ReportCase{"BishopPairFirstKeepsItsValue", "*bishop_pair 35\n*variant_shatranj 1\n",
                   {"bishop pair                  = 35", "variant 'shatranj' selected"}},
        ReportCase{"KillersTwoAreMateKillers", "*simple_killers 2",
                   {"simple_killers               = 2 [mate]"}},
        ReportCase{"KillersFiveAreAdvanced", "*simple_killers 5",
                   {"simple_killers               = 5 [advanced]"}},
        ReportCase{"KillersZero", "*simple_killers 0", {"simple_killers               = no"}},
        ReportCase{"HashtablesFullUse", "*use_hashtables 100",
                   {"use_hashtables               = yes", " full use of hash"}},
        ReportCase{"HashtablesOff", "*use_hashtables 0", {"use_hashtables               = no"}},
        ReportCase{"DynamicNormalOffNumber",
                   "*selektiv_search_dynamic 8\n*selektiv_search_dynamic 100\n"
                   "*selektiv_search_dynamic 90\n",
                   {"selektiv search dynamic      = normal", "selektiv search dynamic      = off",
                    "selektiv search dynamic      = 90"}},
        ReportCase{"KeyWithoutStarIsComment", "bishop_pair 35\n", {}},
        ReportCase{"StarInACommentStartsAKey", "a comment *bishop_pair 33 and more comment\n",
                   {"bishop pair                  = 33"}},
        ReportCase{"TokensMaySpanLines", "*mobility_weight\n\n   25\n",
                   {"mobility weight              = 25"}},
        ReportCase{"UnknownKeysAndNoOpKeysSilent",
                   "*no_such_key 5\n*check_search_depth 9\n*selektiv_search_initiative 4\n", {}},
        ReportCase{"SecondLineOverridesFirst", "*pawn_piece_value 90\n*pawn_piece_value 95\n",
                   {"pawn piece value             = 90", "pawn piece value             = 95"}},
        ReportCase{"NonNumericValueKeepsTheValue", "*magic_number abc\n*adjust_time 12abc\n",
                   {"magic number                 = abc is not a number, kept 1",
                    "adjust time value            = 12abc is not a number, kept 100"}},
        ReportCase{"DepthOutsideItsRange", "*brute_force_depth 300\n*selective_depth -1\n"
                   "*selective_depth 128\n*brute_force_depth 48\n",
                   {"brute force depth            = 300 out of range, kept 7",
                    "selective_depth              = -1 out of range, kept 3",
                    "selective_depth              = 128 out of range, kept 3",
                    "brute force depth            = 48 ply"}},
        ReportCase{"WeightsAtTheEndsOfTheIntRange",
                   "*mobility_weight 2147483647\n*open_weight -2147483648\n"
                   "*king_safety_weight 99999999999999999999\n*bishop_pair 1000\n",
                   {"mobility weight              = 2147483647 out of range, kept 19",
                    "open weight                  = -2147483648 out of range, kept 3",
                    "king safety weight           = 99999999999999999999 out of range, kept 14",
                    "bishop pair                  = 1000"}},
        ReportCase{"OrdinaryLookingValuesOutOfRange",
                   "*selektiv_search_dynamic -1\n*selektiv_search_dynamic 0\n"
                   "*queen_piece_value 5000\n*pawn_piece_value abc\n*variant_nightrider 2\n",
                   {"selektiv search dynamic      = -1 out of range, kept 90",
                    "selektiv search dynamic      = 0 out of range, kept 90",
                    "queen piece value            = 5000 out of range, kept 1050",
                    "pawn piece value             = abc is not a number, kept 100",
                    "variant_nightrider = 2 out of range, kept 0"}},
        ReportCase{"ARefusedValueKeepsAnEarlierOne", "*pawn_piece_value 90\n*pawn_piece_value 1e3\n",
                   {"pawn piece value             = 90",
                    "pawn piece value             = 1e3 is not a number, kept 90"}},
        ReportCase{"KeyWithoutValueLeavesTheNextKeyAlone",
                   "*pawn_piece_value\n*bishop_pair 35\n*mobility_weight *centre_weight 7\n",
                   {"bishop pair                  = 35", "centre weight                = 7"}},
        ReportCase{"QuietDepthOnlyAfterTheExperiment",
                   "*depth_quiet 4\n*quiet_experiment 1\n*depth_quiet 5\n*depth_quiet 0\n",
                   {"quiet experiment             = on", "quiet depth                  = 5"}},
        ReportCase{"AnyVariantFixesTheRandomWeight",
                   "*open_random_moves_weight 3\n*variant_knightmate 1\n*open_random_moves_weight 3\n",
                   {"open random moves weight     = 3", "variant 'knightmate' selected",
                    "open random moves weight     = 16 [variant selected]"}},
        ReportCase{"PawnfreezeSelectsNothing", "*variant_pawnfreeze 1\n*variant_nocastle 0\n", {}},
        ReportCase{"OverlongKeyIsCutAndUnknown", "*" + LONG_NAME + " 5\n*wopen 4\n", {}},
        ReportCase{"OverlongValueIsCut", "*centre_weight " + LONG_NUMBER + "\n",
                   {"centre weight                = " + LONG_NUMBER.substr(0, 40) +
                    " out of range, kept 13"}},
        ReportCase{"KeyAtTheEndWithoutValue", "*open_weight", {}},
        ReportCase{"ScoreViewWords",
                   "*pgn_score_view mover\n*pgn_score_view sideways\n*pgn_score_view 1\n"
                   "*pgn_score_view Next\n",
                   {"pgn score view               = mover",
                    "pgn score view               = mover (\"sideways\" is not next or mover, kept)",
                    "pgn score view               = mover (\"1\" is not next or mover, kept)",
                    "pgn score view               = next"}}));

// Both the global and the printed line are checked, because a report could say next while
// pgn_score_view still held mover from the first read.
TEST(Config, TheScoreViewIsSetAndReportedWhenLeftOut) {
    read_config("*pgn_score_view mover\n");
    EXPECT_EQ(pgn_score_view, ScoreView::mover);
    const auto lines = read_config("*magic_number 7\n");  // the defaults first: next
    EXPECT_EQ(pgn_score_view, ScoreView::next);
    EXPECT_TRUE(has_line(lines, "pgn score view               = next"));
    EXPECT_EQ(lines.back(), "pgn score view               = next");  // the last key of the table
    restore_ini_defaults();
}

// A refused value leaves the global as it was; a key without a value is reported after
// "done." with the value in force.
TEST(Config, RefusedValuesChangeNothing) {
    // Two numbers are out of range, and the pawn key meets the star of the next key before any
    // value. The bishop pair comes last to show that reading goes on normally after all three.
    const auto lines = read_config("*queen_piece_value 5000\n*brute_force_depth 300\n"
                                   "*pawn_piece_value\n*bishop_pair 35\n");
    EXPECT_EQ(queen_value, 1050);
    EXPECT_EQ(last_iteration, 7);
    EXPECT_EQ(pawn_value, 100);
    EXPECT_EQ(bishoppair, 35);
    EXPECT_TRUE(has_line(lines, "pawn piece value             = 100"));
    restore_ini_defaults();
}

// The same two lines in both orders: 35 given after the selection ends as 10, while 35 given
// before it survives.
TEST(Config, OrderDecidesTheShatranjValues) {
    read_config("*variant_shatranj 1\n*bishop_pair 35\n");
    EXPECT_EQ(bishoppair, 10);
    // Selecting a variant sets its own flag and the general variant flag, and both are needed to
    // tell that it took effect.
    EXPECT_EQ(shatranj_variant, 1);
    EXPECT_EQ(variant, 1);
    read_config("*bishop_pair 35\n*variant_shatranj 1\n");
    EXPECT_EQ(bishoppair, 35);
    restore_ini_defaults();
}

TEST(Config, KeysTheFileLeftOutAreReportedWithTheirDefaults) {
    const auto lines = read_config("*magic_number 7\n");
    size_t done = 0;
    while (done < lines.size() && lines[done] != "done. ") ++done;
    // This one check covers a missing marker, where done equals the size, and a marker on the last
    // line. Both would make the access to lines[done + 1] run past the end.
    ASSERT_LT(done + 1, lines.size());
    EXPECT_EQ(lines[done + 1], "");  // an empty line follows "done."
    // Searching only behind the marker keeps a line printed for a key of the file from passing as
    // a default.
    const std::vector<std::string> rest(lines.begin() + done + 1, lines.end());
    for (const char* l : {"quiet experiment             = off", "pawn piece value             = 100",
                          "queen piece value            = 1050", "brute force depth            = 7 ply",
                          "mate_search_depth            = 3 thousands of positions to search",
                          "always_cut_search            = yes [always]",
                          "use_hashtables               = yes", "full evaluation              = yes",
                          "king in centre               = yes", "mobility weight              = 19",
                          "open random moves weight     = 0", "resign in lost position      = yes",
                          "adjust time value            = 100"})
        EXPECT_TRUE(has_line(rest, l)) << l;
    EXPECT_FALSE(has_line(rest, "magic number                 = 1"));  // given by the file
    // The two sevens are unrelated: magic took its value from the file, while last_iteration still
    // has the default reported above as "7 ply".
    EXPECT_EQ(magic, 7);
    EXPECT_EQ(last_iteration, 7);
    restore_ini_defaults();
}

// Without a variant the king safety weight is 14 and the random weight 0, so 2 and 16 can only
// come from the selection. The global is checked too, as the report alone would not prove that the
// setting changed.
TEST(Config, LeftOutKeysTakeTheShatranjValues) {
    const auto lines = read_config("*variant_shatranj 1\n");
    EXPECT_TRUE(has_line(lines, "king safety weight           = 2"));
    EXPECT_TRUE(has_line(lines, "pawn structure weight        = 16"));
    EXPECT_TRUE(has_line(lines, "open random moves weight     = 16 [variant selected]"));
    EXPECT_EQ(weightkingsaf, 2);
    restore_ini_defaults();
}

TEST(Config, BytesThatAreNoTextAreReadToTheEnd) {
    // The length 16 is the whole line with its newline.
    std::string file("*magic_number 3\n", 16);
    // The explicit length is needed: built from a plain C string, the text would end at the first
    // zero byte. The lone star followed by a zero byte is a key start without a name.
    file += std::string("\0\0*\0", 4);
    file += std::string(1 << 20, 'x');  // a line of a megabyte
    // The last line has no newline. Reading that stopped at the zero bytes or in the long line
    // would leave magic at 3, so 4 proves that the end was reached.
    file += "\n*wopen 9\n*magic_number 4";
    const auto lines = read_config(file);
    EXPECT_TRUE(has_line(lines, "done. "));
    EXPECT_EQ(magic, 4);
    restore_ini_defaults();
}

TEST(Config, RestoredDefaultsAreTheBuiltInOnes) {
    // Each key moves a global off its default: the bishop pair from 20 to 1, the depth from 7 to
    // 2, the gridchess flag from 0 to 1.
    read_config("*bishop_pair 1\n*brute_force_depth 2\n*variant_gridchess 1\n");
    restore_ini_defaults();
    // The numbers are written out instead of saved beforehand, so a changed built-in default has
    // to be changed here as well.
    EXPECT_EQ(bishoppair, 20);
    EXPECT_EQ(last_iteration, 7);
    EXPECT_EQ(gridchess_variant, 0);
    EXPECT_EQ(variant, 0);
    EXPECT_EQ(swhash, 1);
}

// This strlcpy takes no size and returns the length copied, not the length of the source: 300
// characters give 255. A destination therefore needs room for 256 bytes unless the source is known
// to be shorter.
TEST(Config, StrlcpyCopiesAtMost255AndTerminates) {
    char to[400];
    // The filler makes the terminator visible: were it not written, strlen would run on through
    // the x bytes and not return 255.
    std::memset(to, 'x', sizeof to);
    const std::string long_text(300, 'a');
    EXPECT_EQ(strlcpy(to, long_text.c_str()), 255u);
    EXPECT_EQ(std::strlen(to), 255u);
    EXPECT_EQ(strlcpy(to, ""), 0u);
    EXPECT_EQ(to[0], '\0');
    char overlap[300] = "abcdef";
    // The target lies before the source, so each byte is read before the copy writes over it: c
    // goes to index 0, d to 1. Copying from the back would overwrite d with f before d was read.
    EXPECT_EQ(strlcpy(overlap, overlap + 2), 4u);  // front to back: a defined copy
    EXPECT_STREQ(overlap, "cdef");
}

TEST(Config, InterfaceVariantNames) {
    // The answer for "fairy" depends on the variant flags, so they must be clear before the first
    // lookups.
    restore_ini_defaults();
    EXPECT_EQ(variant_by_name("normal"), STANDARD_CHESS);
    EXPECT_EQ(variant_by_name("knightmate"), V_KNIGHTMATE);
    EXPECT_EQ(variant_by_name("fischerandom"), V_FISCHERANDOM);
    EXPECT_EQ(variant_by_name("fairy"), -1);  // none configured
    EXPECT_EQ(variant_by_name("chess960"), -1);
    // Two flags are set at once to force a choice. They are set directly, without a file, and the
    // restore at the end must clear them for later tests.
    extinct_variant = 1;
    rooksquare_variant = 1;
    EXPECT_EQ(variant_by_name("fairy"), V_EXTINCT);  // the first in the selection order
    restore_ini_defaults();
}

}  // namespace
