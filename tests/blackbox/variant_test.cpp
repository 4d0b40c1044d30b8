// The variants through the built engine: chosen by a vintrel.ini in the working directory or
// by the interface's "variant" command, each with a rule that only it has.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct IniRun {
    std::string out, games;
};

// The engine in a fresh directory holding the given vintrel.ini (none when empty).
IniRun run_with_ini(const std::string& ini, const std::string& input) {
    vintrel_test::Files files;
    if (!ini.empty()) files.push_back({"vintrel.ini", ini});
    const vintrel_test::RunResult r = vintrel_test::run_engine(input, "", files);
    EXPECT_NE(r.status, -1);  // it exited by itself
    return {r.out, vintrel_test::read_file(r.dir + "/games.txt")};
}

struct VariantCase {
    const char* key;           // the configuration key that selects it
    const char* playing;       // the line "new" prints
    std::string moves;         // console lines after "new" and "force"
    std::string accepted;      // a move only this variant allows (in the game record), or ""
    std::string refused;       // a move only this variant forbids, or ""
    bool ends;                 // the moves end the game by the variant's own rule
};
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.key; }

class ConfiguredVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ConfiguredVariant, NewPlaysItWithItsOwnRule) {
    const VariantCase& c = GetParam();
    const IniRun r = run_with_ini(std::string("*") + c.key + " 1\n", "new\nforce\n" + c.moves + "quit\n");
    EXPECT_TRUE(contains(r.out, std::string("variant '")));
    EXPECT_TRUE(contains(r.out, std::string("> ") + c.playing + "\n")) << r.out;
    if (!c.accepted.empty()) {
        EXPECT_FALSE(contains(r.out, "Illegal move: " + c.accepted)) << r.out;
        EXPECT_TRUE(contains(r.games, " " + c.accepted + " ")) << r.games;
    }
    if (!c.refused.empty()) {
        EXPECT_TRUE(contains(r.out, "Illegal move: " + c.refused)) << r.out;
    }
    EXPECT_EQ(contains(r.out, "Oh, the game is over"), c.ends) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ConfiguredVariant,
    ::testing::Values(
        VariantCase{"variant_nightrider", "playing nightrider", "b1d5\n", "b1d5", "", false},
        VariantCase{"variant_chancellor", "playing chancellor", "d1c3\n", "d1c3", "", false},
        VariantCase{"variant_archbishop", "playing archbishop", "d1e3\n", "d1e3", "", false},
        VariantCase{"variant_knight_as_wazir", "playing knightwazir", "b2b3\na7a6\nb1b2\n", "b1b2",
                    "", false},
        VariantCase{"variant_knight_as_ferz", "playing knightferz", "c2c3\na7a6\nb1c2\n", "b1c2",
                    "", false},
        VariantCase{"variant_knight_as_vintrel", "playing knightvintrel", "b1b3\n", "b1b3", "",
                    false},
        VariantCase{"variant_knight_as_alfil", "playing knightalfil", "b1d3\n", "b1d3", "", false},
        // The last black queen is taken: one kind of men is extinct.
        VariantCase{"variant_extinct", "playing extinct",
                    "e2e4\nd7d5\ne4d5\nd8d5\nb1c3\nd5d2\nc1d2\n", "c1d2", "", true},
        VariantCase{"variant_gridchess", "playing gridchess", "e2e4\ne7e5\ne1e2\n", "", "e1e2",
                    false},
        VariantCase{"variant_rooksquare", "playing rooksquare",
                    "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1\na1a8\n", "a1a8", "", true},
        VariantCase{"variant_knightmate", "playing knightmate", "e1f3\n", "e1f3", "", false},
        VariantCase{"variant_shatranj", "playing shatranj", "e2e4\ne2e3\n", "e2e3", "e2e4", false},
        VariantCase{"variant_fischerandom", "playing fischerandom",
                    "setboard rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w EAea - 0 1\nO-O-O\nO-O\n",
                    "b1a1", "", false},
        VariantCase{"variant_nocastle", "playing nocastle",
                    "g1f3\ng8f6\ne2e3\ne7e6\nf1e2\nf8e7\ne1g1\n", "", "e1g1", false},
        VariantCase{"variant_wildcastle", "playing wildcastle",
                    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBK3R w KQkq - 0 1\nd1g1\n",
                    "d1g1", "", false}));

TEST(ConfiguredVariant, StandardChessHasNoneOfTheseRules) {
    const IniRun r = run_with_ini("", "new\nforce\nb1d5\ne1f3\nb1b3\ne2e4\ne7e5\ne1e2\nquit\n");
    EXPECT_TRUE(contains(r.out, "No vintrel.ini file found"));
    EXPECT_FALSE(contains(r.out, "playing "));
    EXPECT_TRUE(contains(r.out, "Illegal move: b1d5"));
    EXPECT_TRUE(contains(r.out, "Illegal move: e1f3"));
    EXPECT_TRUE(contains(r.out, "Illegal move: b1b3"));
    EXPECT_FALSE(contains(r.out, "Illegal move: e1e2"));
}

