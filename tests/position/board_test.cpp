// Board, piece lists, position strings and start-up tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "position/board.h"
#include "position/setup.h"
#include "frontend/records/output.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;
using vintrel_test::setup;

namespace {

// Checks the board state against known values: the random and direction tables, the piece lists,
// the reading of position strings and the unpacking of promotion codes. Most tests load a string
// through setup() and then read the engine's globals, such as sq, p[0], the piece lists and wh_bl.
// Those globals are shared, so a test that borrows a list or switches xboard or chess_variant puts
// it back. Squares number ten to a rank from a1 = 21, so h1 is 28 and a8 is 91.
class Board : public ::testing::Test {
protected:
    void SetUp() override { engine_setup(); }
};

// The assignment inside the check feeds each draw into the next, so one wrong draw spoils the
// rest. The three first cells are each the sum of two successive draws plus 30: 16807 + 282475249
// + 30 = 282492086, and draws three and four give 2607593761, which fits only an unsigned cell.
TEST(KeyTables, GeneratorDrawsAndFirstCells) {
    int seed = 1;
    const int expected[6] = {16807, 282475249, 1622650073, 984943658, 1144108930, 470211272};
    for (int e : expected) EXPECT_EQ(seed = next_random(seed), e);
    engine_setup();
    EXPECT_EQ(randi_id[0], 282492086u);
    EXPECT_EQ(randi_idx[0], 2607593761u);
    EXPECT_EQ(randi_idx2[0], 1614320232u);
    EXPECT_EQ(hash_maxindex, 524287u);
}

struct DirCase {
    int from, to, value;
};
// A cell holds the single step that leads along a line from one square to the other: a1 to h8 is
// 77 = 7 * 11, so 11, and the way back is -11. The knight jumps to 33 and 42 give 21 instead, as
// does 29, a cell beyond the h-file. A square to itself gives 0.
TEST_F(Board, DirectionTableCells) {
    const DirCase cases[] = {{21, 98, 11}, {98, 21, -11}, {21, 28, 1}, {21, 32, 11}, {21, 33, 21},
                             {21, 42, 21}, {21, 29, 21},  {21, 30, 0}, {21, 21, 0},  {55, 95, 10}};
    for (const DirCase& c : cases)
        EXPECT_EQ(tab_dir[c.from][c.to], c.value) << c.from << "->" << c.to;
}

// The list of every code, as the cases of the kinds name them: pawns, knights, bishops and
// rooks their own lists, every other code the queen list of its side (codes 1 and below: Black).
TEST(PieceLists, EachCodeSelectsItsList) {
    const struct {
        int code;
        const signed char* list;
    } cases[] = {{2, piliwp},   {3, piliwn},   {4, piliwb},   {5, piliwr},   {6, piliwq},
                 {7, piliwq},   {8, piliwq},   {-2, pilibp},  {-3, pilibn},  {-4, pilibb},
                 {-5, pilibr},  {-6, pilibq},  {-7, pilibq},  {-8, pilibq},  {1, pilibq},
                 {0, pilibq},   {-1, pilibq},  {111, piliwq}, {-111, pilibq}};
    // Compares addresses, not contents, so two lists that happen to hold the same squares can't be
    // mistaken for each other.
    for (const auto& c : cases) EXPECT_EQ(pili_for(c.code), c.list) << c.code;
}

TEST_F(Board, DeletingFromAListFillsTheHoleWithTheLast) {
    struct Case {
        int removed;
        signed char expected[3];
    };
    // The order of a list isn't kept: taking 31 out of 31, 41, 51 moves 51 into the first slot and
    // clears the third. Removing the last entry only clears its slot.
    const Case cases[] = {{41, {31, 51, 0}}, {31, {51, 41, 0}}, {51, {31, 41, 0}}};
    for (const Case& c : cases) {
        signed char list[PILI_BYTES] = {31, 41, 51, 0};
        // The count lives in the same array as the squares, at index PILI_COUNT, and has to agree
        // with the 0 that ends the list.
        list[PILI_COUNT] = 3;
        delete_from_pili(list, c.removed);
        EXPECT_EQ(list[PILI_COUNT], 2);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i], c.expected[i]) << "removed " << c.removed;
    }
    signed char single[PILI_BYTES] = {44, 0};
    single[PILI_COUNT] = 1;
    delete_from_pili(single, 44);
    EXPECT_EQ(single[0], 0);
    EXPECT_EQ(single[PILI_COUNT], 0);
}

