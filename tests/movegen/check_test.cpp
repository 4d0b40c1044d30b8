// The static check test: the inline test of the ordering (man_move_is_check) and the routine
// (is_move_a_check) against the test written out plainly, for every pair of squares.
#include "movegen/check.h"

#include <gtest/gtest.h>

#include "movegen/generate.h"
#include "movegen/movegen_support.h"
#include "position/variants.h"
#include "search/search.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;
using vintrel_test::fill_attack_tables;
using vintrel_test::setup;

namespace {

int abs_of(int x) { return x < 0 ? -x : x; }

// The rules in one piece, in the order they are read: no promotion, no king move; the
// direction from the destination to the enemy king decides, then the mover's own line, then a
// man unmasked behind the vacated square.
int plain_check(int from, int to) {
    if (to > LAST_SQUARE) return 0;
    int c = sq[from];
    if (!is_man(c)) c = sq[to];
    if (!is_man(c)) return 0;
    const int a = abs_of(c);
    if (a == KING) return 0;
    const bool white = c > 0;
    const int K = white ? sqbk : sqwk;
    const int d = tab_dir[to][K];
    if (d == 0) {
        if (a != KNIGHT || knight[0] != 7) return 0;
        for (int i = 1; knight[i] != TABLE_END; ++i) {
            const int o = knight[i];
            if ((to > K && o > 0) || (to < K && o < 0)) continue;
            int s = to + o;
            while (sq[s] == EMPTY) s += o;
            if (s == K) return 1;
        }
        return 0;
    }
    if (a == KNIGHT) return d == KNIGHT_LEAP;
    if (d == KNIGHT_LEAP) return 0;
    const int ad = abs_of(d);
    if ((a == ROOK && (ad == 9 || ad == 11)) || (a == BISHOP && (ad == 1 || ad == 10))) return 0;
    if (a == PAWN) return white ? (K == to + 9 || K == to + 11) : (K == to - 9 || K == to - 11);
    int s = to + d;
    while (sq[s] == EMPTY || s == from) s += d;
    if (s == K) return 1;
    const int d2 = tab_dir[from][K];
    if (d2 == 0 || d2 == KNIGHT_LEAP) return 0;
    if (abs_of(tab_dir[from][to]) == abs_of(d2)) return 0;
    if (white ? attack_w_min[from] == NO_WHITE_ATTACK : attack_b_min[from] == NO_BLACK_ATTACK)
        return 0;
    s = from + d2;
    while (sq[s] == EMPTY || s == to) s += d2;
    if (s != K || sq[s] != (white ? -KING : KING)) return 0;
    s = from - d2;
    while (sq[s] == EMPTY) s -= d2;
    const int b = sq[s];
    if (white ? b <= 1 : b >= -1) return 0;
    const int ab = abs_of(b);
    const int ad2 = abs_of(d2);
    if (ab == QUEEN) return 1;
    if (ab == BISHOP) return ad2 == 9 || ad2 == 11;
    if (ab == ROOK) return ad2 == 10 || ad2 == 1;
    return 0;
}

struct CheckPosition {
    const char* position;
    int variant;  // VariantIndex
};
void PrintTo(const CheckPosition& c, std::ostream* os) { *os << c.position << " v" << c.variant; }

// Open lines, discoveries, pinned and unpinned men, pawns next to the king, no black king.
const CheckPosition CHECK_POSITIONS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", STANDARD_CHESS},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w", STANDARD_CHESS},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/b", STANDARD_CHESS},
    {"3k4/4p3/8/8/3B4/8/8/3RK3/w", STANDARD_CHESS},
    {"4k3/2P1P3/3K4/1N3B2/8/2Q5/6R1/8/w", STANDARD_CHESS},
    {"8/8/4k3/3p1p2/2n3b1/8/1q4r1/4K3/b", STANDARD_CHESS},
    {"1k6/8/8/8/4Q3/8/8/B3R1K1/w", STANDARD_CHESS},
    {"8/8/8/3R4/8/1N3k2/8/4K3/w", STANDARD_CHESS},
    {"7k/8/5N2/8/3Q4/8/1P6/K7/w", STANDARD_CHESS},   // a corner king, a man before the queen
    {"k7/8/8/3b4/8/1rp5/8/3K4/b", STANDARD_CHESS},   // Black's pawn and lines to an edge king
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R/w", V_NIGHTRIDER},
    {"4k3/8/8/8/8/8/8/1N2K1N1/w", V_NIGHTRIDER},
    {"4k3/8/2n5/8/8/8/8/4K3/b", V_NIGHTRIDER},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R/w", V_KNIGHTALFIL},
};

