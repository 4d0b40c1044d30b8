// Perft against counts made by programs that have nothing to do with the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "movegen/generate.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

namespace {

// One line of the data files, with its fields in the order in which load() fills them.
struct PerftLine {
    std::string variant, fen;
    int depth;
    // A double, as perft returns, and compared exactly: whole numbers are exact in it up to 2^53.
    double nodes;
};

bool variant_supported(const std::string& v) {
    return v == "chess" || vintrel_test::variant_flag_of_data(v) != nullptr;
}

// Plays the variant as a configured engine would after "new"; back to chess afterwards.
struct VariantScope {
    int* flag;
    explicit VariantScope(const std::string& v) : flag(vintrel_test::variant_flag_of_data(v)) {
        if (!flag) return;
        *flag = 1;
        vintrel::variant = 1;  // the configuration marks any selected variant
        vintrel_test::capture_stdout([] { vintrel::select_variant(); });
    }
    ~VariantScope() {
        using namespace vintrel;
        if (!flag) return;
        *flag = 0;
        chess_variant = 0;
        variant = 0;
        var_extinct = 0;
        install_standard_tables();
        for (int i = 0; i < 8; ++i) men_value[i] = nc_men_value[i];
        for (int i = 0; i < 8; ++i) men_letter[i] = "P  NBRQK"[i];
    }
};

// Reads the supported lines on one side of a million nodes. The fast and the slow call together
// therefore return each supported line once. A file that cannot be opened gives an empty list and
// no error.
std::vector<PerftLine> load(bool slow, const char* file = "perft.txt") {
    std::vector<PerftLine> lines;
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A line has the form variant|position|depth|nodes, and a, b and c are the places of its
        // three bars.
        const size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
        PerftLine pl{line.substr(0, a), line.substr(a + 1, b - a - 1),
                     std::stoi(line.substr(b + 1, c - b - 1)), std::stod(line.substr(c + 1))};
        // An unsupported variant is dropped without a message; the count in PerftData is what
        // shows such a loss.
        if (!variant_supported(pl.variant)) continue;
        if ((pl.nodes >= 1e6) == slow) lines.push_back(pl);
    }
    return lines;
}

void PrintTo(const PerftLine& l, std::ostream* os) { *os << l.variant << " " << l.fen << " d" << l.depth; }

// Separate fixture types, so that each suite gets its own list of lines and the slow one can be
// skipped alone.
class PerftFast : public ::testing::TestWithParam<PerftLine> {};
class PerftSlow : public ::testing::TestWithParam<PerftLine> {};
class Perft960 : public ::testing::TestWithParam<PerftLine> {};

void check(const PerftLine& l) {
    vintrel_test::engine_setup();
    // The variant has to be in force before the position is read and until perft is done, so this
    // stays a named object for the whole function.
    VariantScope scope(l.variant);
    ASSERT_TRUE(vintrel::set_fen(l.fen.c_str())) << l.fen;
    EXPECT_EQ(vintrel::perft(l.depth), l.nodes) << l.fen << " depth " << l.depth;
}

TEST_P(PerftFast, MatchesReference) { check(GetParam()); }

// The keys after each move, updated step by step, against the keys counted afresh from the
// board (calculate_hashkey's callers give it the side inverted). The number of nodes that differ.
int keys_differ_below(int depth) {
    using namespace vintrel;
    int differ = 0;
    const int here = ply;
    for (int i = 0; i < mobilitet[here]; ++i) {
        if (make_and_test(i)) {
            wh_bl = static_cast<signed char>(-wh_bl);
            calculate_hashkey();
            wh_bl = static_cast<signed char>(-wh_bl);
            if (uli_idx != p[ply].key_idx || uli_id != p[ply].key_id) ++differ;
            if (depth > 1) differ += keys_differ_below(depth - 1);
        }
        retreat_one_ply();
    }
    return differ;
}

constexpr int KEY_CHECK_DEPTH = 3;  // every castling, en passant and promotion of the lines

void check_keys(const PerftLine& l) {
    using namespace vintrel;
    vintrel_test::engine_setup();
    VariantScope scope(l.variant);
    ASSERT_TRUE(set_fen(l.fen.c_str())) << l.fen;
    const int saved_all = perft_all_promotions;
    const signed char saved_last = last_ply;
    perft_all_promotions = 1;
    nulstil();
    build_root_list();
    EXPECT_EQ(keys_differ_below(l.depth < KEY_CHECK_DEPTH ? l.depth : KEY_CHECK_DEPTH), 0) << l.fen;
    perft_all_promotions = saved_all;
    last_ply = saved_last;
}

TEST_P(PerftFast, KeysMatchTheBoard) { check_keys(GetParam()); }
TEST_P(Perft960, KeysMatchTheBoard) { check_keys(GetParam()); }

TEST_P(PerftSlow, MatchesReference) {
    // Only the presence of the variable counts, not its value.
    if (!std::getenv("VINTREL_PERFT_SLOW")) GTEST_SKIP() << "slow perft lines run with make perft";
    check(GetParam());
}

