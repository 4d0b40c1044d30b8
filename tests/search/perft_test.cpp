// Perft against counts made by programs that have nothing to do with the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "position/setup.h"
#include "search/perft.h"
#include "support/fixture.h"

namespace {

struct PerftLine {
    std::string variant, fen;
    int depth;
    double nodes;
};

// Variants whose rules the engine plays so far; the others join when their rules land.
bool variant_supported(const std::string& v) { return v == "chess"; }

std::vector<PerftLine> load(bool slow) {
    std::vector<PerftLine> lines;
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/perft.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
        PerftLine pl{line.substr(0, a), line.substr(a + 1, b - a - 1),
                     std::stoi(line.substr(b + 1, c - b - 1)), std::stod(line.substr(c + 1))};
        if (!variant_supported(pl.variant)) continue;
        if ((pl.nodes >= 1e6) == slow) lines.push_back(pl);
    }
    return lines;
}

void PrintTo(const PerftLine& l, std::ostream* os) { *os << l.variant << " " << l.fen << " d" << l.depth; }

class PerftFast : public ::testing::TestWithParam<PerftLine> {};
class PerftSlow : public ::testing::TestWithParam<PerftLine> {};

void check(const PerftLine& l) {
    vintrel_test::engine_setup();
    ASSERT_TRUE(vintrel::set_fen(l.fen.c_str())) << l.fen;
    EXPECT_EQ(vintrel::perft(l.depth), l.nodes) << l.fen << " depth " << l.depth;
}

TEST_P(PerftFast, MatchesReference) { check(GetParam()); }

TEST_P(PerftSlow, MatchesReference) {
    if (!std::getenv("VINTREL_PERFT_SLOW")) GTEST_SKIP() << "slow perft lines run with make perft";
    check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Reference, PerftFast, ::testing::ValuesIn(load(false)));
INSTANTIATE_TEST_SUITE_P(Reference, PerftSlow, ::testing::ValuesIn(load(true)));

TEST(PerftData, HasTheWellKnownLines) {
    EXPECT_GE(load(false).size() + load(true).size(), 46u);
}

}  // namespace
