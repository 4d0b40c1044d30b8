// Piece activity, cover and rook placement on small positions worked out by hand; the mirror.
#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

struct Counters {
    int mobility, free_sq, wpin, wcover, centre, diff;
};
Counters counters() {
    return {vintrel::mobility, mobility_free_sq, wpin, wcover, sum_centre[0], diff_mobility};
}
void clear_counters() {
    vintrel::mobility = mobility_free_sq = wpin = wcover = sum_centre[0] = diff_mobility = 0;
}

TEST(Activity, KnightOutpostDefendedByAPawn) {
    // d5: square value 12, centre 10 x 12 / 8, outpost 10 x (12 + 12 + 6) / 8.
    prepare("4k3/8/8/3N4/4P3/8/8/4K3/w");
    materiel_10_0 = 10;
    clear_counters();
    w_check_knight(SQ_D5);
    EXPECT_EQ(sum_centre[0], 15 + 37);
    EXPECT_EQ(vintrel::mobility, 8);
    EXPECT_EQ(mobility_free_sq, 8);
    EXPECT_EQ(wpin, 0);
}

TEST(Activity, BishopAttackedByAPawnWithOneEscapeIsTrapped) {
    // a4 attacked by b5, defended by the rook; the only way out is b3 (c2 holds a pawn).
    prepare("7k/8/8/1p6/B7/8/2P5/R3K3/w");
    clear_counters();
    w_check_directions(bishop, SQ_A4);
    EXPECT_EQ(wpin, -50);
    EXPECT_EQ(diff_mobility, 1);
    EXPECT_EQ(vintrel::mobility, 1 + 2 * 1 - 4);  // one move, then the low-mobility cost
    EXPECT_EQ(mobility_free_sq, 1);
    EXPECT_EQ(sum_centre[0], (2 * 12 - 20) / 3);
}

TEST(Activity, QueenWithoutMovesLosesFour) {
    prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
    clear_counters();
    w_check_directions(queen, SQ_D1);
    EXPECT_EQ(diff_mobility, 0);
    EXPECT_EQ(vintrel::mobility, -4);
    EXPECT_EQ(wpin, 0);
}

TEST(Activity, BishopPinningAKnightToTheKing) {
    // b5-c6-e8: the knight is no cheaper than the bishop, so the line is scored safely:
    // (7 - 4) x 10 + 10 + 7 (e8 undefended); the pin also counts a move to e8.
    prepare("4k3/8/2n5/1B6/8/8/8/4K3/w");
    clear_counters();
    w_check_directions(bishop, SQ_B5);
    EXPECT_EQ(wpin, 47);
    EXPECT_EQ(vintrel::mobility, 7);
    EXPECT_EQ(mobility_free_sq, 7);
    EXPECT_EQ(sum_centre[0], (2 * 16 - 20) / 3);
}