TEST(ConfiguredVariant, ReportAndDefaultsAtStartUp) {
    const IniRun r = run_with_ini("*variant_shatranj 1\n*bishop_pair 35\n*queen_piece_value 2500\n", "quit\n");
    for (const char* line : {"vintrel.ini found. Loading values....   \n\n",
                             "\nvariant 'shatranj' selected\nbishop pair                  = 10\n",
                             "queen piece value            = 2500 out of range, kept 1050\n",
                             "\ndone. \n\n",
                             "open random moves weight     = 16 [variant selected]\n"})
        EXPECT_TRUE(contains(r.out, line)) << line;
}

// The interface's "variant" command: before or after "new", in the interface's names.
TEST(InterfaceVariant, KnightmateMoveAcceptedAndAnswered) {
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nvariant knightmate\nnew\nsd 2\ne1f3\nquit\n");
    EXPECT_TRUE(contains(r.out, "playing knightmate"));
    EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;
    EXPECT_TRUE(contains(r.out, "\nmove ")) << r.out;
}

TEST(InterfaceVariant, EngineMovesAfterVariantAsXboardSendsIt) {
    // xboard: "new", then "variant", then the engine is told to move for White.
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant knightmate\nforce\nsd 2\ngo\nquit\n");
    EXPECT_TRUE(contains(r.out, "\nmove ")) << r.out;
    EXPECT_FALSE(contains(r.out, "score cp 30000")) << r.out;
}

TEST(InterfaceVariant, AfterNewAsXboardSendsIt) {
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant shatranj\nforce\ne2e4\ne2e3\nperft 1\nquit\n");
    EXPECT_TRUE(contains(r.out, "Illegal move: e2e4"));
    EXPECT_TRUE(contains(r.out, "perft 1: 16"));  // black's shatranj moves: no double steps
}

TEST(InterfaceVariant, UnknownNamesAreRefusedAndTheGameStays) {
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant knightmate\nvariant chess960-nonsense\nvariant fairy\n"
        "force\ne1f3\nquit\n");
    EXPECT_TRUE(contains(r.out, "\nError (unsupported variant): chess960-nonsense\n"));
    EXPECT_TRUE(contains(r.out, "\nError (unsupported variant): fairy\n"));  // none configured
    EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;  // still knightmate
}

TEST(InterfaceVariant, FairyIsTheConfiguredFairyVariant) {
    const IniRun r = run_with_ini("*variant_knight_as_alfil 1\n",
                               "xboard\nprotover 2\nnew\nvariant normal\nforce\nb1d3\n"
                               "variant fairy\nforce\nb1d3\nquit\n");
    EXPECT_TRUE(contains(r.out, "Illegal move: b1d3"));  // "normal" plays standard chess
    EXPECT_TRUE(contains(r.games, " b1d3 ")) << r.games;
}

TEST(InterfaceVariant, ChoiceEndsWithItsGame) {
    // A game played in the chosen variant; the next "new" plays the configured one (chess).
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant knightmate\nforce\ne1f3\nnew\nforce\ne1f3\nquit\n");
    EXPECT_TRUE(contains(r.out, "Illegal move: e1f3"));
}

TEST(InterfaceVariant, ChoiceEndsWithItsGameWhateverSetsUpTheBoard) {
    // The board set up again after the game (as the engine does at a game's end) changes nothing.
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant knightmate\nforce\ne1f3\n"
        "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nnew\nforce\ne1f3\nquit\n");
    EXPECT_TRUE(contains(r.out, "Illegal move: e1f3"));
}

// Castling in fischerandom as xboard writes it, in and out; the king-takes-rook form too.
TEST(InterfaceVariant, FischerandomCastlingInBothDirections) {
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant fischerandom\n"
        "setboard 2rkr3/2p1p3/8/8/8/8/8/RK6 w Q - 0 1\nsd 3\ngo\n"
        "new\nvariant fischerandom\nsetboard 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1\n"
        "force\nO-O-O\ne8g8\nperft 1\nquit\n");
    EXPECT_TRUE(contains(r.out, "\nmove O-O-O \n")) << r.out;  // the only mate
    EXPECT_FALSE(contains(r.out, "\nsetboard ")) << r.out;  // xboard would take it as a position
    EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;
    EXPECT_TRUE(contains(r.out, "perft 1: 22")) << r.out;  // white castled, black moved
}

