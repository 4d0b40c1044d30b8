// The PGN game analyser: ratings and bars, the three layouts and the black-line check on small
// games (report rows checked), the file and menu modes, and text cut or mangled anywhere.
#include "pgn/pgn.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "support/fixture.h"

namespace {

using vintrel_test::capture_stdout;
using vintrel_test::read_file;

// The fixture below changes into a temporary directory, so the tests pass full paths built from
// this prefix. It ends in a slash, and file names are simply appended.
const std::string DATA = std::string(VINTREL_TEST_DATA) + "/pgn/";

// --- ratings and bars ---------------------------------------------------------------------------

struct RatingCase {
    double average;
    int rating;
};
// The pairs sit where one rule hands over to the next: 0.2099 and 0.21 both give 2000, and from
// 0.3224 to 0.3225 the rating drops by just one point, from 1500 to 1499. At 1.0 it has reached 0,
// and 3.0 shows that it does not go negative.
constexpr RatingCase RATING_CASES[] = {
    {0, 3400},      {0.1, 2733},    {0.2099, 2000}, {0.21, 2000}, {0.26, 1777}, {0.3224, 1500},
    {0.3225, 1499}, {0.4, 1327},    {0.5, 1105},    {1.0, 0},     {3.0, 0}};

TEST(PgnRating, EdgesOfTheThreeRules) {
    for (const RatingCase& c : RATING_CASES)
        EXPECT_EQ(vintrel::performance_rating(c.average), c.rating) << "average " << c.average;
}

struct BarCase {
    double error;
    const char* bar;
};
// A bar is 15 characters wide with the dot at index 5. An error of 0.69 fills the five cells
// before the dot, and 0.7 adds a sixth mark that replaces it. An error of 17 fills the whole bar
// and must not run past its end.
constexpr BarCase BAR_CASES[] = {
    {0, "     .         "},     {0.05, "x    .         "},  {0.69, "xxxxx.         "},
    {0.7, "xxxxxx         "},   {3, "xxxxxxxxx      "},   {17, "xxxxxxxxxxxxxxx"},
};

TEST(PgnBar, MarksUpToTheErrorAndADotAtPointSeven) {
    for (const BarCase& c : BAR_CASES) {
        // The extra byte holds the terminating zero that EXPECT_STREQ needs. The comparison
        // includes the trailing spaces, so the padding is tested too.
        char bar[vintrel::BAR_LENGTH + 1];
        vintrel::error_bar(c.error, 'x', bar);
        EXPECT_STREQ(bar, c.bar) << "error " << c.error;
    }
}

TEST(PgnResult, GameEndsOnTheFourResults) {
    struct Case {
        const char* text;
        int index;
        int ends;
    };
    // The near misses matter most here: "10. e4" starts with the same digit as "1-0" but is a move
    // number, and "1-" is a result cut short by the end of the text. Index 6 in "1. e4 1-0" is the
    // digit that starts the result.
    const Case cases[] = {{"*", 0, 1},         {"1-0", 0, 1},      {"0-1", 0, 1},
                          {"1/2-1/2", 0, 1},   {"10. e4", 0, 0},   {"1. e4 1-0", 6, 1},
                          {"1. e4 1-", 6, 0},  {"e4", 0, 0}};
    for (const Case& c : cases) {
        // game_ends takes just an index and reads the text from the global buffer xxx, so the
        // buffer must be filled before each call.
        vintrel::strlcpy(vintrel::xxx, c.text);
        EXPECT_EQ(vintrel::game_ends(c.index), c.ends) << c.text;
    }
}

// --- analyses run in the process, in a temporary directory ---------------------------------------

class PgnRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = vintrel_test::temp_dir("vintrel-pgn");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        vintrel::king_centre = saved_king_centre_;
        vintrel::pgn_score_view = vintrel::ScoreView::next;
    }

    // Analyses the file as the command line does; keeps standard output and the report.
    bool analyse_text(const std::string& text) {
        std::ofstream(dir_ + "/text.pgn", std::ios::binary) << text;
        return analyse(dir_ + "/text.pgn");
    }
    bool analyse(const std::string& path) {
        vintrel::strlcpy(vintrel::xxx, path.c_str());
        int written = 0;
        out_ = capture_stdout([&] { written = vintrel::pgnxxx(1); });
        report_ = read_file(dir_ + "/" + vintrel::PGN_REPORT);
        return written == 1;
    }
    std::vector<std::string> report_lines() const { return vintrel_test::lines_of(report_); }
    // The report rows that follow the header, up to the first empty line.
    std::vector<std::string> rows() const {
        std::vector<std::string> found;
        bool in_rows = false;
        for (const std::string& line : report_lines()) {
            if (line.find("----- Error --------") != std::string::npos) {
                in_rows = true;
                continue;
            }
            if (in_rows && line.empty()) break;
            if (in_rows) found.push_back(line);
        }
        return found;
    }
    bool report_has(const std::string& line) const {
        for (const std::string& l : report_lines())
            if (l == line) return true;
        return false;
    }

    std::string dir_, out_, report_;
    // Set when the fixture object is built, before SetUp and the test body. GoogleTest builds a
    // new fixture object for each test, so this holds the value from before that test.
    int saved_king_centre_ = vintrel::king_centre;
};

