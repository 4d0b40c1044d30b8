// Move and square text: what the engine writes reads back as the move it names, in every
// variant's promotion letters.
#include <gtest/gtest.h>

#include <string>

#include "frontend/notation/notation.h"
#include "frontend/notation/san.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"
#include "support/fixture.h"

namespace {

using namespace vintrel;

// Pawns of the side to move that promote straight on and by capture, on both edges.
const char* const PROMOTION_POSITIONS[] = {
    "1n3n2/P1P3P1/8/8/8/8/8/K6k/w",
    "K6k/8/8/8/8/8/p1p3p1/1N3N2/b",
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R/w",
};

// The move as the engine writes it to the interface: the text after "move ".
std::string written_move(int from, int to) {
    best_move_fr[0] = static_cast<signed char>(from);
    best_move_to[0] = static_cast<signed char>(to);
    const int saved_xboard = xboard;
    xboard = 1;
    std::string text = vintrel_test::capture_stdout([] { print_best_move_ply_zero(0); });
    xboard = saved_xboard;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class PromotionReadBack : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        vintrel_test::engine_setup();
        vintrel_test::capture_stdout([&] { apply_variant(GetParam()); });
    }
    void TearDown() override {
        vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
    }
};

TEST_P(PromotionReadBack, EveryPromotionReadsBackAsWritten) {
    int promotions = 0;
    for (const char* position : PROMOTION_POSITIONS) {
        ASSERT_TRUE(vintrel_test::setup(position)) << position;
        collect_legal_moves();
        for (int i = 0; i < legal_count; ++i) {
            const int from = legal_fr[i], to = legal_to[i];
            if (to < FIRST_PROMOTION) continue;
            ++promotions;
            char coordinates[COORDINATE_TEXT];
            coordinate_move_text(from, to, coordinates);
            const std::string written = written_move(from, to);
            EXPECT_EQ(coordinates, written) << position;
            int read_from = 0, read_to = 0, piece = 0;
            ASSERT_TRUE(read_move_on_board(written.c_str(), read_from, read_to, piece))
                << written << " in " << position;
            EXPECT_EQ(from, read_from) << written << " in " << position;
            EXPECT_EQ(to, read_to) << written << " in " << position;
            // The interface may send the letter in upper case as well.
            std::string upper = written;
            upper[4] = static_cast<char>(toupper(static_cast<unsigned char>(upper[4])));
            ASSERT_TRUE(read_move_on_board(upper.c_str(), read_from, read_to, piece)) << upper;
            EXPECT_EQ(to, read_to) << upper << " in " << position;
        }
    }
    EXPECT_GT(promotions, 0);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, PromotionReadBack, ::testing::Range(0, int{VARIANT_COUNT}));

// The knightmate mann is written "m" and read back; English letters stay readable everywhere.
TEST(PromotionLetters, VariantLettersFirstThenEnglish) {
    vintrel_test::engine_setup();
    EXPECT_EQ(QUEEN, promotion_piece_of('q'));
    EXPECT_EQ(KNIGHT, promotion_piece_of('N'));
    EXPECT_EQ(0, promotion_piece_of('m'));
    EXPECT_EQ(0, promotion_piece_of('x'));
    vintrel_test::capture_stdout([] { apply_variant(V_KNIGHTMATE); });
    EXPECT_EQ('m', promotion_letter(KNIGHT));
    EXPECT_EQ(KNIGHT, promotion_piece_of('m'));
    EXPECT_EQ(KNIGHT, promotion_piece_of('n'));
    vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
}

// Words that are no coordinate move.
TEST(CoordinateMoves, Shapes) {
    vintrel_test::engine_setup();
    CoordinateMove m{};
    EXPECT_TRUE(read_coordinate_move("E2e4", m));
    EXPECT_EQ(SQ_E1 + 10, m.from);
    EXPECT_EQ(0, m.piece);
    EXPECT_TRUE(read_coordinate_move("e7e8r", m));
    EXPECT_EQ(ROOK, m.piece);
    for (const char* word : {"e2e", "e2e4qq", "i2e4", "e9e4", "e7e8x", "e7e8 ", ""})
        EXPECT_FALSE(read_coordinate_move(word, m)) << word;
    char name[3];
    square_name(SQ_A1, name);
    EXPECT_STREQ("a1", name);
    square_name(98, name);
    EXPECT_STREQ("h8", name);
}

}  // namespace
