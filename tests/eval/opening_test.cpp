// Opening development and king shelter: the starting array and single changes to it, the mirror.
#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

struct OpeningCase {
    const char* name;
    const char* position;
    int expected;
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
const OpeningCase OPENING_CASES[] = {
    // Every rule that applies at the start cancels against its mirror.
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 0},
    // 1.e4: e2 left (+10), neither e2 nor e3 (+12), the f1 bishop no longer shut in (+30).
    {"after_e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR/b", 52},
    // 1.Na3: the knight on the rim (-60), b1 no longer holds the knight (+23), and the a1 rook
    // is no longer shut in by b1 (+4). The knight on rank 3 keeps its +2.
    {"after_Na3", "rnbqkbnr/pppppppp/8/8/8/N7/PPPPPPPP/R1BQKBNR/b", -33},
    // 1.d4 d5: d2 left (+10), d7 left (-10), neither d2/d3 (+12), neither d7/d6 (-12), the c1
    // and c8 bishops no longer shut in (+20, -20).
    {"after_d4_d5", "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR/w", 0},
};
class Opening : public ::testing::TestWithParam<OpeningCase> {};
TEST_P(Opening, MatchesTheHandValue) {
    prepare(GetParam().position);
    EXPECT_EQ(opening_score(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Positions, Opening, ::testing::ValuesIn(OPENING_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct ShelterCase {
    const char* name;
    const char* position;
    int white, black;
};
void PrintTo(const ShelterCase& c, std::ostream* os) { *os << c.name; }
const ShelterCase SHELTER_CASES[] = {
    // 8 + 18 + 8 (front) + 4 + 4 (towards the centre) + 8 + 6 (e1 with both rights blocked).
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 56, -56},
    // g1 behind f2 g2 h2 with the rook on f1: 8 + 18 + 8 + 4 + 4 + 8 + 30.
    // Black the same without a rook beside the king: -80 + 4.
    {"castled_short", "r5k1/5ppp/8/8/8/8/5PPP/5RK1/w", 80, -76},
    // e1 with both rights and an empty back rank: 8 + 18 + 8 + 4 + 18 + 14.
    {"both_rights_open_rank", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/w", 70, -70},
    // g2 pushed to g3: the square in front holds nothing (the 18 is gone); the pawn cover
    // still counts the g-pair through g3. Nothing of Black's reaches the empty g2 or h1.
    {"g_pawn_moved", "6kr/5ppp/8/8/8/6P1/5P1P/5RK1/w", 8 + 8 + 4 + 4 + 8 + 30, -76},
};
class Shelter : public ::testing::TestWithParam<ShelterCase> {};
TEST_P(Shelter, MatchesTheHandValue) {
    prepare(GetParam().position);
    const int F = king_shelter();
    EXPECT_EQ(wkingsaf, GetParam().white);
    EXPECT_EQ(bkingsaf, GetParam().black);
    EXPECT_EQ(F, wkingsaf + bkingsaf);
}
INSTANTIATE_TEST_SUITE_P(Positions, Shelter, ::testing::ValuesIn(SHELTER_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Shelter, BlackNeighbourRuleCountsOnAnyRank) {
    // Kings on d3/d6, pawns on e4/e5 in front of the centre-side neighbours e3/e6: the black
    // rule counts its pawn (-4), the white rule only on the first two ranks. Asymmetric on
    // purpose, so each side's half on the flip differs from the mirror by exactly that 4.
    const char* position = "8/8/3k4/3np3/3NP3/3K4/8/8/w";
    prepare(position);
    king_shelter();
    const int white = wkingsaf, black = bkingsaf;
    prepare(flip_position(position));
    king_shelter();
    EXPECT_EQ(bkingsaf, -white - 4);
    EXPECT_EQ(wkingsaf, -black - 4);
}

// The opening score and the shelter negate on the flipped position (kings on their first two
// ranks, where the shelter rules are exact mirrors).
const char* const MIRROR_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR/b",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "rn1qkb1r/pp2pppp/2p2n2/5b2/2BP4/2N5/PP3PPP/R1BQK1NR/w",
    "r1bq1rk1/ppp2pbp/2np1np1/4p3/2P5/2NP2P1/PP2PPBP/R1BQ1RKN/w",
    "6kr/5ppp/8/8/8/6P1/5P1P/5RK1/w",
};
class OpeningMirror : public ::testing::TestWithParam<const char*> {};
TEST_P(OpeningMirror, TheFlipNegates) {
    prepare(GetParam());
    const int Q = opening_score(), F = king_shelter(), w = wkingsaf, b = bkingsaf;
    prepare(flip_position(GetParam()));
    EXPECT_EQ(opening_score(), -Q);
    EXPECT_EQ(king_shelter(), -F);
    EXPECT_EQ(wkingsaf, -b);
    EXPECT_EQ(bkingsaf, -w);
}
INSTANTIATE_TEST_SUITE_P(Positions, OpeningMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

}  // namespace
}  // namespace vintrel_test