const std::string NEXT_HEADER =
    "Score view: next (a score is from the side to move after the move)\n\n";
const std::string MOVER_HEADER = "Score view: mover (a score is from the side that just moved)\n\n";

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One report row: the move (padded to 12), the bar, the error, the score and the line.
std::string row(std::string move, const char* bar, const char* error, const char* score,
                const char* line) {
    // Pads a short move with spaces to the fixed column width; a longer one would be cut to 12
    // characters.
    move.resize(12, ' ');
    // A minus sign takes up the column that is blank before a positive score, so 0.50 and -0.50
    // end in the same place.
    const std::string gap = score[0] == '-' ? "" : " ";
    return move + "    " + bar + " " + error + "      " + gap + score + "    " + line;
}

TEST_F(PgnRun, MoveScoreLayoutOfACutechessGame) {
    ASSERT_TRUE(analyse(DATA + "msl.pgn"));
    // The last move has no error. It gets a row without a bar, its score follows on a row of its
    // own, and it is left out of the evaluated moves: White's two are 1. e4 and 2. Nf3.
    const std::vector<std::string> expected = {
        "1. e4                .          0.00      -0.30    e4.",
        row("1... e5", "     .         ", "0.00", "0.00", ""),
        row("2. Nf3", "ooooo.         ", "0.50", "-0.50", ""),
        row("2... Nc6", "xxxxxx         ", "0.90", "-1.00", ""),
        "3. Bb5          ",
        std::string(43, ' ') + "0.10"};
    EXPECT_EQ(rows(), expected) << report_;
    EXPECT_TRUE(report_has("[Event \"move, score, line\"]"));
    EXPECT_TRUE(report_has("                               White      Black"));
    EXPECT_TRUE(report_has("Total error                     0.50       0.90"));
    EXPECT_TRUE(report_has("Evaluated moves                    2          2"));
    // The averages lead to the ratings below: White has 0.50 over 2 moves, which is 0.250 and
    // gives 1822, and Black has 0.90 over 2, which is 0.450 and gives 1216.
    EXPECT_TRUE(report_has("Error/move                     0.250      0.450"));
    EXPECT_TRUE(report_has("Performancerating               1822       1216"));
    // The positional rating leaves out errors of 0.70 and more. White's 0.50 stays in, so 1822 is
    // unchanged, while Black's 0.90 drops out and the remaining error of 0 gives 3400.
    EXPECT_TRUE(report_has(" - positional (err<0.70)        1822       3400"));
    // Standard output carries the same figures as the report in a different format, so both have
    // to be changed together.
    EXPECT_NE(out_.find(" move=2. Nf3          error=ooooo.           0.50      score=-0.50"
                        "     line= \n"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find(" white  error=0.50      moves=2    avg=0.250\n"), std::string::npos);
    EXPECT_NE(out_.find(" black  error=0.90      moves=2    avg=0.450\n"), std::string::npos);
}

// The same game read with the scores from the side that just moved, as its runner wrote them:
// every score turns, and the report's header says which reading it took.
TEST_F(PgnRun, TheMoverViewTurnsEveryScore) {
    ASSERT_TRUE(analyse(DATA + "msl.pgn"));
    EXPECT_EQ(report_.rfind(NEXT_HEADER + "[Event", 0), 0u) << report_;
    vintrel::pgn_score_view = vintrel::ScoreView::mover;
    ASSERT_TRUE(analyse(DATA + "msl.pgn"));
    EXPECT_EQ(report_.rfind(MOVER_HEADER + "[Event", 0), 0u) << report_;
    const std::vector<std::string> expected = {
        row("1. e4", "oooo .         ", "0.30", "0.30", "e4."),
        row("1... e5", "xxxxx.         ", "0.50", "0.00", ""),
        row("2. Nf3", "     .         ", "0.00", "0.50", ""),
        row("2... Nc6", "     .         ", "0.00", "1.00", ""),
        "3. Bb5          ",
        std::string(43, ' ') + "-0.10"};
    EXPECT_EQ(rows(), expected) << report_;
    EXPECT_TRUE(report_has("Total error                     0.30       0.50"));
    EXPECT_TRUE(report_has("Performancerating               2400       1822"));
    ASSERT_TRUE(analyse_text("1. e4 {+M3/5} 1... e5 {-1.5/4} *\n"));  // a mate turns too
    const size_t mate = out_.find(" score-blop=0 - score2=-20\n");
    ASSERT_NE(mate, std::string::npos) << out_;
    EXPECT_NE(out_.find(" score-blop=0 - score2=1\n", mate), std::string::npos) << out_;
}

// Four games of a match runner that writes each score from the side that just moved: full
// Stockfish against Stockfish held to 1500 Elo, which lost all four. Read as written, the winner
// is rated higher in every game; read the built-in way, the gains count and the loser comes out
// ahead over the four.
TEST_F(PgnRun, TheWinnersOfAMatchAreRatedHigherUnderTheMoverView) {
    struct Game {
        std::string result;
        int rating[2];  // White's, Black's
        double error[2];
    };
    auto games = [&] {
        std::vector<Game> found;
        std::string result;
        for (const std::string& line : report_lines()) {
            if (line.rfind("[Result \"", 0) == 0) result = line.substr(9, 3);
            if (line.rfind("Total error", 0) == 0) {
                found.push_back({result, {0, 0}, {0, 0}});
                sscanf(line.c_str() + 11, "%lf %lf", &found.back().error[0], &found.back().error[1]);
            }
            if (line.rfind("Performancerating", 0) == 0 && !found.empty()) {
                // "%4.0d" prints a rating of 0 as four blanks
                found.back().rating[0] = atoi(line.substr(32, 4).c_str());
                found.back().rating[1] = atoi(line.substr(43, 4).c_str());
            }
        }
        return found;
    };
    vintrel::pgn_score_view = vintrel::ScoreView::mover;
    ASSERT_TRUE(analyse(DATA + "match4.pgn"));
    std::vector<Game> mover = games();
    ASSERT_EQ(mover.size(), 4u) << report_;
    for (const Game& g : mover) {
        const int winner = g.result == "1-0" ? 0 : 1;
        ASSERT_TRUE(g.result == "1-0" || g.result == "0-1");
        EXPECT_GT(g.rating[winner], g.rating[1 - winner] + 500) << g.result << "\n" << report_;
    }
    vintrel::pgn_score_view = vintrel::ScoreView::next;
    ASSERT_TRUE(analyse(DATA + "match4.pgn"));
    double winners = 0, losers = 0;
    for (const Game& g : games()) {
        const int winner = g.result == "1-0" ? 0 : 1;
        winners += g.error[winner];
        losers += g.error[1 - winner];
    }
    EXPECT_GT(winners, losers);
}

TEST(PgnScoreView, NamesAndWords) {
    vintrel::ScoreView view = vintrel::ScoreView::next;
    EXPECT_TRUE(vintrel::parse_score_view("mover", view));
    EXPECT_EQ(view, vintrel::ScoreView::mover);
    EXPECT_STREQ(vintrel::score_view_name(view), "mover");
    EXPECT_TRUE(vintrel::parse_score_view("Next", view));
    EXPECT_EQ(view, vintrel::ScoreView::next);
    EXPECT_STREQ(vintrel::score_view_name(view), "next");
    for (const char* word : {"", "nxt", "movers", "1", "white"}) {
        EXPECT_FALSE(vintrel::parse_score_view(word, view)) << word;
        EXPECT_EQ(view, vintrel::ScoreView::next);  // left as it was
    }
}

TEST_F(PgnRun, MoveLineScoreLayout) {
    ASSERT_TRUE(analyse(DATA + "mls.pgn"));
    // The second row is spelled out because row() would drop the blank before any score that
    // starts with a minus sign, and -0.00 keeps it.
    const std::vector<std::string> expected = {
        row("1. e4", "oooo .         ", "0.30", "0.30", "1. d4 d5"),
        ".....e5         xxxxx.          0.50       -0.00    1... c5 2. Nf3",  // -0 is >= 0
        row("2. Nf3", "     .         ", "0.00", "0.50", "2. Bc4"),
        row(".....Nc6", "     .         ", "0.00", "1.00", "2... d6"),
        "3. Bb5          no-score-to-evaluate       0.10    3. Bc4"};
    EXPECT_EQ(rows(), expected) << report_;
    // White averages (0.30 + 0.00) / 2 = 0.15, which gives 2400. Black averages (0.50 + 0.00) / 2
    // = 0.25, which gives 1822.
    EXPECT_TRUE(report_has("Performancerating               2400       1822"));
}

TEST_F(PgnRun, LineScoreMoveLayout) {
    ASSERT_TRUE(analyse(DATA + "lsm.pgn"));
    const std::vector<std::string> expected = {
        row("1. e4", "     .         ", "0.00", "-0.30", "1. e4 e5"),
        row(".....e5", "     .         ", "0.00", "0.00", "1... e5 2. Nf3"),
        row("2. Nf3", "ooooo.         ", "0.50", "-0.50", "2. Nf3"),
        ".....Nc6        no-score-to-evaluate       -1.00    2... Nc6"};
    EXPECT_EQ(rows(), expected) << report_;
    // The game ends on a black move, which has no error to evaluate. That leaves Black with one
    // counted move, against two for White.
    EXPECT_TRUE(report_has("Evaluated moves                    2          1"));
    EXPECT_TRUE(report_has("Performancerating               1822       3400"));
}

TEST_F(PgnRun, ALineOpeningWithABlackMoveMakesTheFirstMoveASet) {
    ASSERT_TRUE(analyse(DATA + "blackline.pgn"));
    // This message shows that the black-line check took effect. The rows then name the black moves
    // as "1... e5", not as ".....e5" as in the two layouts above.
    EXPECT_NE(out_.find("\n black line   "), std::string::npos);
    const std::vector<std::string> expected = {
        row("1. e4", "ooo  .         ", "0.20", "0.20", "e4."),
        row("1... e5", "     .         ", "0.00", "0.00", "1... e5 2. Nf3"),
        row("2. Nf3", "     .         ", "0.00", "-0.30", "2. Nf3 Nc6"),
        "2... Nc6        no-score-to-evaluate       -0.10    2... Nc6 3. Bb5"};
    EXPECT_EQ(rows(), expected) << report_;
    // White averages (0.20 + 0.00) / 2 = 0.10, the value that the rating table above maps to 2733.
    // Black has no error at all and gets 3400.
    EXPECT_TRUE(report_has("Performancerating               2733       3400"));
}

TEST_F(PgnRun, ErrorsAboveThreeCountAsThreeAndARatingOfZeroIsBlank) {
    ASSERT_TRUE(analyse(DATA + "limits.pgn"));
    const std::vector<std::string> expected = {
        row("1. e4", "     .         ", "0.00", "-0.10", "e4."),
        row(".....e5", "xxxxxxxxx      ", "3.00", "0.00", ""),
        row("2. Nf3", "ooooooooo      ", "3.00", "20.00", ""),
        row(".....Nc6", "xxxxxxxxx      ", "3.00", "-5.00", ""),
        "3. Bb5          ",
        std::string(43, ' ') + "0.00"};
    EXPECT_EQ(rows(), expected) << report_;
    // The capped errors are what is summed: White has 0.00 + 3.00 and Black 3.00 + 3.00, although
    // the scores themselves reach 20.00.
    EXPECT_TRUE(report_has("Total error                     3.00       6.00"));
    EXPECT_TRUE(report_has("Error/move                     1.500      3.000"));
    // Both averages are above 1.0, so both ratings are 0. They are printed as spaces of the same
    // width as two four-digit numbers with their gaps, which keeps the line length fixed.
    EXPECT_TRUE(report_has("Performancerating" + std::string(15 + 4 + 7 + 4, ' ')));
    // Black has no error below 0.7: its positional count is 999, so its average is 0.
    EXPECT_TRUE(report_has(" - positional (err<0.70)        3400       3400"));
}

TEST_F(PgnRun, KingCentre351LiftsTheErrorLimit) {
    // The limit is switched through this global, so it must be set before the analysis runs.
    // TearDown puts the old value back.
    vintrel::king_centre = vintrel::UNLIMITED_ERRORS;
    ASSERT_TRUE(analyse(DATA + "limits.pgn"));
    EXPECT_EQ(rows()[1], row(".....e5", "xxxxxxxxxxxxxxx", "20.00", "0.00", "")) << report_;
    // Black's 25.00 is 20.00 for the move above plus 5.00 for 2... Nc6, which counted as 3.00 each
    // under the limit.
    EXPECT_TRUE(report_has("Total error                     25.00       25.00"));
}

TEST_F(PgnRun, MatesLimitsAndCommentsWithoutAScore) {
    ASSERT_TRUE(analyse(DATA + "skipped.pgn"));
    // Counts the occurrences of a text in the trace on standard output. The search resumes one
    // character after a hit, and the count is what shows how often the analyser took a given path.
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = out_.find(part); at != std::string::npos; at = out_.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(" score-blop=0 - score2="), 6u) << out_;  // 3 + 2 + 1 scores
    // A mate and a score beyond the range end up at the same bound, 20 or -20. The newline in the
    // pattern makes sure that the number ends there.
    EXPECT_EQ(count("score2=20\n"), 2u);                       // +M3 and +25.3
    EXPECT_EQ(count("score2=-20\n"), 1u);                      // -M5
    EXPECT_EQ(count(" blop-end2"), 6u);  // repetition, stalemate, 50, In, %, ?
    EXPECT_EQ(count(" parcount=0 "), 1u);
    EXPECT_EQ(count(" right2par--end"), 1u);
    // The second game starts without a result before it. The analyser must report this once and
    // still close the first game, so three summaries are expected below.
    EXPECT_EQ(count("\nUnexpected end of game - a new game seems to start..."), 1u);
    EXPECT_EQ(count(" white  error="), 3u);
    EXPECT_TRUE(report_has("[Event \"second game, no result before its tags\"]"));
    EXPECT_TRUE(report_has("[Event \"third\"]"));
    EXPECT_NE(report_.rfind("\n                               VintrelListPgnAnalyze"),
              std::string::npos);
}

