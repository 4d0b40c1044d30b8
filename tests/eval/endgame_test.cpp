// Endgame knowledge: insufficient material, dead draws, the draw recognisers, the late terms.
#include "eval/endgame.h"

#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

struct MaterialCase {
    const char* name;
    const char* position;
    int ply;
    int w_insuf, b_insuf, dead;
};
void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }
const MaterialCase MATERIAL_CASES[] = {
    {"bare_kings", "4k3/8/8/8/8/8/8/4K3/w", 0, 1, 1, 1},
    {"bishop", "4k3/8/8/8/8/8/8/2B1K3/w", 0, 1, 1, 1},
    {"knight", "4k3/8/8/8/8/8/8/1N2K3/w", 0, 1, 1, 1},
    {"two_bishops_both_colours", "4k3/8/8/8/8/8/8/2B1KB2/w", 0, 0, 1, 0},
    {"two_bishops_same_colour", "4k3/8/8/8/8/8/3B4/2B1K3/w", 0, 1, 1, 1},
    {"bishop_and_knight", "4k3/8/8/8/8/8/8/1NB1K3/w", 0, 0, 1, 0},
    {"two_knights_near_root", "4k3/8/8/8/8/8/8/1N2K1N1/w", 3, 0, 1, 0},
    {"two_knights_deeper", "4k3/8/8/8/8/8/8/1N2K1N1/w", 4, 1, 1, 0},
    {"three_knights", "4k3/8/8/8/8/8/8/NN2K1N1/w", 4, 0, 1, 0},
    {"pawn", "4k3/8/8/8/8/8/4P3/4K3/w", 0, 0, 1, 0},
    {"knight_each", "4k3/8/8/8/8/8/8/1n2K1N1/w", 0, 1, 1, 0},
    {"black_bishops_both_colours", "2b1kb2/8/8/8/8/8/8/4K3/w", 0, 1, 0, 0},
    {"black_bishops_same_colour", "2b1k3/3b4/8/8/8/8/8/4K3/w", 0, 1, 1, 1},
};
class Material : public ::testing::TestWithParam<MaterialCase> {};
TEST_P(Material, FlagsAndDeadDraw) {
    const MaterialCase& c = GetParam();
    prepare(c.position);
    ply = static_cast<signed char>(c.ply);
    set_insufficient_material();
    EXPECT_EQ(w_insufmat, c.w_insuf);
    EXPECT_EQ(b_insufmat, c.b_insuf);
    EXPECT_EQ(dead_draw(), c.dead);
    ply = 0;
}
INSTANTIATE_TEST_SUITE_P(Endgames, Material, ::testing::ValuesIn(MATERIAL_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Endgame, KrkpppHoldsWithTheKingBesideTheSeventhRankPawn) {
    prepare("8/5KP1/8/8/8/1k6/8/7r/w");
    EXPECT_EQ(krkppp(sqwk, sqbk, SQ_G7), 1);  // the rook's king is five steps from g8
    // The defending king on g8, beside the white king: no side may be to move there, so it is
    // put on g8 by hand.
    prepare("8/5KP1/8/8/8/1k6/8/7r/w");
    sq[sqbk] = EMPTY;
    sqbk = static_cast<signed char>(SQ_G8);
    sq[SQ_G8] = -KING;
    EXPECT_EQ(krkppp(sqwk, sqbk, SQ_G7), 0);
}

// Full evaluations that a draw rule must overrule (draw_score 0), and near-misses that keep
// the ordinary score.
struct DrawCase {
    const char* name;
    const char* position;
    bool drawn;
    int black_king = 0;  // the black king is put on this square by hand (kings side by side)
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
const DrawCase DRAW_CASES[] = {
    // h1 is light; a dark bishop cannot drive the king out of the corner.
    {"wrong_bishop", "4k3/8/8/2b5/8/7p/P7/6K1/w", true},
    {"right_bishop", "4k3/8/8/3b4/8/7p/P7/6K1/w", false},
    {"wrong_bishop_king_far", "4k3/8/8/2b5/8/7p/P7/4K3/w", false},
    {"wrong_bishop_white_ahead", "6k1/p7/7P/8/2B5/8/8/4K3/b", true},
    {"rook_against_supported_pawn", "8/5KP1/8/8/8/1k6/8/7r/w", true},
    {"rook_king_in_front", "8/5KP1/8/8/8/1k6/8/7r/w", false, SQ_G8},
    {"bare_kings", "4k3/8/8/8/8/8/8/4K3/w", true},
    // Black ahead on material with a lone knight: it cannot win, so the score stops at 0.
    {"knight_against_pawns", "4k3/8/8/8/8/8/PP6/1n2K3/w", true},
    {"knight_against_king", "4k3/8/8/8/8/8/8/1n2K3/w", true},
};
class DrawRules : public EvalTest, public ::testing::WithParamInterface<DrawCase> {};
TEST_P(DrawRules, OverruleTheScore) {
    prepare(GetParam().position);
    if (GetParam().black_king) {
        sq[sqbk] = EMPTY;
        sqbk = static_cast<signed char>(GetParam().black_king);
        sq[sqbk] = -KING;
    }
    draw_score = 0;
    const int v = vurdering();
    if (GetParam().drawn)
        EXPECT_EQ(v, 0);
    else
        EXPECT_NE(v, 0);
}
INSTANTIATE_TEST_SUITE_P(Endgames, DrawRules, ::testing::ValuesIn(DRAW_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EvalTest, TheSideThatCannotWinOnlyStopsItsOwnAdvantage) {
    // Three pawns against a knight: Black cannot win, White's plus stands.
    prepare("4k3/8/8/8/8/8/PPP5/1n2K3/w");
    EXPECT_GT(vurdering(), 0);
    EXPECT_EQ(b_insufmat, 1);
}

TEST_F(EvalTest, InsufficientMaterialClampsToTheDrawScore) {
    prepare("4k3/8/8/8/8/8/8/4K3/w");
    for (const int d : {0, -25, 40}) {
        draw_score = d;
        EXPECT_EQ(vurdering(), d);
    }
}

struct LateCase {
    const char* name;
    const char* position;
    int v_in, v_out;
    int king_corner = 0;  // the driving term is tested on its own line
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }
const LateCase LATE_CASES[] = {
    // Opposite-coloured bishops with pawns: halved up to 160, then 80 off.
    {"ocb_150", "2b1k3/p7/8/8/8/8/PP6/2B1K3/w", 150, 75},
    {"ocb_200", "2b1k3/p7/8/8/8/8/PP6/2B1K3/w", 200, 120},
    {"ocb_minus_200", "2b1k3/p7/8/8/8/8/PP6/2B1K3/w", -200, -120},
    // With a rook each as well only 40 comes off above 80.
    {"ocb_rooks_200", "r1b1k3/p7/8/8/8/8/PP6/R1B1K3/w", 200, 160},
    // A rook each and one pawn: 50 comes off beyond 50.
    {"rook_ending_100", "r3k3/8/8/8/8/8/P7/R3K3/w", 100, 50},
    {"rook_ending_30", "r3k3/8/8/8/8/8/P7/R3K3/w", 30, 30},
    // Bishop and knight without pawns: +125 for the bare side, -150 hard to win.
    {"bishop_knight", "4k3/8/8/8/8/8/8/1NB1K3/w", 0, -25},
    {"bishop_knight_black", "1nb1k3/8/8/8/8/8/8/4K3/w", 0, 25},
    // Pure pawn ending: the majority.
    {"pawn_majority", "4k3/7p/8/8/8/8/6PP/4K3/w", 0, 70},
    // King and rook against king: black king h8 3 x (64 + 64), kings 4 apart, bare side +125.
    {"drive_the_king", "7k/8/5K2/8/8/8/8/R7/w", 0, 384 - 16 + 125, 1},
    // Bishop and knight with the driving term: 3 x (25 + 64) - 4 x 7, then +125 - 150.
    {"drive_with_bishop_knight", "4k3/8/8/8/8/8/8/1NB1K3/w", 0, 267 - 28 - 25, 1},
};
class LateEndgame : public EvalTest, public ::testing::WithParamInterface<LateCase> {};
TEST_P(LateEndgame, MatchesTheHandValue) {
    prepare(GetParam().position);
    king_corner = GetParam().king_corner;
    EXPECT_EQ(late_endgame(GetParam().v_in), GetParam().v_out);
}
INSTANTIATE_TEST_SUITE_P(Endgames, LateEndgame, ::testing::ValuesIn(LATE_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EvalTest, DrivingTheLoneKingIsAsymmetric) {
    // Both losing kings are driven toward h8, so the term does not mirror. Left out of every
    // mirror test for that reason.
    king_corner = 1;
    prepare("7k/8/5K2/8/8/8/8/R7/w");
    const int white_ahead = late_endgame(0);
    prepare(flip_position("7k/8/5K2/8/8/8/8/R7/w"));
    EXPECT_NE(late_endgame(0), -white_ahead);
    king_corner = 0;
    prepare("7k/8/5K2/8/8/8/8/R7/w");
    const int plain = late_endgame(0);
    prepare(flip_position("7k/8/5K2/8/8/8/8/R7/w"));
    EXPECT_EQ(late_endgame(0), -plain);
}

struct TrapCase {
    const char* name;
    const char* position;
    int expected;
};
void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }
const TrapCase TRAP_CASES[] = {
    {"corner_h1_shut", "k5r1/8/8/8/8/8/8/7K/w", -35},
    {"corner_h1_open", "k7/8/8/8/8/8/8/7K/w", 0},
    {"rank_1_shut", "k7/8/8/8/8/8/r7/4K3/w", -35},
    {"rank_1_one_open", "k7/8/8/8/8/8/r7/3K4/w", -35},
    {"black_on_h_file", "8/8/7k/8/8/8/8/K5R1/w", 35},
    {"black_on_rank_8_open", "4k3/8/8/8/8/8/8/K7/w", 0},
};
class TrappedKing : public ::testing::TestWithParam<TrapCase> {};
TEST_P(TrappedKing, MatchesTheHandValue) {
    prepare(GetParam().position);
    EXPECT_EQ(trapped_kings(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Endgames, TrappedKing, ::testing::ValuesIn(TRAP_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Endgame, KingAndPawnFiles) {
    // Only an a-pawn: J = 7 (files b..h). The white king on the a-file gets 2 x 7; the black
    // king on h has no pawn near and the nearest pawn file is 7 away: -15 x 7, for Black.
    prepare("8/8/8/8/8/8/P7/K6k/w");
    pawn_structure();
    EXPECT_EQ(king_pawn_files(), 14 + 105);
}

}  // namespace
}  // namespace vintrel_test
