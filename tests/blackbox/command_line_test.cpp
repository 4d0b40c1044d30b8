// The built engine driven by its command line: help, version, refused options, suites run
// without the menu (verdicts, jobs, shards, result files) and the PGN score convention.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::first_missing;
using vintrel_test::lines_of;
using vintrel_test::read_file;

// What one engine run left behind. status keeps -1 unless the shell ended normally, and dir stays
// known after the run so that a test can read files the engine wrote there or start another run
// beside them.
struct CliRun {
    std::string out, err;
    int status = -1;
    std::string dir;
    double seconds = 0;
};

std::string fresh_dir() { return vintrel_test::temp_dir("vintrel-cli"); }

// Runs the engine with the arguments in dir (a fresh one when empty), standard output and
// standard error apart. A run longer than limit seconds is stopped (status 124).
CliRun run_args(const std::string& args, const vintrel_test::Files& files = {},
             const std::string& input = "", int limit = 120, std::string dir = "") {
    CliRun r;
    r.dir = dir.empty() ? fresh_dir() : dir;
    // The input files are written before the command starts, and again on each call, so runs that
    // share a directory all begin from the same contents.
    for (const auto& f : files) std::ofstream(r.dir + "/" + f.first, std::ios::binary) << f.second;
    std::ofstream(r.dir + "/stdin.txt", std::ios::binary) << input;
    // The redirections belong to the part after &&, so the three text files land in r.dir, and a
    // failed cd starts nothing. The directory and the binary are quoted, but args is not: the
    // shell splits it into words, so one string can carry several options.
    const std::string cmd = "cd '" + r.dir + "' && timeout " + std::to_string(limit) + " '" +
                            VINTREL_BINARY + "' " + args +
                            " < stdin.txt > stdout.txt 2> stderr.txt";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status, not an exit code, so it has to be unpacked before tests
    // compare it with 0, 1 or 2.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // The output is copied into the result here because the next run in the same directory
    // overwrites stdout.txt and stderr.txt.
    r.out = read_file(r.dir + "/stdout.txt");
    r.err = read_file(r.dir + "/stderr.txt");
    return r;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// --- help, version, refused command lines ---------------------------------------------------

TEST(CommandLine, HelpListsEveryOptionAndEndsWithZero) {
    for (const char* args : {"--help", "-h"}) {
        const CliRun r = run_args(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
        // rfind with position 0 can only match at the very start, so this asks that the text
        // begins with the usage line, not merely that it contains it.
        EXPECT_EQ(r.out.rfind("Usage: vintrel", 0), 0u) << r.out;
        // Each option must head exactly one line of the help: the pattern takes in the line break,
        // the two spaces of indent and the space after it, so a mention of the option inside
        // another description does not count.
        for (const char* option : {"--pgn FILE", "--scores mover|next", "--suite FILE", "--st S",
                                   "--depth D", "--nodes N", "--jobs N", "--results OUT.jsonl",
                                   "--shard K/N", "-h, --help", "--version"})
            EXPECT_EQ(count_of(r.out, "\n  " + std::string(option) + " "), 1u) << option;
        EXPECT_EQ(r.out.find("Welcome"), std::string::npos);  // the engine did not start
    }
}

TEST(CommandLine, VersionIsOneLine) {
    const CliRun r = run_args("--version");
    EXPECT_EQ(r.status, 0);
    // regex_match has to cover the whole output, and [^\n]* cannot cross a line end, so a second
    // line or a missing final line break fails the test.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("Vintrel [0-9][^\n]* \\[[0-9-]+\\]\n"))) << r.out;
    EXPECT_EQ(r.err, "");
}

// One command line to be refused. args goes through the shell as it stands, so "--depth 3x"
// arrives as two words.
struct Refused {
    const char* args;
    const char* said;  // a part of the one line on standard error
};

// The values sit just outside what is accepted: zero, a number with a tail (3x), a fraction for a
// whole number, nan, a shard number above the shard count (3/2). Other rows hold options that are
// each known but clash, or lack the one they depend on.
const Refused REFUSED[] = {
    {"--frobnicate", "unknown option '--frobnicate'"},
    {"-x games.pgn", "unknown option '-x'"},
    {"--suite", "--suite needs a value"},
    {"--suite s.epd --depth 0", "--depth takes 1 to 48"},
    {"--suite s.epd --depth 3x", "--depth takes"},
    {"--suite s.epd --st -1", "--st takes seconds"},
    {"--suite s.epd --st nan", "--st takes seconds"},
    {"--suite s.epd --nodes 1.5", "--nodes takes"},
    {"--suite s.epd --jobs 0", "--jobs takes"},
    {"--suite s.epd --shard 3/2", "--shard takes K/N"},
    {"--suite s.epd --shard 1", "--shard takes K/N"},
    {"--suite s.epd --st 1 --depth 3", "one of --st, --depth and --nodes"},
    {"--depth 3", "--depth needs --suite"},
    {"--suite s.epd extra", "unexpected argument 'extra'"},
    {"--pgn g.pgn --scores both", "--scores takes mover or next"},
    {"--suite s.epd --pgn g.pgn", "cannot go together"},
    {"--help=yes", "--help takes no value"},
};

TEST(CommandLine, RefusedWithOneLineAndStatusTwo) {
    for (const Refused& c : REFUSED) {
        // No files are passed, so s.epd does not exist in the fresh directory. Status 2 instead of
        // the 1 of an unreadable suite therefore shows that the arguments are judged before the
        // suite is opened.
        const CliRun r = run_args(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(count_of(r.err, "\n"), 1u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
    }
}

// --- suites without the menu -----------------------------------------------------------------

const char SUITE[] =
    "# mates in two, a wrong solution, a move to avoid, no solution, the engine's own line\n"
    "3N1K2/B7/4P3/1Nrpk1P1/1Qn1P3/6P1/2P2P2/8 w - - bm Nd6; id \"baird.001\";\n"
    "7B/8/1K6/4bPp1/3k1NpQ/4p3/1P1N1P1p/3R4 w - - bm Ra1; id \"baird.002\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd2; id \"wrong\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - am Rd8#; id \"avoid\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Zz9; id \"unusable\";\n"
    "\n"
    "Q7/8/8/8/4B3/2K5/b7/k7/w  Be4-b1!\n"
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4 bm Qxf7#; id \"mate\";\n"
    "#x the end of the suite\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"after the end\";\n";

// The lines of positions, their times left out (they differ from run to run).
std::vector<std::string> verdict_lines(const std::string& out) {
    std::vector<std::string> lines;
    // A position's line starts with at least one space, then its number and two more spaces. The
    // summary lines start with a letter and drop out; so would a number with no space before it.
    const std::regex position_line("^ +[0-9]+  .*");
    // Anchored at the end, so only the closing time goes. The spaces before it go as well, since
    // their count can change with the width of the time.
    const std::regex seconds(" +[0-9]+\\.[0-9]+ s$");
    for (const std::string& l : lines_of(out))
        if (std::regex_match(l, position_line)) lines.push_back(std::regex_replace(l, seconds, ""));
    return lines;
}

TEST(Suite, LinesAndSummaryAtADepth) {
    const CliRun r = run_args("--suite suite.epd --depth 4 --jobs 1", {{"suite.epd", SUITE}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The comment and the blank line in SUITE take no number, and the position without an id is
    // named by its number, #6. Positions 1, 2, 6 and 7 are solved, 3 and 4 wrong, 5 unusable: 4 +
    // 2 + 1 = 7. Position 4 is wrong because the engine plays the very move that am tells it to
    // avoid.
    EXPECT_EQ(first_missing(lines_of(r.out),
                            {"    1  baird\\.001      solved      Nd6      bm Nd6 +depth  4  score "
                             " +#2 +[0-9.]+ s",
                             "    2  baird\\.002      solved      Ra1      bm Ra1 .*",
                             "    3  wrong          wrong       Rd8#     bm Rd2 .*",
                             "    4  avoid          wrong       Rd8#     am Rd8# .*",
                             "    5  unusable       no solution .* bm Zz9 .*",
                             "    6  #6             solved      Bb1      bm Be4-b1! .*",
                             "    7  mate           solved      Qxf7#    bm Qxf7# .*  score  +#1 .*",
                             "", "Solved 4 of 7 positions, wrong 2, without a usable solution 1",
                             "Total time [0-9.]+ s of search, [0-9.]+ s on the clock with 1 engine "
                             "process",
                             "Not solved: wrong avoid unusable"}),
              "")
        << r.out;
    // The "#x" line ends the suite, so the position below it must not be run or counted.
    EXPECT_EQ(r.out.find("after the end"), std::string::npos);
    EXPECT_EQ(r.out.find("Welcome"), std::string::npos);  // the engine's own output stays out
    EXPECT_EQ(r.out.find('\r'), std::string::npos);       // no progress line into a file
}

TEST(Suite, FourJobsGiveTheVerdictsOfOne) {
    const std::string problems = read_file(std::string(VINTREL_TEST_DATA) + "/problems.epd");
    std::string file;  // twelve mates in two and twelve in three, wrong ones among them
    int lines = 0;
    // The counter moves only on lines that name one of the two ids, because && stops before it
    // otherwise. Of every eight such lines the first three are kept: 0, 1, 2, then 8, 9, 10, and
    // so on.
    for (const std::string& l : lines_of(problems))
        if ((l.find("baird") != std::string::npos || l.find("loyd") != std::string::npos) &&
            (lines++ % 8) < 3)
            file += l + "\n";
    // Limits by depth and by nodes do not depend on the clock. Under a time limit, four processes
    // sharing the machine could search less than one alone and reach other verdicts.
    for (const char* limit : {"--depth 4", "--nodes 20000"}) {
        const CliRun one = run_args(std::string("--suite s.epd --jobs 1 ") + limit, {{"s.epd", file}});
        const CliRun four = run_args(std::string("--suite s.epd --jobs 4 ") + limit, {{"s.epd", file}});
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(four.status, 0);
        const auto v1 = verdict_lines(one.out), v4 = verdict_lines(four.out);
        // Without this, two runs that printed no positions at all would compare as equal below.
        EXPECT_GE(v1.size(), 20u) << one.out;
        EXPECT_EQ(v1, v4) << limit;
        EXPECT_NE(four.out.find("with 4 engine processes"), std::string::npos) << four.out;
    }
}

const std::string MERGE = std::string(VINTREL_SOURCE_DIR) + "/scripts/merge-suite-results.py";

TEST(Suite, ShardsMergedEqualTheWholeAndResultsAreJsonLines) {
    // One directory for all three runs, so that the merge script finds the result files side by
    // side.
    const std::string dir = fresh_dir();
    const vintrel_test::Files files = {{"suite.epd", SUITE}};
    const CliRun whole =
        run_args("--suite suite.epd --depth 4 --results whole.jsonl", files, "", 120, dir);
    const CliRun first = run_args(
        "--suite suite.epd --depth 4 --shard 1/2 --results a.jsonl --jobs 2", files, "", 120, dir);
    // This run writes its options with "=" where the others use a space, so both spellings are
    // covered.
    const CliRun second = run_args("--suite suite.epd --depth=4 --shard=2/2 --results=b.jsonl",
                                   files, "", 120, dir);
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    // Shard 1/2 runs positions 1, 3, 5, 7; shard 2/2 the others.
    const auto v1 = verdict_lines(first.out), v2 = verdict_lines(second.out);
    ASSERT_EQ(v1.size(), 4u) << first.out;
    ASSERT_EQ(v2.size(), 3u) << second.out;
    // A shard keeps the numbers of the whole suite: its second line is position 3, not 2. The
    // merged list can be put back in order by them.
    EXPECT_EQ(v1[1].rfind("    3  wrong", 0), 0u) << v1[1];
    EXPECT_EQ(v2[0].rfind("    2  baird.002", 0), 0u) << v2[0];

    const std::string merge = "cd '" + dir + "' && python3 '" + MERGE + "' ";
    ASSERT_EQ(std::system((merge + "whole.jsonl > m-whole.txt").c_str()), 0);
    // The shards are given in reverse, b before a, so equality with the whole run also shows that
    // the script orders by position and not by file.
    ASSERT_EQ(std::system((merge + "b.jsonl a.jsonl > m-shards.txt").c_str()), 0);
    const std::string merged = read_file(dir + "/m-whole.txt");
    const std::string shards = read_file(dir + "/m-shards.txt");
    EXPECT_EQ(verdict_lines(shards), verdict_lines(merged));  // the times differ, run to run
    // Everything from the blank line before the summary on. A text without a summary makes substr
    // throw, which fails the test instead of comparing two empty tails.
    const auto tail = [](const std::string& text) { return text.substr(text.find("\n\nSolved")); };
    const std::regex time_line("\nTotal time [0-9.]+ s of search\n");
    EXPECT_EQ(std::regex_replace(tail(shards), time_line, "\n"),
              std::regex_replace(tail(merged), time_line, "\n"));
    // Guards the comparison above against two empty lists.
    EXPECT_EQ(verdict_lines(shards).size(), 7u);
    EXPECT_NE(merged.find("Solved 4 of 7 positions, wrong 2, without a usable solution 1\n"),
              std::string::npos)
        << merged;
    EXPECT_NE(merged.find("Not solved: wrong avoid unusable\n"), std::string::npos);
    // The engine's lines and the script's are the same lines.
    EXPECT_EQ(verdict_lines(merged), verdict_lines(whole.out));

    // Every line of a result file is a JSON object with the fields tools read.
    const std::string check =
        "cd '" + dir + "' && python3 -c 'import json,sys\n"
        "rows=[json.loads(l) for l in open(\"whole.jsonl\")]\n"
        "assert [r[\"n\"] for r in rows]==[1,2,3,4,5,6,7], rows\n"
        "assert rows[0][\"id\"]==\"baird.001\" and rows[0][\"verdict\"]==\"solved\"\n"
        "assert rows[0][\"move\"]==\"Nd6\" and rows[0][\"bm\"]==[\"Nd6\"] and rows[0][\"depth\"]==4\n"
        "assert rows[3][\"am\"]==[\"Rd8#\"] and rows[4][\"verdict\"]==\"no_solution\"\n"
        "assert all(isinstance(r[\"score\"],int) and r[\"seconds\"]>=0 for r in rows)\n"
        "'";
    // A failed assert or a line that is not JSON ends Python with a non-zero status. The script
    // stands in single quotes for the shell, so it uses only double quotes itself. Its rows count
    // from 0: rows[3] is position 4.
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(Suite, MissingFileIsStatusOne) {
    const CliRun r = run_args("--suite nosuch.epd --depth 2");
    // Status 1 is for a file that fails, 2 for a command line that is refused.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot read nosuch.epd"), std::string::npos) << r.err;
}

TEST(Suite, ResultsFileThatCannotBeWrittenIsStatusOne) {
    // The suite itself is readable and its position solvable, so only the results path, in a
    // directory that was never made, can cause the failure.
    const CliRun r = run_args("--suite s.epd --depth 2 --results nodir/r.jsonl",
                           {{"s.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#;\n"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write nodir/r.jsonl"), std::string::npos) << r.err;
}

TEST(Suite, TenThousandLinesRunWhole) {
    // Stalemates are set up and judged without a search, so the long file runs fast.
    std::string file;
    // The loop writes 9999 positions, i from 1 to 9999, and the mate below is the 10000th. They
    // carry neither bm nor am, so each counts as having no usable solution.
    for (int i = 1; i < 10000; ++i) file += "7k/5Q2/6K1/8/8/8/8/8 b - - id \"s" + std::to_string(i) + "\";\n";
    file += "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"last\";\n";
    const CliRun r = run_args("--suite long.epd --depth 2 --jobs 4", {{"long.epd", file}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("10000  last           solved      Rd8#"), std::string::npos);
    EXPECT_NE(r.out.find("Solved 1 of 10000 positions, wrong 0, without a usable solution 9999"),
              std::string::npos);
}

TEST(Suite, LongLinesAreReadInPiecesOf239) {
    // The tail of a line past 239 characters is a line of its own, as fgets reads it.
    const std::string first = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"long\"; c0 \"";
    // Pads the first piece to exactly 239 characters: first is 58 long, so 181 x's follow, and the
    // second position starts at the 240th. One character more or less would move the cut into the
    // padding or into the FEN.
    std::string line = first + std::string(239 - first.size(), 'x');
    line += "7k/5Q2/6K1/8/8/8/8/8 b - - id \"tail\";";
    const CliRun r = run_args("--suite long.epd --depth 2", {{"long.epd", line + "\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_missing(lines_of(r.out), {"    1  long           solved .*",
                                              "    2  tail           no solution .*",
                                              "Solved 1 of 2 positions.*"}),
              "")
        << r.out;
}

// --- the PGN analyser's score convention ----------------------------------------------------

// Per game of the report: the error per move of the stronger engine and of the weaker.
std::vector<std::pair<double, double>> errors_per_game(const std::string& report) {
    std::vector<std::pair<double, double>> games;
    // Holds the latest White tag while the lines go by, so an Error/move line is read with the
    // players of the game it stands under.
    std::string white;
    const std::regex white_tag("\\[White \"(.*)\"\\]");
    const std::regex errors("Error/move +([0-9.]+) +([0-9.]+)");
    std::smatch m;
    for (const std::string& l : lines_of(report)) {
        if (std::regex_match(l, m, white_tag)) white = m[1];
        if (std::regex_match(l, m, errors)) {
            const double w = std::stod(m[1]), b = std::stod(m[2]);
            // The report gives White's figure first. The pair is swapped when stockfish had Black,
            // so 0.8 and 0.3 become (0.3, 0.8) and first is stockfish's in each game.
            games.push_back(white == "stockfish" ? std::make_pair(w, b) : std::make_pair(b, w));
        }
    }
    return games;
}

TEST(PgnScores, TheConventionIsChosenAndNamed) {
    // Four games that Stockfish won against Fairy-Max, written by a match runner on
    // python-chess: each score is from the side that just moved.
    const std::string match =
        read_file(std::string(VINTREL_TEST_DATA) + "/pgn/match-stockfish-fairymax.pgn");
    const vintrel_test::Files files = {{"match.pgn", match}};
    // The three runs get separate directories, as each writes a report of the same name. They also
    // cover the file given by --pgn and as a bare argument.
    const CliRun mover = run_args("--pgn match.pgn --scores mover", files);
    const CliRun next = run_args("match.pgn --scores=next", files);
    const CliRun plain = run_args("match.pgn", files);
    for (const CliRun* r : {&mover, &next, &plain}) EXPECT_EQ(r->status, 0) << r->err;
    const std::string report_mover = read_file(mover.dir + "/VintrelListPgnAnalyze.txt");
    const std::string report_next = read_file(next.dir + "/VintrelListPgnAnalyze.txt");
    const std::string report_plain = read_file(plain.dir + "/VintrelListPgnAnalyze.txt");
    const auto first_line = [](const std::string& t) { return t.substr(0, t.find('\n')); };
    EXPECT_NE(first_line(report_mover).find("mover"), std::string::npos) << report_mover;
    EXPECT_NE(first_line(report_next).find("next"), std::string::npos) << report_next;
    EXPECT_EQ(report_plain, report_next);  // the built-in reading stays the default
    // The option has the last word over the configuration key.
    const vintrel_test::Files with_ini = {{"match.pgn", match},
                                          {"vintrel.ini", "*pgn_score_view mover\n"}};
    // The key says mover because next is already the default: a key that was ignored would then
    // show up as a different report.
    const CliRun keyed = run_args("match.pgn", with_ini);
    const CliRun overridden = run_args("--pgn match.pgn --scores next", with_ini);
    EXPECT_EQ(read_file(keyed.dir + "/VintrelListPgnAnalyze.txt"), report_mover);
    EXPECT_EQ(read_file(overridden.dir + "/VintrelListPgnAnalyze.txt"), report_next);
    // Read as the runner wrote them, the winner falls short of its promises less in every game.
    const auto games = errors_per_game(report_mover);
    // Stops here when games are missing, since the loop below would pass on an empty list.
    ASSERT_EQ(games.size(), 4u) << report_mover;
    for (const auto& g : games) EXPECT_LT(g.first, g.second) << report_mover;
}

}  // namespace