TEST_F(PgnRun, WindowsLineEndsGiveTheSameReport) {
    ASSERT_TRUE(analyse(DATA + "msl.pgn"));
    // The second analysis overwrites report_, so the first report has to be copied.
    const std::string unix_report = report_;
    std::string crlf;
    for (char c : read_file(DATA + "msl.pgn")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the analyser opens it. Binary mode keeps the line ends as written.
    std::ofstream(dir_ + "/crlf.pgn", std::ios::binary) << crlf;
    ASSERT_TRUE(analyse(dir_ + "/crlf.pgn"));
    std::string without_cr;  // tag lines are written unchanged, their line ends too
    for (char c : report_)
        if (c != '\r') without_cr += c;
    EXPECT_EQ(without_cr, unix_report);
}

TEST_F(PgnRun, EmptyAndTagOnlyFilesGetOnlyTheHeaderAndTheTrailer) {
    std::ofstream(dir_ + "/empty.pgn") << "";
    ASSERT_TRUE(analyse(dir_ + "/empty.pgn"));
    EXPECT_EQ(report_.find("Performancerating"), std::string::npos);
    EXPECT_EQ(report_.rfind(NEXT_HEADER + "\n                               VintrelListPgnAnalyze", 0),
              0u);
    std::ofstream(dir_ + "/tags.pgn") << "[Event \"\xc3\x9cnic\xc3\xb8" "de\"]\n[Site \"?\"]\n";
    ASSERT_TRUE(analyse(dir_ + "/tags.pgn"));
    EXPECT_EQ(report_.rfind(NEXT_HEADER + "[Event \"\xc3\x9cnic\xc3\xb8" "de\"]\n[Site \"?\"]\n", 0),
              0u);
    EXPECT_EQ(report_.find("Performancerating"), std::string::npos);
}

// --- line ends, long lines and the last column ---------------------------------------------------

// The blank (or line end) that ends a move token is a step of its own: it completes the set
// before the next line is read, and at the end of the file too.
TEST_F(PgnRun, TheBlankEndingAMoveTokenCompletesTheSet) {
    const std::string completed = " score-blop=0 - score2=0\n 3 x 2--->1";
    struct Case {
        const char* text;
        std::string expected;  // on standard output
    };
    const Case cases[] = {
        {"(1. e4 e5) {+0.30/10} 1. e4\n", completed + "\n   last move=1. e4       \n\n"},
        {"(1. e4 e5) {+0.30/10} 1. e4", completed + "\n   last move=1. e4       \n\n"},
        {"(1. e4 e5) {+0.30/10} 1.\n", completed + "\n   last move=1.          \n\n"},  // still open
        {"(1. e4 e5) {+0.30/10} 1. e4\n1... e5 *\n", completed + "\nfgets=1... e5 *\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(analyse_text(c.text));
        EXPECT_NE(out_.find(c.expected), std::string::npos) << c.text << "\n" << out_;
        EXPECT_EQ(count_of(out_, " 3 x 2--->1"), 1u) << c.text;
    }
    // The report is the same as before: the waiting set is written without a score.
    ASSERT_TRUE(analyse_text(cases[0].text));
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_TRUE(report_has("1. e4           no-score-to-evaluate       -0.30    1. e4 e5")) << report_;
}

// A line of more than 239 characters comes in pieces, each echoed and read as a line: nothing of
// it is lost, only what lies right of the last column of each piece.
TEST_F(PgnRun, ALongLineIsReadInPiecesOf239Characters) {
    std::string first = "1. e4 {+0.25/12} (1. e4 e5)";
    first.resize(239, ' ');
    ASSERT_TRUE(analyse_text(first + "1... e5 {-0.20/12} *\n"));
    EXPECT_NE(out_.find("\nfgets=" + first + "\n"), std::string::npos);
    EXPECT_NE(out_.find("\nfgets=1... e5 {-0.20/12} *\n"), std::string::npos) << out_;
    const std::vector<std::string> expected = {row("1. e4", "     .         ", "0.00", "-0.25", "1. e4 e5"),
                                               "1... e5         ", std::string(43, ' ') + "-0.00"};
    EXPECT_EQ(rows(), expected) << report_;
    EXPECT_TRUE(report_has("Evaluated moves                    1        999"));
}

// A tag line of more than 239 characters: its first piece is a tag line, written as read; the
// rest starts a move text, which the next tag line ends as an empty game.
TEST_F(PgnRun, AnOverlongTagLineGivesAnExtraEmptyGame) {
    const std::string annotator = "[Annotator \"" + std::string(300, 'a') + "\"]";
    ASSERT_TRUE(analyse_text(annotator + "\n[Event \"e\"]\n\n1. e4 {+0.25/12} 1... e5 {-0.20/12} *\n"));
    EXPECT_EQ(report_.rfind(NEXT_HEADER + annotator.substr(0, 239) + ".....aaaa", 0), 0u)
        << report_;  // written unchanged: the piece has no line end
    EXPECT_NE(out_.find("\nfgets=" + annotator.substr(239) + "\n"), std::string::npos);
    EXPECT_EQ(count_of(out_, "\nUnexpected end of game - a new game seems to start..."), 1u);
    EXPECT_EQ(count_of(report_, "\nPerformancerating "), 2u) << report_;
    EXPECT_TRUE(report_has("[Event \"e\"]"));
}

// A million characters on one line: read piece by piece, each piece up to its last column.
TEST_F(PgnRun, AMillionCharacterLineIsReadPieceByPiece) {
    std::string moves;
    for (int i = 1; moves.size() < 1000000; ++i)
        moves += std::to_string(i) + ". e4 {+0.25/12 0.53s} e5 {-0.20/11 0.40s} ";
    moves += "1-0\n";
    ASSERT_TRUE(analyse_text(moves));
    EXPECT_EQ(count_of(out_, "\nfgets="), (moves.size() + 238) / 239);
    EXPECT_EQ(count_of(report_, "\nPerformancerating "), 1u);
    EXPECT_GT(rows().size(), 1000u);
}

// Characters right of index 120 are ignored: a token that reaches it is not ended there, it goes
// on in the next line read (here it takes in the next line's score comment).
TEST_F(PgnRun, ATokenReachingTheLastColumnGoesOnInTheNextLine) {
    std::string first = "1. e4 {+0.30/10}";
    first.resize(119, ' ');
    first += "e5";  // indices 119 and 120; the line end at 121 is not read
    ASSERT_TRUE(analyse_text(first + "\n{-0.20/10} 2. Nf3 {+0.50/11} *\n"));
    const std::vector<std::string> expected = {
        row("1. e4", "     .         ", "0.00", "-0.30", "e4."),
        ".....e5{-0.20/10}         .          0.00       -0.00    ",
        "2. Nf3          ", std::string(43, ' ') + "0.50"};
    EXPECT_EQ(rows(), expected) << report_;
    EXPECT_TRUE(report_has("Evaluated moves                    1          1"));
    // One character less and the line end is read as the blank that ends the token.
    first.erase(118, 1);
    ASSERT_TRUE(analyse_text(first + "\n{-0.20/10} 2. Nf3 {+0.50/11} *\n"));
    EXPECT_EQ(rows()[1], row(".....e5", "     .         ", "0.00", "0.00", "")) << report_;
}

// A game ended by a '[' (here in a lichess clock comment): the line is the next game's tag line,
// written whole as it was read.
TEST_F(PgnRun, ATagLineAfterAGameEndIsWrittenWhole) {
    const std::string line = "1. e4 { [%clk 0:01:00] } 1... e5 { [%clk 0:01:00] } *";
    ASSERT_TRUE(analyse_text(line + "\n"));
    EXPECT_NE(out_.find("\nUnexpected end of game - a new game seems to start..."),
              std::string::npos);
    EXPECT_NE(out_.find("avg=0.000\n" + line + "\n"), std::string::npos) << out_;
    EXPECT_NE(report_.find("\n\n\n\n" + line + "\n"), std::string::npos) << report_;
}

// Twenty games of a match against Fairy-Max, as a match runner wrote them with cutechess-style
// comments ({+0.25/12 0.53s}, {book}, {White mates}, {Black loses on time}).
TEST_F(PgnRun, ATwentyGameMatchGetsTwentySummaries) {
    ASSERT_TRUE(analyse(DATA + "match20.pgn"));
    size_t summaries = 0, rounds = 0;
    // The newline in front ties the match to the start of a line.
    for (size_t at = report_.find("\nPerformancerating "); at != std::string::npos;
         at = report_.find("\nPerformancerating ", at + 1))
        ++summaries;
    for (size_t at = report_.find("[Round \""); at != std::string::npos;
         at = report_.find("[Round \"", at + 1))
        ++rounds;
    EXPECT_EQ(summaries, 20u);
    EXPECT_EQ(rounds, 20u);
    // Each game has to be closed by its own result. This message would show that the tags of the
    // next game had to end one.
    EXPECT_EQ(out_.find("Unexpected end of game"), std::string::npos);
}

TEST_F(PgnRun, AFileThatCannotBeOpenedWritesNoReport) {
    EXPECT_FALSE(analyse(dir_ + "/no-such-file.pgn"));
    // The message is 19 characters long and must be the very last output, without a newline after
    // it.
    EXPECT_EQ(out_.substr(out_.size() - 19), "Bad OPEN of file...");
    // A failed run must not leave an empty report behind that could pass for a result.
    EXPECT_EQ(access((dir_ + "/" + vintrel::PGN_REPORT).c_str(), F_OK), -1);
}

TEST_F(PgnRun, AReportThatCannotBeCreatedIsAFailureToo) {
    // A directory of that name makes opening the report for writing fail for any user, even root,
    // which removing write permission would not do.
    ASSERT_EQ(mkdir((dir_ + "/" + vintrel::PGN_REPORT).c_str(), 0700), 0);  // in the report's way
    EXPECT_FALSE(analyse(DATA + "msl.pgn"));
    EXPECT_EQ(out_.substr(out_.size() - 19), "Bad OPEN of file...");
}

// --- the command line, through the built engine ------------------------------------------------

TEST(PgnCommandLine, OneArgumentAnalysesTheFileAndEnds) {
    const auto r = vintrel_test::run_engine("", "'" + DATA + "msl.pgn'");
    EXPECT_EQ(r.status, 0);
    // The position argument 0 makes this a check of how the output begins. The file name runs
    // straight into "xxx=" without a separator, and the expected text keeps that.
    EXPECT_EQ(r.out.rfind("argc=2   xxx=" + DATA + "msl.pgn\npgnxxx():  argc=0 xxx=" + DATA +
                              "msl.pgn \n\nfilnavn=" + DATA + "msl.pgnxxx=" + DATA + "msl.pgn",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\nfgets=[Event \"move, score, line\"]\n\n"), std::string::npos);
    // The move is padded to 12 characters here, as it is in the report rows.
    EXPECT_NE(r.out.find("\n   last move=3. Bb5      \n\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Welcome"), std::string::npos);  // no engine start-up at all
    const std::string report = read_file(r.dir + "/" + vintrel::PGN_REPORT);
    EXPECT_NE(report.find("Performancerating               1822       1216\n"), std::string::npos)
        << report;
    // A run that just analyses a file must not create games.txt either.
    EXPECT_EQ(access((r.dir + "/games.txt").c_str(), F_OK), -1);
}

// The configuration file's score view holds for both calls of the analyser; the command line
// reads only that key, silently, since it starts no engine.
TEST(PgnCommandLine, TheConfiguredScoreViewHoldsOnTheCommandLineAndInTheMenu) {
    const vintrel_test::Files ini = {{"vintrel.ini", "*pgn_score_view mover\n*magic_number 2\n"}};
    auto r = vintrel_test::run_engine("", "'" + DATA + "msl.pgn'", ini);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("magic number"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("pgn score view"), std::string::npos);
    std::string report = read_file(r.dir + "/" + vintrel::PGN_REPORT);
    EXPECT_EQ(report.rfind(MOVER_HEADER, 0), 0u) << report;
    EXPECT_NE(report.find("Performancerating               2400       1822\n"), std::string::npos);

    r = vintrel_test::run_engine("help\n8\n" + DATA + "msl.pgn\n!\nquit\n", "", ini);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("pgn score view               = mover\n"), std::string::npos) << r.out;
    report = read_file(r.dir + "/" + vintrel::PGN_REPORT);
    EXPECT_EQ(report.rfind(MOVER_HEADER, 0), 0u) << report;

    r = vintrel_test::run_engine("", "'" + DATA + "msl.pgn'");  // no file: the built-in view
    report = read_file(r.dir + "/" + vintrel::PGN_REPORT);
    EXPECT_EQ(report.rfind(NEXT_HEADER, 0), 0u) << report;
    EXPECT_NE(report.find("Performancerating               1822       1216\n"), std::string::npos);
}

TEST(PgnCommandLine, AMissingFileEndsWithStatusOne) {
    const auto r = vintrel_test::run_engine("", "no-such-file.pgn");
    // The exit status lets a calling script tell a failed analysis from a finished one, which ends
    // with 0.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(r.out.size() - 19), "Bad OPEN of file...") << r.out;
    EXPECT_EQ(access((r.dir + "/" + vintrel::PGN_REPORT).c_str(), F_OK), -1);
}

TEST(PgnConsoleMenu, ChoiceEightAnalysesATypedFileAndReturnsToTheMenu) {
    // The input plays the whole session: open the menu, choose 8, type the file name, then leave
    // with the last two lines.
    const auto r = vintrel_test::run_engine("help\n8\n" + DATA + "lsm.pgn\n!\nquit\n");
    EXPECT_EQ(r.status, 0);
    const size_t asked = r.out.find("Type in a filename [example: ana.pgn]\n");
    const size_t rated = r.out.find(" black  error=0.00      moves=1    avg=0.000\n");
    ASSERT_NE(asked, std::string::npos) << r.out;
    ASSERT_NE(rated, std::string::npos) << r.out;
    // The search starts at the analysis result, so the menu text printed before the choice cannot
    // satisfy it.
    EXPECT_NE(r.out.find(" 8  Vintrel List PGN Analyze", rated), std::string::npos);  // shown again
    EXPECT_NE(read_file(r.dir + "/" + vintrel::PGN_REPORT).find("Performancerating"),
              std::string::npos);
}

// --- the menu mode: a word from standard input --------------------------------------------------

class PgnMenu : public PgnRun {
protected:
    // Runs the analyser in asking mode with the typed text as standard input. It fills out_ but
    // not report_, so the tests read the report file themselves.
    int ask(const std::string& typed) {
        const std::string input = dir_ + "/typed.txt";
        std::ofstream(input) << typed;
        // Reopening stdin starts each call at the beginning of its own text and clears an end of
        // file left by the call before. EXPECT is used because ASSERT works only in functions that
        // return void.
        EXPECT_NE(freopen(input.c_str(), "r", stdin), nullptr);
        int written = 0;
        out_ = capture_stdout([&] { written = vintrel::pgnxxx(0); });
        return written;
    }
};

TEST_F(PgnMenu, DebugThenAFileNameWritesTheTraceReport) {
    // The first word switches debugging on, and the analyser then reads the file name as a second
    // word.
    ASSERT_EQ(ask("debug\n" + DATA + "msl.pgn\n"), 1);
    EXPECT_NE(out_.find("\n\n   argc=0 \n\nType in a filename [example: ana.pgn]\n(must be in "
                        "engine folder)\n(debug=turns debugging in file on)\n"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("\n\ndebugging in file is on\n"), std::string::npos);
    const std::string debug = read_file(dir_ + "/" + vintrel::PGN_DEBUG_REPORT);
    for (const char* record : {"SCORDEBUG: movf=", "LINEDEBUG: movf=", "MOVEDEBUG: movf=",
                               "\nDEBUG: movf=1 scof=0 linf=0 mfolm=0 justfm=1 msl=1 lsm=0\n"
                               " setF=0 mls=0 m2=1... e5      sc2=0.00 l2=\n"})
        EXPECT_NE(debug.find(record), std::string::npos) << record << "\n" << debug;
    // The debug report replaces the ordinary one: just one of the two files is written.
    EXPECT_EQ(access((dir_ + "/" + vintrel::PGN_REPORT).c_str(), F_OK), -1);
}

TEST_F(PgnMenu, ShortcutWordsNameTheirFiles) {
    // The shortcut stands for a name without a directory, so the file has to lie in the working
    // directory, which is the temporary one.
    std::ofstream(dir_ + "/all.pgn") << "1. e4 {+0.1} e5 {-0.1} *\n";
    ASSERT_EQ(ask("a\n"), 1);
    EXPECT_STREQ(vintrel::filnavn, "all.pgn");
    EXPECT_NE(read_file(dir_ + "/" + vintrel::PGN_REPORT).find("Performancerating"),
              std::string::npos);
    // The same process asks again after a finished analysis. The failure of this call must be
    // reported and not hidden by the success before it.
    EXPECT_EQ(ask("nothing-here.pgn\n"), 0);
    EXPECT_NE(out_.find("Bad OPEN of file..."), std::string::npos);
}

// --- text cut or mangled anywhere: the sanitizer build watches these --------------------------

TEST_F(PgnRun, EveryCutAndRandomBytesOfARealGame) {
    const std::string games = read_file(DATA + "cutechess2.pgn");
    // The search starts at index 1 to pass over the tag that opens the first game and find the one
    // that opens the second.
    const std::string game = games.substr(0, games.find("[Event", 1));  // the first game
    // Guards the loops below: with a missing or tiny data file they would pass while testing next
    // to nothing.
    ASSERT_GT(game.size(), 1000u);
    const std::string path = dir_ + "/mutated.pgn";
    int failures = 0;
    // Unlike analyse(), this neither captures the output nor reads the report, which keeps the
    // many runs quick. Failures are counted and checked later because a message printed now would
    // go to the muted output.
    auto run = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        vintrel::strlcpy(vintrel::xxx, path.c_str());
        if (vintrel::pgnxxx(1) != 1) ++failures;
    };
    // Text still buffered belongs to the real output and must be written before descriptor 1 is
    // redirected.
    fflush(stdout);
    const int saved_stdout = dup(1);
    const int muted = open("/dev/null", O_WRONLY);
    dup2(muted, 1);
    // Covers each length from the empty file to the whole game, so a cut falls inside each tag,
    // number and comment once.
    for (size_t cut = 0; cut <= game.size(); ++cut) run(game.substr(0, cut));
    // The fixed seed repeats the same mutations on each run, so a failure can be reproduced. Plain
    // remainders are used because the library distributions may differ between implementations.
    std::mt19937 random(13);
    const char specials[] = "{}()[]*-+.M%?0123456789 \n\r$";
    for (int round = 0; round < 300; ++round) {
        std::string text = game;
        const int inserts = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < inserts; ++i) {
            const size_t at = random() % (text.size() + 1);
            // Half of the inserts use characters that have a meaning in game text, and the others
            // use any byte, zero included. Subtracting 1 leaves out the terminating zero of the
            // array.
            const char c = random() % 2 ? specials[random() % (sizeof(specials) - 1)]
                                        : static_cast<char>(random() % 256);
            // A run of up to 40 equal characters strains buffers and nesting more than a single
            // one would.
            text.insert(at, std::string(1 + random() % 40, c));
        }
        run(text);
    }
    // The analyser's buffered output must still go to the null device, so it is flushed before
    // standard output is restored.
    fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);
    close(muted);
    EXPECT_EQ(failures, 0);
    // The file holds the report of the last mutated game, and even that one must be complete up to
    // its trailer.
    const std::string report = read_file(dir_ + "/" + vintrel::PGN_REPORT);
    EXPECT_NE(report.rfind("VintrelListPgnAnalyze - "), std::string::npos);
}

}  // namespace