// A king's step onto the castling target after the right is gone is the king's own move.
TEST(InterfaceVariant, FischerandomKingStepsStayMoves) {
    const auto r = vintrel_test::run_engine(
        "xboard\nprotover 2\nnew\nvariant fischerandom\n"
        "setboard 5k1r/5ppp/8/8/8/8/5PPP/5K1R w Hh - 0 1\nforce\nO-O\nO-O\n"
        "g2g3\ng7g6\ng1g2\ng8g7\ng2g1\ng7g8\nperft 1\nquit\n");
    EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;
    EXPECT_TRUE(contains(r.out, "perft 1: 12")) << r.out;  // g7g8 played, not read as castling
}

// perft counts in the variant the interface chose.
TEST(InterfaceVariant, PerftInTheVariantInForce) {
    const auto r = vintrel_test::run_engine(
        "variant fischerandom\n"
        "perft 3 nqbrkbrn/1ppppppp/8/p7/8/7P/PPPPPPP1/NQBRKBRN w KQkq - 0 2\n"
        "variant knightmate\nperft 3 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
        "quit\n");
    EXPECT_TRUE(contains(r.out, "perft 3: 6028")) << r.out;
    EXPECT_TRUE(contains(r.out, "perft 3: 6765")) << r.out;
}


// Self-play games with standard input held open (waiting input would end them), each stage's
// commands sent once the game before has ended; the output, the game record and the number of
// games that ended. The engine's exit status must be 0.
struct SelfPlayRun {
    std::string out, games;
    int ended;
};
SelfPlayRun self_play(const std::string& ini, const std::vector<std::string>& stages) {
    const std::string dir = vintrel_test::temp_dir();
    if (!ini.empty()) std::ofstream(dir + "/vintrel.ini") << ini;
    // A self-play ends with its time line or with the game's end; the wait gives up when the
    // engine has gone or after two minutes.
    std::string script = "cd '" + dir + "' || exit 1; mkfifo in || exit 1; : > output.txt; "
                         "( timeout 120 '" + std::string(VINTREL_BINARY) +
                         "' < in > output.txt 2>&1; echo $? > status ) & "
                         "exec 3> in; ended() { grep -c -E "
                         "'time: white|game is over' output.txt; }; ";
    for (size_t i = 0; i < stages.size(); ++i) {
        script += "printf '" + stages[i] + "' >&3; n=0; while [ \"$(ended)\" -lt " +
                  std::to_string(i + 1) + " ] && [ ! -f status ] && [ $n -lt 2400 ]; do "
                  "sleep 0.05; n=$((n+1)); done; ";
    }
    script += "printf 'quit\\n' >&3; exec 3>&-; wait; exit $(cat status)\n";
    std::ofstream(dir + "/run.sh") << script;
    const int rc = std::system(("sh '" + dir + "/run.sh'").c_str());
    EXPECT_EQ(rc, 0) << dir;
    const std::string out = vintrel_test::read_file(dir + "/output.txt");
    int ended = 0;
    for (size_t at = 0; (at = out.find("time: white", at)) != std::string::npos; ++at) ++ended;
    for (size_t at = 0; (at = out.find("game is over", at)) != std::string::npos; ++at) ++ended;
    return {out, vintrel_test::read_file(dir + "/games.txt"), ended};
}

class VariantSelfPlay : public ::testing::TestWithParam<const char*> {};

// The stored-move test behind "wrong mainline-move" knows each variant's men.
TEST_P(VariantSelfPlay, NoWrongMainlineMove) {
    const std::string key = GetParam();
    const SelfPlayRun r = self_play(key.empty() ? "" : "*" + key + " 1\n",
                                    {"new\\nsd 2\\ns\\n", "new\\nsd 3\\ns\\n"});
    EXPECT_FALSE(contains(r.out, "wrong mainline-move")) << key;
    EXPECT_FALSE(contains(r.out, "Press any key")) << key;
    EXPECT_FALSE(contains(r.out, "Looooooooooop")) << key;
    EXPECT_GE(r.ended, 2) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_GT(std::count(r.games.begin(), r.games.end(), '\n'), 6) << r.games;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, VariantSelfPlay,
    ::testing::Values("", "variant_nightrider", "variant_knightmate", "variant_chancellor",
                      "variant_archbishop", "variant_knight_as_wazir", "variant_knight_as_ferz",
                      "variant_knight_as_vintrel", "variant_knight_as_alfil", "variant_extinct",
                      "variant_gridchess", "variant_rooksquare", "variant_shatranj",
                      "variant_fischerandom", "variant_nocastle", "variant_wildcastle"),
    [](const ::testing::TestParamInfo<const char*>& param_info) {
        const std::string key = param_info.param;
        return key.empty() ? std::string("standard") : key.substr(8);
    });

}  // namespace