// Every slot of lists of every length: the entry found is the one holding the square, in the
// first slots and the last ones alike, and nothing past the end marker or the count is taken.
TEST(PieceLists, EverySlotIsFoundForChangeAndDelete) {
    for (int n = 1; n <= MAX_MEN_OF_KIND; ++n) {
        for (int k = 0; k < n; ++k) {
            signed char list[PILI_BYTES] = {};
            for (int i = 0; i < n; ++i) list[i] = static_cast<signed char>(31 + i);
            list[PILI_COUNT] = static_cast<signed char>(n);
            // change_pili picks its list from the piece code, so the test has to borrow the real
            // white knight list and restore it afterwards. delete_from_pili takes a pointer, so a
            // local copy is enough there.
            signed char* const knights = piliwn;
            signed char saved[PILI_BYTES];
            std::memcpy(saved, knights, PILI_BYTES);
            std::memcpy(knights, list, PILI_BYTES);
            change_pili(31 + k, 91, KNIGHT);
            change_pili(55, 92, KNIGHT);  // a square not in the list changes nothing
            // Runs over all PILI_BYTES, so a count or an unused slot that changed by mistake shows
            // up too.
            for (int i = 0; i < PILI_BYTES; ++i)
                EXPECT_EQ(knights[i], i == k ? 91 : list[i]) << n << " " << k << " " << i;
            std::memcpy(knights, saved, PILI_BYTES);

            signed char d[PILI_BYTES];
            std::memcpy(d, list, PILI_BYTES);
            delete_from_pili(d, 31 + k);
            EXPECT_EQ(d[PILI_COUNT], n - 1) << n << " " << k;
            // With n = 3 and k = 0, 31, 32, 33 becomes 33, 32, 0. When k is the last slot this
            // loop meets no replaced entry, and the check after it covers the cleared slot.
            for (int i = 0; i < n - 1; ++i)
                EXPECT_EQ(d[i], i == k ? list[n - 1] : list[i]) << n << " " << k << " " << i;
            EXPECT_EQ(d[n - 1], 0) << n << " " << k;
        }
    }
    // A square behind the end marker or the count is not an entry.
    signed char stale[PILI_BYTES] = {31, 0, 41};
    // The 41 in the third slot lies behind both the 0 and the count of 1, so neither function may
    // touch it.
    stale[PILI_COUNT] = 1;
    delete_from_pili(stale, 41);
    EXPECT_EQ(stale[PILI_COUNT], 1);
    EXPECT_EQ(stale[2], 41);
    signed char* const rooks = piliwr;
    signed char saved[PILI_BYTES];
    std::memcpy(saved, rooks, PILI_BYTES);
    std::memcpy(rooks, stale, PILI_BYTES);
    change_pili(41, 51, ROOK);
    EXPECT_EQ(rooks[2], 41);
    std::memcpy(rooks, saved, PILI_BYTES);
}

// The white king's square is kept in sqwk and not in a list. With no queen on the board, a king
// entered in the queen list would show in piliwq[0].
TEST_F(Board, KingMovesTouchOnlyTheKingSquare) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/R3K3/w"));
    change_pili(SQ_E1, SQ_D1, KING);
    EXPECT_EQ(sqwk, SQ_D1);
    EXPECT_EQ(piliwr[0], SQ_A1);
    EXPECT_EQ(piliwq[0], 0);
}

