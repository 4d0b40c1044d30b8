// Pawn structure: single pawns worked out by hand, the passed-pawn sums, the colour mirror.
#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

// One pawn's score with the side's passed-pawn state fresh (no queen: base 40).
int white_pawn(int s) {
    pawn_structure();  // file counts
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    return wbauerbewertung(s, rank_of(s), file_of(s));
}
int black_pawn(int s) {
    pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    return sbauerbewertung(s, rank_of(s), file_of(s));
}

struct PawnCase {
    const char* name;
    const char* position;
    int square;
    bool white;
    int phase;  // -1: the position's own
    int expected;
    char status;
};
void PrintTo(const PawnCase& c, std::ostream* os) { *os << c.name; }

// Values worked out step by step from the pawn rules.
const PawnCase PAWN_CASES[] = {
    // Undefended -7, isolated -20, backward -10, a black pawn on the file: no passed test.
    {"blocked_isolated_d4", "4k3/8/8/3p4/3P4/8/8/4K3/w", SQ_D4, true, -1, -37, 'R'},
    {"blocked_isolated_d5_black", "4k3/8/8/3p4/3P4/8/8/4K3/w", SQ_D5, false, -1, 37, 'R'},
    // Doubled and isolated: -20/2 - 3 - 15/2 each, plus undefended and backward.
    {"doubled_e2", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E2, true, -1, -35, 'R'},
    {"doubled_e3", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E3, true, -1, -36, 'R'},
    {"king_defended_e7", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E7, false, -1, 30, 'R'},
    // Passed on e5 in a pure pawn ending, the black king outside the square: -38 + 40 + 600
    // + 225 (rank) + 80 (fifth rank) + 0 - 25 + 20 + 5 (king distances).
    {"passed_e5_square", "k7/8/8/4P3/8/8/8/4K3/w", SQ_E5, true, -1, 907, 'F'},
    // With Black to move the black king gains the tempo and catches the pawn.
    {"passed_e5_caught", "k7/8/8/4P3/8/8/8/4K3/b", SQ_E5, true, -1, 307, 'F'},
    // Phase 10: the black pawn on e3 blocks e2: -(24 x 10 / 4) = -60, centre -20, isolated -20,
    // backward -10 (the king defends e2, nothing attacks it).
    {"blocked_by_pawn_e2", "4k3/8/8/8/8/4p3/4P3/4K3/w", SQ_E2, true, 10, -110, 'R'},
};

class PawnValue : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnValue, MatchesTheHandValue) {
    const PawnCase& c = GetParam();
    prepare(c.position);
    if (c.phase >= 0) materiel_10_0 = c.phase;
    EXPECT_EQ(c.white ? white_pawn(c.square) : black_pawn(c.square), c.expected);
    EXPECT_EQ(pawnstatus[c.square], c.status);
}
INSTANTIATE_TEST_SUITE_P(Pawns, PawnValue, ::testing::ValuesIn(PAWN_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(PassedPawns, LaterPassedPawnsOfASideCountAThird) {
    prepare("4k3/8/8/8/8/8/P1P1P3/Q3K3/w");
    pawn_structure();
    first_pp_value = 80;
    const int expected[] = {26, 8, 2};
    int i = 0;
    for (const int s : {SQ_A2, SQ_C2, SQ_E2}) {
        wbauerbewertung(s, rank_of(s), file_of(s));
        EXPECT_EQ(pawnstatus[s], PAWN_PASSED);
        EXPECT_EQ(first_pp_value, expected[i++]);
    }
}

TEST(PassedPawns, FarApartInAPawnEndingGainTheSplitBonus) {
    // Passed pawns on a2 and e2, d = 4: (4 + 1) x 45 + 800 on top of the two pawns.
    prepare("4k3/8/8/8/8/8/P3P3/4K3/w");
    const int sum = pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    int pawns = 0;
    for (int i = 0; piliwp[i] != 0; ++i)
        pawns += wbauerbewertung(piliwp[i], rank_of(piliwp[i]), file_of(piliwp[i]));
    EXPECT_EQ(sum - pawns, 5 * 45 + 800);
    EXPECT_EQ(frei1, 5);
    EXPECT_EQ(frei2, 1);
}

TEST(PassedPawns, NeighbouringFilesGetNoSplitBonus) {
    prepare("4k3/8/8/8/8/8/3PP3/4K3/w");
    const int sum = pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    int pawns = 0;
    for (int i = 0; piliwp[i] != 0; ++i)
        pawns += wbauerbewertung(piliwp[i], rank_of(piliwp[i]), file_of(piliwp[i]));
    EXPECT_EQ(sum, pawns);
}

// The black routine on the flipped position gives the negated white value, pawn by pawn,
// with the same status letter.
const char* const MIRROR_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1/b",
    "2r3k1/1p3pp1/p3p2p/8/3n4/P4N1P/1P3PP1/2R3K1/w",
    "8/2k5/1p6/pP1K4/P7/8/8/8/w",
    "4k3/8/8/4P3/8/8/8/4K3/b",
};

class PawnMirror : public ::testing::TestWithParam<const char*> {};

TEST_P(PawnMirror, BlackOnTheFlipMirrorsWhite) {
    for (const int phase : {-1, 2, 7}) {
        prepare(GetParam());
        if (phase >= 0) materiel_10_0 = phase;
        std::vector<std::pair<int, int>> white;
        std::vector<char> status;
        for (int i = 0; piliwp[i] != 0; ++i) {
            white.push_back({piliwp[i], white_pawn(piliwp[i])});
            status.push_back(pawnstatus[piliwp[i]]);
        }
        prepare(flip_position(GetParam()));
        if (phase >= 0) materiel_10_0 = phase;
        for (size_t k = 0; k < white.size(); ++k) {
            const int s = mirror_square(white[k].first);
            EXPECT_EQ(black_pawn(s), -white[k].second) << "pawn " << white[k].first;
            EXPECT_EQ(pawnstatus[s], status[k]);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Positions, PawnMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

}  // namespace
}  // namespace vintrel_test
