// Variant selection and the fischerandom castling rights of a set-up.
#include <gtest/gtest.h>

#include <string>

#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/perft.h"
#include "support/fixture.h"

namespace {

using namespace vintrel;

// Plays the variant for one test; standard chess again afterwards.
struct Playing {
    explicit Playing(int index) {
        vintrel_test::engine_setup();
        vintrel_test::capture_stdout([&] { apply_variant(index); });
    }
    ~Playing() { apply_variant(STANDARD_CHESS); }
};

struct RightsCase {
    const char* fen;
    int rooks[CASTLE_RIGHTS];  // castle_rook_square: w short, b short, w long, b long (0 none)
};

class CastlingField : public ::testing::TestWithParam<RightsCase> {};

TEST_P(CastlingField, NamesTheRookOfEachRight) {
    Playing fr(V_FISCHERANDOM);
    ASSERT_TRUE(set_fen(GetParam().fen));
    const signed char rights[CASTLE_RIGHTS] = {p[0].castle_w_short, p[0].castle_b_short,
                                               p[0].castle_w_long, p[0].castle_b_long};
    for (int i = 0; i < CASTLE_RIGHTS; ++i) {
        EXPECT_EQ(castle_rook_square[i], GetParam().rooks[i]) << i;
        EXPECT_EQ(rights[i], GetParam().rooks[i] != 0 ? 1 : 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fischerandom, CastlingField,
    ::testing::Values(
        // X-FEN and Shredder-FEN letters for the same array.
        RightsCase{"nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w KQkq - 0 1", {27, 97, 22, 92}},
        RightsCase{"nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w GBgb - 0 1", {27, 97, 22, 92}},
        // Two rooks on the king's side: K is the outer one, a file letter the inner one.
        RightsCase{"4k3/8/8/8/8/8/8/R3KRR1 w K - 0 1", {27, 0, 0, 0}},
        RightsCase{"4k3/8/8/8/8/8/8/R3KRR1 w FQ - 0 1", {26, 0, 21, 0}},
        // A letter without its rook, or with the king off the back rank, gives nothing.
        RightsCase{"rk6/8/8/8/8/8/4K3/7R w KQkq - 0 1", {0, 0, 0, 91}},
        RightsCase{"4k3/8/8/8/8/8/8/4K3 w HAha - 0 1", {0, 0, 0, 0}},
        RightsCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", {0, 0, 0, 0}}));

TEST(Fischerandom, PositionStringKeepsTheOutermostRooks) {
    Playing fr(V_FISCHERANDOM);
    ASSERT_TRUE(vintrel_test::setup("rkr5/1p6/8/8/8/8/8/1R1K2RR w"));
    EXPECT_EQ(castle_rook_square[CASTLE_W_SHORT], 28);  // h1, not g1
    EXPECT_EQ(castle_rook_square[CASTLE_W_LONG], 22);
    EXPECT_EQ(castle_rook_square[CASTLE_B_SHORT], 93);
    EXPECT_EQ(castle_rook_square[CASTLE_B_LONG], 91);
}

// The king and the rook may stand on each other's target squares, or already on their own.
TEST(Fischerandom, CastlingsWhereKingOrRookStayOrSwap) {
    Playing fr(V_FISCHERANDOM);
    const char* with_right[] = {"4k3/8/8/8/8/8/8/6KR w K - 0 1",   // king stays on g1
                                "4k3/8/8/8/8/8/8/2RK4 w Q - 0 1",  // king and rook swap
                                "4k3/8/8/8/8/8/8/R1K5 w Q - 0 1",  // king stays on c1
                                "4k3/8/8/8/8/8/8/1K5R w K - 0 1"}; // the king's long way
    const char* without[] = {"4k3/8/8/8/8/8/8/6KR w - - 0 1", "4k3/8/8/8/8/8/8/2RK4 w - - 0 1",
                             "4k3/8/8/8/8/8/8/R1K5 w - - 0 1", "4k3/8/8/8/8/8/8/1K5R w - - 0 1"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(set_fen(without[i]));
        const double plain = perft(1);
        ASSERT_TRUE(set_fen(with_right[i]));
        EXPECT_EQ(perft(1), plain + 1) << with_right[i];
        const double deep = perft(4);
        EXPECT_EQ(perft(4), deep) << with_right[i];  // make and take back restore the position
        EXPECT_TRUE(board_is_ok()) << with_right[i];
    }
}

TEST(Variants, SwitchingLeavesNothingOfTheOldVariant) {
    vintrel_test::engine_setup();
    vintrel_test::capture_stdout([] { apply_variant(V_CHANCELLOR); });
    EXPECT_EQ(men_value[QUEEN], 900);
    vintrel_test::capture_stdout([] { apply_variant(V_KNIGHTMATE); });
    EXPECT_EQ(queen[0], nc_queen[0]);  // the chancellor's queen table is gone
    EXPECT_EQ(men_letter[KING], 'U');
    vintrel_test::capture_stdout([] { apply_variant(V_EXTINCT); });
    EXPECT_EQ(var_extinct, 1);
    EXPECT_EQ(men_letter[KING], 'K');
    EXPECT_EQ(king[1], nc_king[1]);
    vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
    EXPECT_EQ(var_extinct, 0);
    EXPECT_EQ(chess_variant, 0);
    EXPECT_EQ(variant, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(men_value[i], nc_men_value[i]) << i;
}

TEST(Variants, SelectionOrderAndTheChoiceOfTheInterface) {
    vintrel_test::engine_setup();
    knightmate_variant = shatranj_variant = 1;
    EXPECT_EQ(configured_variant(), V_KNIGHTMATE);  // first in the fixed order
    std::string out = vintrel_test::capture_stdout([] { select_variant(); });
    EXPECT_EQ(out, "playing knightmate\n");
    chosen_variant = V_SHATRANJ;
    out = vintrel_test::capture_stdout([] { select_variant(); });
    EXPECT_EQ(out, "playing shatranj\n");
    chosen_variant = NO_VARIANT_CHOICE;
    knightmate_variant = shatranj_variant = 0;
    vintrel_test::capture_stdout([] { select_variant(); });
    EXPECT_EQ(chess_variant, 0);
}

}  // namespace
