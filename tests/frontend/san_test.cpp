// SAN move texts read against the legal moves of a position, and written back.
#include <gtest/gtest.h>

#include <string>

#include "frontend/notation/san.h"
#include "position/board.h"
#include "position/setup.h"
#include "support/fixture.h"

namespace {

using namespace vintrel;

// One text to read in one position. The FENs stop after the en passant field, without move
// counters.
struct SanCase {
    const char* name;
    const char* fen;
    const char* san;
    const char* move;  // from and target square as "e2e4", with a promotion letter; "" none
};

// Shows the row's name in failure messages instead of the raw bytes of the struct.
void PrintTo(const SanCase& c, std::ostream* os) { *os << c.name; }

// Rows with an empty move expect a refusal, for different reasons: Rb1 fits the rooks on a1 and f1
// alike, e5 is out of reach for the pawn on e2, and "+!" has nothing left once the marks are
// dropped.
const SanCase SAN_CASES[] = {
    {"pawn_step", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e4", "e2e4"},
    {"knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Nf3", "g1f3"},
    {"coordinates", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1f3", "g1f3"},
    {"pawn_capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "exd5", "e4d5"},
    {"en_passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", "exf6", "e5f6"},
    {"capture_with_mate", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
     "Qxf7#", "h5f7"},
    {"check_and_annotation", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", "Rd8+!", "d1d8"},
    {"short_castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", "e1g1"},
    {"long_castling_digits", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "0-0-0", "e8c8"},
    {"promotion", "7k/P7/8/8/8/8/8/K7 w - -", "a8=Q+", "a7a8Q"},
    {"under_promotion", "7k/P7/8/8/8/8/8/K7 w - -", "a8N", "a7a8N"},
    {"promotion_unnamed_is_queen", "7k/P7/8/8/8/8/8/K7 w - -", "a8", "a7a8Q"},
    {"coordinate_promotion", "7k/P7/8/8/8/8/8/K7 w - -", "a7a8r", "a7a8R"},
    {"black_promotion_capture", "K7/8/8/8/8/8/1p6/R6k b - -", "bxa1=Q+", "b2a1Q"},
    {"file_disambiguation", "7k/8/8/8/8/8/8/R4R1K w - -", "Rab1", "a1b1"},
    {"rank_disambiguation", "R7/8/8/8/8/2k5/8/R6K w - -", "R1a4", "a1a4"},
    // Both knights reach d6, but the one on e4 is pinned: the plain text names the other.
    {"pin_makes_it_unique", "4r2k/8/8/8/2N1N3/8/8/4K3 w - -", "Nd6", "c4d6"},
    {"two_knights_ambiguous", "7k/8/8/8/2N1N3/8/8/4K3 w - -", "Nd6", ""},
    {"two_knights_by_file", "7k/8/8/8/2N1N3/8/8/4K3 w - -", "Ncd6", "c4d6"},
    {"ambiguous", "7k/8/8/8/8/8/8/R4R1K w - -", "Rb1", ""},
    {"illegal_move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e5", ""},
    {"castling_without_right", "r3k2r/8/8/8/8/8/8/R3K2R w - -", "O-O", ""},
    {"not_a_move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "xyz", ""},
    {"empty", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "+!", ""},
};

// Spells a move in the form of SanCase::move. It reads sq[from] for promotions, so the board must
// still hold the position before the move.
std::string move_text(int from, int to) {
    int target = to, piece = 0;
    // A promotion's target code holds a step and a piece, not a square.
    if (to >= FIRST_PROMOTION) {
        int step = 0;
        unpack_promotion(to, step, piece);
        // The step is counted in the pawn's own direction, so Black subtracts it: b2xa1 goes from
        // 32 by 11 to 21, while White's a7a8 goes from 81 by 10 to 91.
        target = from + (sq[from] > 0 ? step : -step);
    }
    std::string s;
    // Squares are numbered in rows of ten with a1 at 21. For e2, 35 % 10 is 5, giving 'e', and 35
    // / 10 - 1 is 2.
    s += static_cast<char>('a' + from % 10 - 1);
    s += static_cast<char>('0' + from / 10 - 1);
    s += static_cast<char>('a' + target % 10 - 1);
    s += static_cast<char>('0' + target / 10 - 1);
    // The piece number is the index, and the two blanks fill the unused places 0 and 1. Zero means
    // no promotion and adds no letter.
    if (piece) s += "  PNBRQK"[piece];
    return s;
}

class San : public ::testing::TestWithParam<SanCase> {
  protected:
    void SetUp() override { vintrel_test::engine_setup(); }
};

TEST_P(San, NamesTheMove) {
    const SanCase& c = GetParam();
    ASSERT_TRUE(set_fen(c.fen));
    // The list of legal moves is global and belongs to the position it was collected in, so this
    // must come after set_fen and before san_move.
    collect_legal_moves();
    signed char from = 0, to = 0;
    const bool found = san_move(c.san, from, to);
    // A refusal becomes the empty string, so rows with and without a move share one comparison.
    EXPECT_EQ(found ? move_text(from, to) : std::string(), c.move);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Epd, San, ::testing::ValuesIn(SAN_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Every legal move written as SAN reads back as itself, in positions full of disambiguation,
// promotions, castling and en passant.
TEST(SanRoundTrip, EveryLegalMoveReadsBack) {
    vintrel_test::engine_setup();
    const char* const FENS[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    };
    for (const char* fen : FENS) {
        ASSERT_TRUE(set_fen(fen)) << fen;
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(collect_legal_moves(), 0) << fen;
        for (int i = 0; i < legal_count; ++i) {
            char text[SAN_TEXT_MAX + 1];
            move_san(legal_fr[i], legal_to[i], text);
            signed char from = 0, to = 0;
            // The loop goes on with the same list and board, so reading a text must leave both as
            // they were.
            ASSERT_TRUE(san_move(text, from, to)) << fen << " " << text;
            EXPECT_EQ(move_text(from, to), move_text(legal_fr[i], legal_to[i])) << fen << text;
        }
    }
}

// The counts guard the round trip above, which cannot notice a move missing from the list.
TEST(SanRoundTrip, LegalMoveCountsArePerftOnes) {
    vintrel_test::engine_setup();
    ASSERT_TRUE(set_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
    EXPECT_EQ(collect_legal_moves(), 48);
    ASSERT_TRUE(set_fen("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -"));
    EXPECT_EQ(collect_legal_moves(), 44);
    ASSERT_TRUE(set_fen("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -"));
    // White is in check from the bishop on b6, which leaves just 6 moves.
    EXPECT_EQ(collect_legal_moves(), 6);
    ASSERT_TRUE(set_fen("n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -"));
    // Promotions count once per piece: the g2 pawn can go to f1, g1 or h1 with four pieces each,
    // 12 of the 24 moves.
    EXPECT_EQ(collect_legal_moves(), 24);
}

}  // namespace