struct CoverCase {
    const char* name;
    const char* position;
    int square;
    int expected;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
const CoverCase COVER_CASES[] = {
    {"undefended_attacked", "4k3/8/8/2p5/3N4/8/8/4K3/w", SQ_D4, -9 - 290 / 15},
    {"defended_attacked_by_cheaper", "4k3/8/8/2p5/3N4/4P3/8/4K3/w", SQ_D4, -6 - (290 - 100) / 15},
    {"undefended_alone", "4k3/8/8/8/3N4/8/8/4K3/w", SQ_D4, -9},
    {"defended_alone", "4k3/8/8/8/3N4/4P3/8/4K3/w", SQ_D4, 0},
    {"black_undefended_attacked", "4k3/8/8/3n4/2P5/8/8/4K3/w", SQ_D5, 9 + 290 / 15},
};
class Cover : public ::testing::TestWithParam<CoverCase> {};
TEST_P(Cover, MatchesTheHandValue) {
    const CoverCase& c = GetParam();
    prepare(c.position);
    clear_counters();
    if (sq[c.square] > 0)
        w_covered_and_uncovered_pieces(c.square);
    else
        b_covered_and_uncovered_pieces(c.square);
    EXPECT_EQ(wcover, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Men, Cover, ::testing::ValuesIn(COVER_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct RookCase {
    const char* name;
    const char* position;
    int square;
    int phase;
    int expected;
};
void PrintTo(const RookCase& c, std::ostream* os) { *os << c.name; }
const RookCase ROOK_CASES[] = {
    // Seventh rank, 6 black pawns, phase 10: -6 (file) + 61 x 13 / 20 + 10 (king on rank 8)
    // + 10 x (13 + 6) / 10 (a8 penetrated) + 50 (open file).
    {"seventh_rank_open_file", "4k3/R4ppp/5ppp/8/8/8/8/4K3/w", SQ_A7, 10, 112},
    {"seventh_rank_black", "4k3/8/8/8/8/5PPP/r4PPP/4K3/b", SQ_A2, 10, -112},
    // Behind the own passed e6 pawn at phase 2: -10 + 5 + 20 + 6 x 5 x 8 / 10.
    {"behind_passed_pawn", "k7/8/4P3/8/8/8/4R3/7K/w", SQ_E2, 2, 39},
    // Behind an own backward a2 pawn at phase 5: -6 + 3 (backward) + 2 x 1 - 6 (distance).
    {"own_backward_pawn_white", "4k3/p7/8/8/8/8/P7/R3K3/w", SQ_A1, 5, -7},
    // The black mirror is not exact: +3 back for the distance rule, then the open way of a7
    // gives 0 - (7 - 3) on top: 7 - 4.
    {"own_backward_pawn_black", "r3k3/p7/8/8/8/8/P7/4K3/b", SQ_A8, 5, 3},
};
class RookPlacement : public ::testing::TestWithParam<RookCase> {};
TEST_P(RookPlacement, MatchesTheHandValue) {
    const RookCase& c = GetParam();
    prepare(c.position);
    materiel_10_0 = c.phase;
    pawn_structure();  // the rooks read the pawn status
    vrook = 0;
    if (sq[c.square] > 0)
        vrook_value(c.square);
    else
        vrookblack_value(c.square);
    EXPECT_EQ(vrook, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Rooks, RookPlacement, ::testing::ValuesIn(ROOK_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The black activity and cover routines on the flipped position give the negated counters of
// the white ones, man by man. (The rook placement is left out: its black routine differs from
// the mirror on purpose, see own_backward_pawn_black above.)
const char* const MIRROR_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "2r3k1/1p3pp1/p3p2p/8/3n4/P4N1P/1P3PP1/2R3K1/w",
    "7k/8/8/1p6/B7/8/2P5/R3K3/w",
    "4k3/8/2n5/1B6/8/8/8/4K3/w",
    "r3k2r/1b2qppp/p1n1pn2/1pb5/4P3/2NB1N2/PPQ1BPPP/R4RK1/w",
};
void run_white(int s) {
    const int c = sq[s];
    w_covered_and_uncovered_pieces(s);
    if (c == KNIGHT) w_check_knight(s);
    if (c == BISHOP) w_check_directions(bishop, s);
    if (c == ROOK) w_check_directions(rook, s);
    if (c == QUEEN) w_check_directions(queen, s);
}
void run_black(int s) {
    const int c = -sq[s];
    b_covered_and_uncovered_pieces(s);
    if (c == KNIGHT) b_check_knight(s);
    if (c == BISHOP) b_check_directions(bishop, s);
    if (c == ROOK) b_check_directions(rook, s);
    if (c == QUEEN) b_check_directions(queen, s);
}
class ActivityMirror : public ::testing::TestWithParam<const char*> {};
TEST_P(ActivityMirror, BlackOnTheFlipMirrorsWhite) {
    prepare(GetParam());
    std::vector<std::pair<int, Counters>> white;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        if (sq[s] < KNIGHT || sq[s] > QUEEN) continue;
        clear_counters();
        run_white(s);
        white.push_back({s, counters()});
    }
    ASSERT_FALSE(white.empty());
    prepare(flip_position(GetParam()));
    for (const auto& [s, w] : white) {
        clear_counters();
        run_black(mirror_square(s));
        const Counters b = counters();
        EXPECT_EQ(b.mobility, -w.mobility) << s;
        EXPECT_EQ(b.free_sq, -w.free_sq) << s;
        EXPECT_EQ(b.wpin, -w.wpin) << s;
        EXPECT_EQ(b.wcover, -w.wcover) << s;
        EXPECT_EQ(b.centre, -w.centre) << s;
        EXPECT_EQ(b.diff, w.diff) << s;  // a count of moves, not a score
    }
}
INSTANTIATE_TEST_SUITE_P(Positions, ActivityMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

}  // namespace
}  // namespace vintrel_test