// fischerandom with Chess960 castling: X-FEN castling letters, king and rook from anywhere.
TEST_P(Perft960, MatchesReference) { check(GetParam()); }

// The files are read when the tests are registered, before a test has set up the engine, so load()
// must not depend on engine state.
INSTANTIATE_TEST_SUITE_P(Reference, PerftFast, ::testing::ValuesIn(load(false)));
INSTANTIATE_TEST_SUITE_P(Reference, Perft960, ::testing::ValuesIn(load(false, "perft960.txt")));
INSTANTIATE_TEST_SUITE_P(Reference, PerftSlow, ::testing::ValuesIn(load(true)));

// Guards the data itself: a missing file or a mistyped variant name would otherwise just mean
// fewer tests, all of them passing.
TEST(PerftData, HasTheWellKnownLines) {
    EXPECT_EQ(load(false).size() + load(true).size(), 209u);
    EXPECT_EQ(load(false, "perft960.txt").size(), 30u);  // every line under a million nodes
}

}  // namespace

namespace {

// A line of moves is legal only when each move is legal where it is made; the board stays.
TEST(LegalLine, EachMoveWhereItIsMade) {
    vintrel_test::engine_setup();
    using vintrel::legal_line;
    auto sq = [](const char* s) {
        return static_cast<signed char>((s[0] - 'a' + 1) + 10 * (s[1] - '0' + 1));
    };
    struct Case {
        const char* fen;
        std::vector<std::string> moves;
        bool legal;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "e7e5", "g1f3"}, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "e2e4"}, false},
        // After the queen's check only an answer to it is legal: Qxf7 is not.
        {"8/2k2p2/5Q2/8/8/8/7q/1K6 b - - 0 1", {"h2h1", "f6f7"}, false},
        {"8/2k2p2/5Q2/8/8/8/7q/1K6 b - - 0 1", {"h2h1", "b1a2"}, true},
        // The king may not step into the rook's line.
        {"6r1/3P4/8/4K3/B7/8/7R/2k5 b - - 10 62", {"c1d2"}, false},
        {"6r1/3P4/8/4K3/B7/8/7R/2k5 b - - 10 62", {"c1b1"}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(vintrel::set_fen(c.fen)) << c.fen;
        const vintrel::PositionRecord root = vintrel::p[0];
        signed char fr[8], to[8];
        for (size_t i = 0; i < c.moves.size(); ++i) {
            fr[i] = sq(c.moves[i].c_str());
            to[i] = sq(c.moves[i].c_str() + 2);
        }
        EXPECT_EQ(legal_line(fr, to, static_cast<int>(c.moves.size())), c.legal) << c.fen;
        EXPECT_EQ(vintrel::p[0].key_id, root.key_id) << "the board stays";
        EXPECT_EQ(vintrel::ply, 0);
    }
}

// The thinking lines are cut before the first move that leaves its king attacked, read against
// the root board kept for the search; the cut must agree with the legality of whole lines.
TEST(LegalPrefix, StopsBeforeTheFirstMoveThatLeavesTheKingAttacked) {
    vintrel_test::engine_setup();
    auto sq = [](const char* s) {
        return static_cast<signed char>((s[0] - 'a' + 1) + 10 * (s[1] - '0' + 1));
    };
    struct Case {
        const char* fen;
        std::vector<std::string> moves;
        int legal_moves;  // how many moves from the first can be played
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "e7e5", "g1f3"}, 3},
        // The rook pins the bishop: the bishop's step off the file is the illegal tail.
        {"3k4/8/8/8/3b4/8/K7/7R w - - 0 1", {"h1d1", "d4e5"}, 1},
        {"3k4/8/8/8/3b4/8/K7/7R w - - 0 1", {"h1d1", "d8e8", "d1d4"}, 3},
        // En passant empties both pawns' squares: the king on the rank is then attacked.
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", {"b5c6"}, 0},
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", {"a5a4", "h1g1", "b5b6"}, 3},
        // Castling moves the rook too: the rook on f1 then guards f8's file.
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1", "f8f7"}, 1},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1", "f8e7"}, 2},
        {"8/2k2p2/5Q2/8/8/8/7q/1K6 b - - 0 1", {"h2h1", "f6f7"}, 1},
        {"6r1/3P4/8/4K3/B7/8/7R/2k5 b - - 10 62", {"c1d2"}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(vintrel::set_fen(c.fen)) << c.fen;
        vintrel::keep_root_board();
        signed char fr[8], to[8];
        for (size_t i = 0; i < c.moves.size(); ++i) {
            fr[i] = sq(c.moves[i].c_str());
            to[i] = sq(c.moves[i].c_str() + 2);
        }
        const int n = static_cast<int>(c.moves.size());
        EXPECT_EQ(vintrel::legal_prefix_from_root(fr, to, n), c.legal_moves) << c.fen;
        EXPECT_EQ(vintrel::legal_line(fr, to, n), c.legal_moves == n) << c.fen;
    }
}

}  // namespace