// Every pair of a man's square and another square of the board, as the check tests ask them.
template <typename F>
void for_each_pair(F&& ask) {
    for (int from = FIRST_SQUARE; from <= LAST_SQUARE; ++from) {
        if (!is_man(sq[from])) continue;
        for (int to = FIRST_SQUARE; to <= LAST_SQUARE; ++to)
            if (sq[to] != BORDER && to != from) ask(from, to);
    }
}

class CheckTest : public ::testing::TestWithParam<CheckPosition> {
protected:
    void SetUp() override {
        engine_setup();
        apply_variant(GetParam().variant);
        ASSERT_TRUE(setup(GetParam().position));
        fill_attack_tables();
    }
    void TearDown() override {
        apply_variant(STANDARD_CHESS);
        swcheck = 0;
    }
};

TEST_P(CheckTest, InlineAndRoutineAgreeWithThePlainTest) {
    int pairs = 0, checks = 0;
    for_each_pair([&](int from, int to) {
        const int expected = plain_check(from, to);
        EXPECT_EQ(is_move_a_check(from, to), expected) << from << "-" << to;
        EXPECT_EQ(man_move_is_check(sq[from], from, to), expected) << from << "-" << to;
        ++pairs;
        checks += expected;
    });
    for (int from = FIRST_SQUARE; from <= LAST_SQUARE; ++from) {
        if (!is_man(sq[from])) continue;
        EXPECT_EQ(is_move_a_check(from, FIRST_PROMOTION), 0);  // promotions are never reported
    }
    EXPECT_GT(pairs, 0);
    EXPECT_GT(checks, 0) << "a position where nothing gives check tests little";
}

// The per-node form (prepared once for the side to move, as the ordering does) gives the plain
// answer for every pair: the fast lane reads, the moves that fall back to the full test, and a
// man of the other side, which the node was not prepared for.
TEST_P(CheckTest, NodeFormAgreesWithThePlainTest) {
    for (const bool white : {true, false}) {
        prepare_node_checks(white);
        int checks = 0;
        for_each_pair([&](int from, int to) {
            const int expected = plain_check(from, to);
            EXPECT_EQ(node_move_is_check(sq[from], from, to), expected)
                << (white ? "white " : "black ") << from << "-" << to;
            checks += expected;
        });
        EXPECT_GT(checks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, CheckTest, ::testing::ValuesIn(CHECK_POSITIONS));

// Without an enemy king there is no line to it: the test must not read one.
TEST(CheckTestKingless, NoKingNoCheckExceptAsThePlainTestSays) {
    engine_setup();
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/R3K1N1/w"));
    fill_attack_tables();
    const int saved = sqbk;
    sqbk = 0;
    for_each_pair([](int from, int to) {
        if (!is_white_man(sq[from])) return;
        EXPECT_EQ(man_move_is_check(sq[from], from, to), plain_check(from, to))
            << from << "-" << to;
    });
    prepare_node_checks(true);
    for_each_pair([](int from, int to) {
        if (!is_white_man(sq[from])) return;
        EXPECT_EQ(node_move_is_check(sq[from], from, to), plain_check(from, to))
            << from << "-" << to;
    });
    sqbk = static_cast<signed char>(saved);
}

}  // namespace