TEST_F(Board, StartArrayWithEitherSeparator) {
    for (const char* s : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"}) {
        ASSERT_TRUE(setup(s));
        EXPECT_EQ(wh_bl, WHITE);
        EXPECT_EQ(w_materiel[0], 10726);
        EXPECT_EQ(b_materiel[0], 10726);
        // Each right is 0 or 1, so a sum of 4 means that all four are set.
        EXPECT_EQ(p[0].castle_w_short + p[0].castle_w_long + p[0].castle_b_short +
                      p[0].castle_b_long,
                  4);
        EXPECT_EQ(count_black_8_row(), 8);
        EXPECT_TRUE(board_is_ok());
    }
    // The knight has gone from g8 to f6, so one man fewer is counted on Black's back rank.
    ASSERT_TRUE(setup("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    EXPECT_EQ(count_black_8_row(), 7);
}

struct RightsCase {
    const char* name;
    const char* position;
    int w_short, w_long, b_short, b_long;
    int side;
};
TEST_F(Board, CastlingRightsFromStrings) {
    // These strings have no castling field, so the rights follow from king and rook standing at
    // home. An S or s in a corner withholds that corner's right, as on a1 and h8 in the first
    // case; on d1 it changes nothing.
    const RightsCase cases[] = {
        {"markers", "rnbqkbns/pppppppp/8/8/8/8/PPPPPPPP/SNBQKBNR/w", 1, 0, 0, 1, WHITE},
        {"king_on_d1", "r3k2r/8/8/8/8/8/8/R2K4/w", 0, 0, 1, 1, WHITE},
        {"lone_rook", "4k3/8/8/8/8/8/8/4K2R/b", 1, 0, 0, 0, BLACK},
        {"s_elsewhere", "r3k2r/8/8/8/8/8/8/R2SK2R/w", 1, 1, 1, 1, WHITE},
    };
    for (const RightsCase& c : cases) {
        ASSERT_TRUE(setup(c.position)) << c.name;
        EXPECT_EQ(p[0].castle_w_short, c.w_short) << c.name;
        EXPECT_EQ(p[0].castle_w_long, c.w_long) << c.name;
        EXPECT_EQ(p[0].castle_b_short, c.b_short) << c.name;
        EXPECT_EQ(p[0].castle_b_long, c.b_long) << c.name;
        EXPECT_EQ(wh_bl, c.side) << c.name;
    }
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K2R/b"));
    EXPECT_EQ(piliwr[0], SQ_H1);
    EXPECT_EQ(piliwr[PILI_COUNT], 1);
}

TEST_F(Board, DigitsAreUsedUpButTheSavedCopyStays) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K2R/b"));
    // Reading counts the digits in xxx down to 0, so xxx can't serve as a position string again;
    // gem_xxx still can.
    EXPECT_STREQ(xxx, "0k0/0/0/0/0/0/0/0K0R/b");
    EXPECT_STREQ(gem_xxx, "4k3/8/8/8/8/8/8/4K2R/b");
}

TEST_F(Board, SolutionMoveOfTestStrings) {
    ASSERT_TRUE(setup("q7/1p2pppb/7p/1P5k/4PP1b/2P3PP/1N1N3K/6B1/w g3-g4+!"));
    // g3 is 21 + 6 + 20 = 47. The mark is found behind the check sign, and the last string shows
    // that a leading piece letter is skipped.
    EXPECT_EQ(solution_fr, 47);
    EXPECT_EQ(solution_to, 57);
    EXPECT_EQ(solution_mark, '!');
    // The bishop stands on f5, so f6 is empty: the move is taken from the text without being
    // compared with the board.
    ASSERT_TRUE(setup("4k3/8/8/5B2/8/8/8/4K3/w f6-e4?"));
    EXPECT_EQ(solution_fr, 76);
    EXPECT_EQ(solution_to, 55);
    EXPECT_EQ(solution_mark, '?');
    ASSERT_TRUE(setup("3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w Nf7-h6+!"));
    EXPECT_EQ(solution_fr, 86);
    EXPECT_EQ(solution_to, 78);
}

TEST_F(Board, SolutionIsNotReadInProtocolMode) {
    ASSERT_TRUE(setup("4k3/8/8/5B2/8/8/8/4K3/w f6-e4?"));
    xboard = 1;
    ASSERT_TRUE(setup("4k3/8/8/5B2/8/8/8/4K3/w g3-g4!"));
    xboard = 0;
    // Still the squares of the first string: in protocol mode the solution is neither read nor
    // cleared.
    EXPECT_EQ(solution_fr, 76);
    EXPECT_EQ(solution_to, 55);
}

struct BadCase {
    const char* name;
    const char* position;
};
TEST_F(Board, BadStringsAreRefusedAndTheOldPositionStays) {
    const BadCase cases[] = {
        {"foreign_character", "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"},
        {"nine_squares", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"},
        {"too_few_ranks", "rnbqkbnr/pppppppp/8/8"},
        {"eleven_pawns", "4k3/pppppppp/ppp5/8/8/8/8/4K3/w"},
        {"pawn_on_last_rank", "P3k3/8/8/8/8/8/8/4K3/w"},
        {"pawn_on_first_rank", "4k3/8/8/8/8/8/8/p3K3/w"},
        {"no_black_king", "8/8/8/8/8/8/8/4K3/w"},
        {"two_white_kings", "4k3/8/8/8/8/8/8/3KK3/w"},
        {"no_side", "4k3/8/8/8/8/8/8/4K3/"},
        {"empty", ""},
    };
    for (const BadCase& c : cases) {
        // Reloaded for each case, with Black to move. The bad strings that name a side name White,
        // so a partly applied string would show in wh_bl.
        ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K2R/b"));
        const uint32_t key = p[0].key_idx;
        std::string out = vintrel_test::capture_stdout([&] { EXPECT_FALSE(setup(c.position)) << c.name; });
        EXPECT_NE(out.find("Illegal position"), std::string::npos) << c.name;
        EXPECT_EQ(sq[SQ_H1], ROOK) << c.name;
        EXPECT_EQ(sqbk, SQ_E8) << c.name;
        EXPECT_EQ(wh_bl, BLACK) << c.name;
        EXPECT_EQ(p[0].key_idx, key) << c.name;
        EXPECT_STREQ(gem_xxx, "4k3/8/8/8/8/8/8/4K2R/b") << c.name;
        EXPECT_TRUE(board_is_ok()) << c.name;
    }
}

// A string with several faults is refused for the first one met: what the reading finds,
// then the side letter, then the men square by square from a1.
TEST_F(Board, SeveralFaultsNameTheFirst) {
    // The reason printed depends on the order of the checks, so reordering them in the engine
    // breaks these cases. In the fifth, a3 to c3 and a4 to h4 make 3 + 8 pawns, so the eleventh is
    // met on h4, before the one on a8.
    const struct {
        const char* position;
        const char* why;
    } cases[] = {
        {"P3k3/8/8/8/8/8/8/K3K3/w", "two kings of one colour"},  // e1 comes before a8
        {"4k3/8/8/8/8/8/8/p2KK3/w", "a pawn on the first or last rank"},  // a1 before e1
        {"4k3/8/8/8/8/8/8/p2KK3/x", "the side to move is neither w nor b"},
        {"4k3/ppppppppp/8/8/8/8/8/p3K3/w", "a rank with more than eight squares"},
        {"p3k3/8/8/8/pppppppp/ppp5/8/4K3/w", "more than ten men of one kind"},  // h4, then a8
        {"4k3/8/8/8/8/8/8/4K2p/w", "a pawn on the first or last rank"},
    };
    for (const auto& c : cases) {
        const std::string out =
            vintrel_test::capture_stdout([&] { EXPECT_FALSE(setup(c.position)) << c.position; });
        EXPECT_NE(out.find(std::string("Illegal position: ") + c.why), std::string::npos)
            << c.position << ": " << out;
    }
}

// The steps 9, 10 and 11 are a pawn's capture to one side, its move straight ahead and its capture
// to the other side on the ten-wide board.
TEST_F(Board, PromotionCodesAndCastlingBans) {
    int step = 0, piece = 0;
    unpack_promotion(118, step, piece);
    EXPECT_EQ(step, 10);
    EXPECT_EQ(piece, BISHOP);
    unpack_promotion(111, step, piece);
    EXPECT_EQ(step, 9);
    EXPECT_EQ(piece, QUEEN);
    unpack_promotion(124, step, piece);
    EXPECT_EQ(step, 11);
    EXPECT_EQ(piece, KNIGHT);
    // -5 is no real step, so finding it unchanged proves that code 115 writes nothing to step.
    step = piece = -5;
    unpack_promotion(115, step, piece);
    EXPECT_EQ(step, -5);
    // The same code 118 that gave a bishop now gives a queen, because the piece depends on the
    // variant in play.
    chess_variant = CODE_SHATRANJ;
    unpack_promotion(118, step, piece);
    EXPECT_EQ(piece, QUEEN);
    // Called for its effect on p[0]: under this variant no castling right may remain.
    is_castle_allowed();
    EXPECT_EQ(p[0].castle_w_short + p[0].castle_w_long + p[0].castle_b_short + p[0].castle_b_long, 0);
    chess_variant = 0;
}

}  // namespace
