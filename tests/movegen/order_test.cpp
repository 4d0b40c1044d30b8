// Move ordering values, the skip value, the table move, killers, selectivity marks.
#include "movegen/order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movegen/movegen_support.h"
#include "position/variants.h"
#include "search/perft.h"

using namespace vintrel;
using vintrel_test::flip_position;
using vintrel_test::flip_square;
using vintrel_test::MoveText;
using vintrel_test::premat_of;
using vintrel_test::prepare_position;
using vintrel_test::set_moves;
using vintrel_test::square;
using vintrel_test::value_of;

namespace {

// Placement and side to move, separated by the last slash, with no castling or en passant fields.
// flip_position relies on this shape: it reads eight ranks and then one side letter.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";

// The 20 moves in the generator's order.
void start_moves_white() {
    set_moves({{"a2", "a3"}, {"a2", "a4"}, {"b2", "b3"}, {"b2", "b4"}, {"c2", "c3"},
               {"c2", "c4"}, {"d2", "d3"}, {"d2", "d4"}, {"e2", "e3"}, {"e2", "e4"},
               {"f2", "f3"}, {"f2", "f4"}, {"g2", "g3"}, {"g2", "g4"}, {"h2", "h3"},
               {"h2", "h4"}, {"b1", "a3"}, {"b1", "c3"}, {"g1", "f3"}, {"g1", "h3"}});
}

// A shorter list than White's: nine of Black's first moves, enough for the value checks. It is not
// a full list, so a count such as realmoves after it says nothing about the start position.
void start_moves_black() {
    set_moves({{"a7", "a6"}, {"a7", "a5"}, {"d7", "d5"}, {"e7", "e6"}, {"e7", "e5"},
               {"b8", "a6"}, {"b8", "c6"}, {"g8", "f6"}, {"g8", "h6"}});
}

// Puts the position one ply down, the opponent's last move ending on last_to.
void enter_ply_one(int last_to) {
    // Call this after prepare_position, which puts ply back to 0, and before set_moves, which
    // fills the list of whatever ply is current. The board itself is not touched, so the side set
    // up at ply 0 is still the one whose moves are listed. The last move is found through
    // move_pointer[0], hence entry 0 of the parent list.
    p[1] = p[0];
    w_materiel[1] = w_materiel[0];
    b_materiel[1] = b_materiel[0];
    move_to[0][0] = static_cast<signed char>(last_to);
    move_pointer[0] = 0;
    best_score[1] = best_score[0];
    is_this_a_sel_ply[1] = 0;
    ply = 1;
    ply_1 = 0;
}

// prepare_position resets ply only after it has called the setup functions, so a test that went
// down a ply comes back up before the next position is set up.
void leave_ply_one() {
    ply = 0;
    ply_1 = -1;
}

TEST(OrderStart, CentreAndDevelopmentTerms) {
    prepare_position(START);
    start_moves_white();
    make_move_array_extra();
    EXPECT_EQ(value_of("e2", "e4"), 8);   // centre (24 - 16); e2 is not on the first rank
    EXPECT_EQ(value_of("b1", "c3"), 22);  // centre 12 + development 10
    // Less the development 10, the centre term is 4, the same 4 that a2-a3 scores below with no
    // development to add.
    EXPECT_EQ(value_of("g1", "h3"), 14);
    EXPECT_EQ(value_of("a2", "a3"), 4);
    // set_moves planted 12345 in these entries, so a zero shows that the ordering wrote the
    // estimate and did not just leave it alone.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(move_premat[0][i], 0) << i;
    EXPECT_EQ(realmoves[0], 20);
}

// Scores are seen from White's side throughout, so a good move for Black has a low value: e7-e5
// scores -8 where e2-e4 scores 8.
TEST(OrderStart, BlackValuesAreTheNegatedMirror) {
    prepare_position(flip_position(START).c_str());
    start_moves_black();
    make_move_array_extra();
    EXPECT_EQ(value_of("e7", "e5"), -8);
    EXPECT_EQ(value_of("b8", "c6"), -22);
    EXPECT_EQ(value_of("g8", "h6"), -14);
    EXPECT_EQ(value_of("a7", "a6"), -4);
}

TEST(OrderStart, MagicWeightsScaleTheCentreTerm) {
    prepare_position(START);
    // The weight is taken relative to 7: e2-e4 goes from 8 to 8 x 14 / 7 = 16, and b1-c3 from 12 +
    // 10 to 24 + 10 = 34, as development is not scaled. It must be set after prepare_position,
    // which puts magic back to 1.
    magic = 414;  // centre weight 14, the other two out of range and back at 7
    start_moves_white();
    make_move_array_extra();
    EXPECT_EQ(value_of("e2", "e4"), 16);
    EXPECT_EQ(value_of("b1", "c3"), 34);
}

struct KillerCase {
    const char* name;
    int s_kill_setting;
    // Full expected values, not bonuses: both knight moves are worth 22 without killers, and the
    // first killer adds 60, the second 40.
    int c3_value, f3_value;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const KillerCase& c, std::ostream* os) { *os << c.name; }
const KillerCase KILLER_CASES[] = {
    {"killers_on", 3, 22 + 60, 22 + 40},
    {"killers_off", 0, 22, 22},
};
class Killers : public ::testing::TestWithParam<KillerCase> {};

// The killer squares are filled in for both settings, so with s_kill at 0 the plain 22 shows that
// the switch, and not an empty killer slot, turns the bonus off.
TEST_P(Killers, AddSixtyAndForty) {
    prepare_position(START);
    s_kill = GetParam().s_kill_setting;
    simple_kill1_fr[0] = static_cast<signed char>(square("b1"));
    simple_kill1_to[0] = static_cast<signed char>(square("c3"));
    simple_kill2_fr[0] = static_cast<signed char>(square("g1"));
    simple_kill2_to[0] = static_cast<signed char>(square("f3"));
    start_moves_white();
    make_move_array_extra();
    EXPECT_EQ(value_of("b1", "c3"), GetParam().c3_value);
    EXPECT_EQ(value_of("g1", "f3"), GetParam().f3_value);
    // This move is in neither killer slot and keeps its plain centre value under both settings.
    EXPECT_EQ(value_of("e2", "e4"), 8);
}

// The lambda turns the name field into the test's suffix. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, Killers, ::testing::ValuesIn(KILLER_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- the table move --------------------------------------------------------------------------

struct HashCase {
    const char* name;
    bool white;
    // The table score is measured against best_score[0] with a margin of 100. For White -100
    // against 0 still passes and -101 does not; for Black the sign turns and 101 is too bad.
    int hash_score, root_best, magic_setting;
    int expected;      // value of the table move (e2-e4, or e7-e5 for Black)
    bool kept;         // the working entry still carries the move
};
void PrintTo(const HashCase& c, std::ostream* os) { *os << c.name; }
// Two outcomes leave the plain value 8 or -8. A score outside the margin also clears the move from
// the working entry, while magic 10 passes over the move but leaves the entry as it was, hence
// kept is true in those rows.
const HashCase HASH_CASES[] = {
    {"white_first", true, 0, 0, 1, HASH_MOVE_VALUE, true},
    {"black_first", false, 0, 0, 1, -HASH_MOVE_VALUE, true},
    {"white_within_100", true, -100, 0, 1, HASH_MOVE_VALUE, true},
    {"white_dropped_101_worse", true, -101, 0, 1, 8, false},
    {"black_dropped_101_worse", false, 101, 0, 1, -8, false},
    {"magic_10_ignores_it", true, 0, 0, 10, 8, true},
    {"black_magic_10_ignores_it", false, 0, 0, 10, -8, true},
};
class HashMove : public ::testing::TestWithParam<HashCase> {};

TEST_P(HashMove, GoesFirstUnlessTooBad) {
    const HashCase& c = GetParam();
    prepare_position(c.white ? START : flip_position(START).c_str());
    if (c.white) start_moves_white(); else start_moves_black();
    // The case's settings go in after prepare_position, which would otherwise overwrite magic, the
    // table entry and best_score[0] with the defaults.
    magic = c.magic_setting;
    hash.fr = static_cast<unsigned char>(square(c.white ? "e2" : "e7"));
    hash.to = static_cast<unsigned char>(square(c.white ? "e4" : "e5"));
    hash.score = c.hash_score;
    best_score[0] = c.root_best;
    tv_hashmovemissed = 0;
    make_move_array_extra();
    EXPECT_EQ(value_of(c.white ? "e2" : "e7", c.white ? "e4" : "e5"), c.expected);
    // A from-square of 0 is how the entry says that it has no move, since real squares start at 21
    // (a1).
    EXPECT_EQ(hash.fr != 0, c.kept);
    EXPECT_EQ(prefr, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HashMove, ::testing::ValuesIn(HASH_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(HashMove, AbsentFromTheListCountsAsMissed) {
    prepare_position(START);
    start_moves_white();
    hash.fr = static_cast<unsigned char>(square("e2"));
    // e2-e5 is not among the 20 listed moves, so the search for the table move runs to the end
    // marker without a match.
    hash.to = static_cast<unsigned char>(square("e5"));
    make_move_array_extra();
    EXPECT_EQ(tv_hashmovemissed, 1);
    // The counter is not reset here between the two calls, so a second count would make it 2.
    is_this_a_sel_ply[0] = 1;  // not counted at a selective ply
    make_move_array_extra();
    EXPECT_EQ(tv_hashmovemissed, 1);
}

// --- illegal king moves and castlings --------------------------------------------------------

TEST(KingMoves, IntoAttackAreSkippedAndUncounted) {
    // The d8 rook covers the whole d-file down to d1, so two of the five king moves are illegal
    // and realmoves drops from 5 to 3.
    prepare_position("3rk3/8/8/8/8/8/8/4K3/w");
    set_moves({{"e1", "d1"}, {"e1", "d2"}, {"e1", "e2"}, {"e1", "f1"}, {"e1", "f2"}});
    make_move_array_extra();
    EXPECT_EQ(value_of("e1", "d1"), -SKIP_VALUE);
    EXPECT_EQ(value_of("e1", "d2"), -SKIP_VALUE);
    // A skipped move still gets its estimate written: 0 in place of the 12345 from set_moves.
    EXPECT_EQ(premat_of("e1", "d1"), 0);
    EXPECT_GT(value_of("e1", "e2"), -SKIP_VALUE);
    EXPECT_EQ(realmoves[0], 3);
}

// The skip value has the sign that puts a move last for the side to move: negative for White, who
// wants high values, positive for Black, who wants low ones.
TEST(KingMoves, BlackIntoAttackGetThePositiveSkip) {
    prepare_position(flip_position("3rk3/8/8/8/8/8/8/4K3/w").c_str());
    set_moves({{"e8", "d8"}, {"e8", "d7"}, {"e8", "e7"}, {"e8", "f8"}, {"e8", "f7"}});
    make_move_array_extra();
    EXPECT_EQ(value_of("e8", "d8"), SKIP_VALUE);
    EXPECT_EQ(value_of("e8", "d7"), SKIP_VALUE);
    EXPECT_LT(value_of("e8", "e7"), SKIP_VALUE);
    EXPECT_EQ(realmoves[0], 3);
}

struct CastleCase {
    const char* name;
    const char* position;
    const char* to;
    // Given from White's side; the flipped test negates it. The legal value is 30 - 4 = 26.
    int expected;
    // The list holds a rook move and the castling, so 2 means that both count and 1 that the
    // castling was taken off. Being a count, it is the same for both colours.
    int realmoves_after;
};
void PrintTo(const CastleCase& c, std::ostream* os) { *os << c.name; }
// Phase 4 in the legal cases; a legal castling scores its king placement: 30 - phase.
const CastleCase CASTLE_CASES[] = {
    {"short_legal", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/w", "g1", 30 - 4, 2},
    {"short_through_attacked_f1", "r3k2r/pppppppp/8/8/8/8/PPPPbPPP/R3K2R/w", "g1", -SKIP_VALUE, 1},
    {"long_through_attacked_d1", "r3k2r/pppppppp/8/8/8/8/PPPPbPPP/R3K2R/w", "c1", -SKIP_VALUE, 1},
    {"short_with_king_in_check", "r3k2r/pppppppp/8/8/8/8/PPPPPbPP/R3K2R/w", "g1", -SKIP_VALUE, 1},
    {"long_legal", "r3k2r/pppp1ppp/8/8/8/8/PPP1PPPP/R3K2R/w", "c1", 30 - 4, 2},
};
class Castling : public ::testing::TestWithParam<CastleCase> {};

// The bishop on e2 hits both d1 and f1 and so stops either castling, while on f2 it gives check on
// e1. The attack tables filled by prepare_position must be right for these cases to mean anything.
TEST_P(Castling, IsSkippedWhenItCrossesAnAttackedSquare) {
    prepare_position(GetParam().position);
    set_moves({{"a1", "b1"}, {"e1", GetParam().to}});
    make_move_array_extra();
    EXPECT_EQ(value_of("e1", GetParam().to), GetParam().expected);
    EXPECT_EQ(premat_of("e1", GetParam().to), 0);
    EXPECT_EQ(realmoves[0], GetParam().realmoves_after);
}

TEST_P(Castling, BlackOnTheFlipMirrorsWhite) {
    prepare_position(flip_position(GetParam().position).c_str());
    // Flipping keeps the file and turns rank 1 into rank 8, so "g1" becomes "g8". The closing 0
    // makes the array a C string for square().
    const char to[3] = {GetParam().to[0], '8', 0};
    set_moves({{"a8", "b8"}, {"e8", to}});
    make_move_array_extra();
    EXPECT_EQ(value_of("e8", to), -GetParam().expected);
    EXPECT_EQ(realmoves[0], GetParam().realmoves_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Castling, ::testing::ValuesIn(CASTLE_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- experiment switches -------------------------------------------------------------------

TEST(Experiments, BishoppairTwentyOneZeroesEveryValue) {
    prepare_position("3rk3/8/8/8/8/8/4P3/4K3/w");
    set_moves({{"e2", "e4"}, {"e1", "d1"}, {"e1", "f1"}});
    // The table move is set on purpose: its large bonus would show at once if the switch zeroed
    // just the ordinary terms.
    hash.fr = static_cast<unsigned char>(square("e1"));
    hash.to = static_cast<unsigned char>(square("f1"));
    // One above the 20 that prepare_position sets. This setting has to follow that call.
    bishoppair = 21;
    make_move_array_extra();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(move_value[0][i], 0) << i;
    // The illegal king move is searched and refuted one ply down; it is counted there.
    EXPECT_EQ(realmoves[0], 3);
}

struct PreValCase {
    int magic_setting;
    int expected;
};
// The rows sit on both edges of the special range. From 300 to 349 the expected values fit ten
// points per step, (349 - 300) x 10 = 490, and on either side of it the bonus is 100.
class RecaptureBonus : public ::testing::TestWithParam<PreValCase> {};

TEST_P(RecaptureBonus, FollowsMagic) {
    magic = GetParam().magic_setting;
    EXPECT_EQ(pre_val(), GetParam().expected);
    // magic is a global shared with the other tests, and this one does not go through
    // prepare_position, so it puts the default back itself.
    magic = 1;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecaptureBonus,
                         ::testing::Values(PreValCase{1, 100}, PreValCase{299, 100},
                                           PreValCase{300, 0}, PreValCase{349, 490},
                                           PreValCase{350, 100}),
                         [](const auto& tc) { return "magic_" + std::to_string(tc.param.magic_setting); });

TEST(Recapture, OnTheOpponentsSquareGetsTheBonus) {
    // Black's knight just took on d4; both white captures of it, and a quiet move.
    const char* position = "4k3/8/8/8/3n4/2P5/8/3RK3/w";
    // The same list is scored twice with nothing but magic changed. Taking the difference cancels
    // the capture and centre terms, so the test need not know them.
    int with[3], without[3];
    for (int pass = 0; pass < 2; ++pass) {
        prepare_position(position);
        // The order matters: prepare_position returns to ply 0, this call moves to ply 1, and
        // set_moves then writes the list there. The ordering compares to-squares with d4, where
        // Black's last move ended.
        enter_ply_one(square("d4"));
        magic = pass == 0 ? 1 : 300;  // pre_val 100, then 0
        set_moves({{"c3", "d4"}, {"d1", "d4"}, {"e1", "f2"}});
        make_move_array_extra();
        int* out = pass == 0 ? with : without;
        for (int i = 0; i < 3; ++i) out[i] = move_value[1][i];
        leave_ply_one();
    }
    EXPECT_EQ(with[0] - without[0], 100);
    EXPECT_EQ(with[1] - without[1], 100);
    // The king goes to f2, not to the square of the last move, so the bonus must not reach it.
    EXPECT_EQ(with[2] - without[2], 0);
}

// --- selective plies -------------------------------------------------------------------------

TEST(Selective, KeepsOnlyMarkedMoves) {
    // Bd3-b5 checks, Bxg6 takes a pawn, a2-a3 is quiet.
    prepare_position("4k3/8/6p1/8/8/3B4/P7/4K3/w");
    sel_ply_now = 1;
    is_this_a_sel_ply[0] = 1;
    first_sel_ply = 0;
    // With a bound this low the pawn capture easily reaches the score that a selective capture
    // needs; with a high bound it would go unmarked and be skipped like a2-a3.
    best_score[0] = -30000;
    set_moves({{"a2", "a3"}, {"d3", "b5"}, {"d3", "g6"}});
    make_move_array_extra();
    EXPECT_EQ(value_of("a2", "a3"), -SKIP_VALUE);
    EXPECT_GT(value_of("d3", "b5"), 700);  // the check mark is worth 750
    EXPECT_GT(value_of("d3", "g6"), 50);
    // From g6 the bishop also looks through the empty f7 at the king, yet the move is expected
    // below the check mark's 750: it is valued as a capture.
    EXPECT_LT(value_of("d3", "g6"), 700);
    EXPECT_EQ(tv_non_sel_move, 1);
}

TEST(Selective, NothingWhenNoSelectiveMovesAreAllowed) {
    prepare_position("4k3/8/6p1/8/8/3B4/P7/4K3/w");
    sel_ply_now = 1;
    is_this_a_sel_ply[0] = 1;
    // Even the check and the capture, which the test above keeps, are skipped now, and because the
    // marks are not worked out the counter stays at 0.
    any_sel_moves = 0;
    set_moves({{"a2", "a3"}, {"d3", "b5"}, {"d3", "g6"}});
    make_move_array_extra();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(move_value[0][i], -SKIP_VALUE) << i;
    EXPECT_EQ(tv_non_sel_move, 0);  // sel_move was not asked
}

struct MarkCase {
    const char* name;
    const char* position;
    const char* from;
    const char* to;
    int best;  // best_score[0]: the score a capture must reach
    int expected;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
// Several rows come as near misses. The a7 pawn guards b6 in front of b5 and takes the mark from
// the advance; b3-b4 needs two knights, on a5 and c5, to count as a fork; and raising the bound
// from 579 to 580 puts the capture one point short.
const MarkCase MARK_CASES[] = {
    {"pawn_to_the_seventh", "4k3/8/1P6/8/8/8/8/4K3/w", "b6", "b7", 0, 5},
    {"free_pawn_in_the_endgame", "4k3/8/8/8/1P6/8/8/4K3/w", "b4", "b5", 0, 4},
    {"pawn_met_by_a_pawn", "4k3/p7/8/8/1P6/8/8/4K3/w", "b4", "b5", 0, 0},
    {"pawn_forks_two_pieces", "4k3/8/8/n1n5/8/1P6/8/R3K3/w", "b3", "b4", 0, 3},
    {"pawn_attacks_one_piece", "4k3/8/8/n7/8/1P6/8/R3K3/w", "b3", "b4", 0, 0},
    // Material 405 up before the capture: 405 + 100 + 74 = 579 must reach the score.
    {"capture_reaching_the_score", "4k3/8/8/8/3p4/8/8/3RK3/w", "d1", "d4", 579, 20},
    {"capture_short_of_the_score", "4k3/8/8/8/3p4/8/8/3RK3/w", "d1", "d4", 580, 0},
    {"check", "4k3/8/8/8/8/8/8/R3K3/w", "a1", "a8", 0, 50},
    {"quiet", "4k3/8/8/8/8/8/8/R3K3/w", "a1", "a7", 0, 0},
};
class SelMove : public ::testing::TestWithParam<MarkCase> {};

TEST_P(SelMove, MarksTheMove) {
    prepare_position(GetParam().position);
    first_sel_ply = 0;
    best_score[0] = GetParam().best;
    EXPECT_EQ(sel_move(square(GetParam().from), square(GetParam().to)), GetParam().expected);
    // The mark comes back both as the return value and in the global sel_move_mark, and the two
    // must agree.
    EXPECT_EQ(sel_move_mark, GetParam().expected);
    // prepare_position zeroed the counter, so one unmarked move makes it exactly 1.
    EXPECT_EQ(tv_non_sel_move, GetParam().expected == 0 ? 1 : 0);
}

TEST_P(SelMove, BlackOnTheFlipMirrorsWhite) {
    prepare_position(flip_position(GetParam().position).c_str());
    first_sel_ply = 0;
    // The bound is a score from White's side and changes sign, while the squares are mirrored: b6
    // is 72 and becomes 10 x (11 - 7) + 2 = 42, which is b3.
    best_score[0] = -GetParam().best;
    EXPECT_EQ(sel_move(flip_square(square(GetParam().from)), flip_square(square(GetParam().to))),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelMove, ::testing::ValuesIn(MARK_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- x-rays ----------------------------------------------------------------------------------

struct XrayCase {
    const char* name;
    const char* position;
    const char* through;
    const char* target;
    // A slider found behind gives its code, negative for Black. If an enemy slider of the right
    // kind stands behind it in turn, the result is -1 for White or 1 for Black. It is 0 when the
    // first man met has the other colour, cannot move along that line, or the squares share no
    // line.
    int white, black;  // meet_w_qrb and meet_b_qrb
};
void PrintTo(const XrayCase& c, std::ostream* os) { *os << c.name; }
// In the second row the line from a7 back through a5 meets the white rook on a4 and then the black
// one on a1, hence -1. The file row with a bishop gives 0 because a bishop does not move along
// files.
const XrayCase XRAY_CASES[] = {
    {"white_rook_behind", "4k3/8/8/8/8/8/8/R3K3/w", "a3", "a5", ROOK, 0},
    {"white_rook_then_black_rook", "4k3/8/8/8/R7/8/8/r3K3/w", "a5", "a7", -1, 0},
    {"black_rook_then_white_rook", "R7/4k3/8/8/r7/8/8/4K3/w", "a3", "a1", 0, 1},
    {"black_rook_alone", "r3k3/8/8/8/8/8/8/4K3/w", "a3", "a1", 0, -ROOK},
    {"white_queen_on_a_diagonal", "4k3/8/8/8/8/8/8/Q3K3/w", "c3", "e5", QUEEN, 0},
    {"white_bishop_on_a_file", "4k3/8/8/8/8/8/8/B3K3/w", "a3", "a5", 0, 0},
    {"white_bishop_on_a_diagonal", "4k3/8/8/8/8/8/8/B3K3/w", "c3", "e5", BISHOP, 0},
    {"black_bishop_then_white_bishop", "4k3/8/8/8/8/5b2/8/3B1K2/w", "g4", "h5", 0, 1},
    {"knight_leap", "4k3/8/8/8/8/8/8/R3K3/w", "b3", "a5", 0, 0},
};
class Xray : public ::testing::TestWithParam<XrayCase> {};

// Both functions are asked in each row, so a slider must be reported by its own colour's function
// and ignored by the other.
TEST_P(Xray, FindsTheSliderBehind) {
    prepare_position(GetParam().position);
    EXPECT_EQ(meet_w_qrb(square(GetParam().through), square(GetParam().target)), GetParam().white);
    EXPECT_EQ(meet_b_qrb(square(GetParam().through), square(GetParam().target)), GetParam().black);
}

INSTANTIATE_TEST_SUITE_P(Cases, Xray, ::testing::ValuesIn(XRAY_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- exchange terms --------------------------------------------------------------------------

TEST(ExchangeTerms, PawnStepThatUnguardsABishopCostsIt) {
    // The d4 pawn is the sole guard of the e5 bishop against the e8 rook. Once it steps to d5 the
    // bishop (310) is lost; after Kg1 the guard stands, and on f6 the bishop is out of the rook's
    // reach.
    prepare_position("k3r3/8/8/4B3/3P4/8/8/7K/w");
    set_moves({{"d4", "d5"}, {"h1", "g1"}, {"e5", "f6"}});
    make_move_array_extra();
    EXPECT_EQ(premat_of("d4", "d5"), -310);
    EXPECT_EQ(value_of("d4", "d5"), -310);
    EXPECT_EQ(premat_of("h1", "g1"), 0);
    EXPECT_EQ(premat_of("e5", "f6"), 0);
}

TEST(ExchangeTerms, MoveThatOpensADefenceSavesTheKnight) {
    // The white bishop on e3 stands between the e1 rook and the knight on e5. The exchange must be
    // worked out on the board after the trial move, or the opened file would not be seen.
    prepare_position("k3r3/8/8/4N3/8/4B3/7P/4R2K/w");
    set_moves({{"h2", "h3"}, {"e3", "d2"}, {"e3", "f4"}});
    make_move_array_extra();
    EXPECT_EQ(premat_of("h2", "h3"), -290);  // the knight stays en prise
    EXPECT_EQ(premat_of("e3", "d2"), 0);     // the e1 rook now guards it
}

TEST(ExchangeTerms, CaptureCountsTheManTaken) {
    prepare_position("k7/8/8/3q4/8/2N5/8/7K/w");
    set_moves({{"c3", "d5"}, {"c3", "b1"}});
    make_move_array_extra();
    // The queen (1050) plus its code weight 6 x 7 / 7; centre d5 24 - c3 16; the knight on d5
    // is not attacked afterwards.
    EXPECT_EQ(premat_of("c3", "d5"), 1050);
    // The estimate holds the material alone; the code weight 6 and the centre gain 8 go into the
    // ordering value.
    EXPECT_EQ(value_of("c3", "d5"), 1050 + 6 + 8);
}

TEST(ExchangeTerms, ReducedFormAfterTheTableMoveCountsTheEscape) {
    // The knight on d4 hangs to the c5 pawn; once the table move is met the origin term pays
    // its escape: + (attacker code + 20) + the knight, undefended.
    prepare_position("k7/8/8/2p5/3N4/8/P7/7K/w");
    enter_ply_one(square("c5"));
    // The bound equals the current ply, which together with a table move already met selects the
    // reduced form for the moves after it. That is why a2-a3 stands first in the list.
    first_sel_ply = 1;
    set_moves({{"a2", "a3"}, {"d4", "b3"}, {"d4", "e2"}});
    hash.fr = static_cast<unsigned char>(square("a2"));
    hash.to = static_cast<unsigned char>(square("a3"));
    make_move_array_extra();
    // The attacking pawn has code -2, so the term is 18 + 290 = 308. The two knight moves then
    // differ just by their centre terms.
    const int escape = -2 + 20 + 290;
    EXPECT_EQ(move_value[1][1], escape + (centrum[square("b3")] - centrum[square("d4")]));
    EXPECT_EQ(move_value[1][2], escape + (centrum[square("e2")] - centrum[square("d4")]));
    leave_ply_one();
}

TEST(ExchangeTerms, ScanGoesOnPastASmallWorstThreat) {
    // The h4 pawn (100) is the worst square; Nd4 moving away exposes the queen to the d8 rook.
    prepare_position("3rk2r/8/8/8/3N3P/8/8/3Q2K1/w");
    set_moves({{"d4", "b5"}, {"g1", "g2"}});
    make_move_array_extra();
    // After Nb5 the h4 pawn still hangs to the h8 rook, but the estimate is -1050 and not -1150:
    // the worst loss counts, not the sum.
    EXPECT_EQ(premat_of("d4", "b5"), -1050);
    EXPECT_EQ(premat_of("g1", "g2"), -100);
}

struct PawnCase {
    const char* name;
    const char* position;
    const char* from;
    const char* to;
    int expected;
    bool check_given = false;  // the side not to move is in check already
};
void PrintTo(const PawnCase& c, std::ostream* os) { *os << c.name; }
// Pawn advances far up the board; Black's constant is 75 where White's is 70, on purpose.
const PawnCase PAWN_CASES[] = {
    // centre c6 16 - c5 20 = -4; + 70 + rank 6
    {"white_to_the_sixth", "4k3/8/8/2P5/8/8/8/4K3/w", "c5", "c6", -4 + 70 + 6},
    // the same with a black pawn on c7 in front: - 30
    {"white_to_the_sixth_met", "4k3/2p5/8/2P5/8/8/8/4K3/w", "c5", "c6", -4 + 70 + 6 - 30},
    // centre term + 4 for Black; - 75 + rank 3
    {"black_to_the_third", "4k3/8/8/8/2p5/8/8/4K3/b", "c4", "c3", 4 - 75 + 3},
    {"black_to_the_third_met", "4k3/8/8/8/2p5/8/2P5/4K3/b", "c4", "c3", 4 - 75 + 3 + 30},
    // attacking a rook: (5 x 4 x 7) / 49 = 2
    {"white_attacks_a_rook", "4k3/8/8/3r4/8/2P5/8/4K3/w", "c3", "c4", 4 + 2},
    // cxd5 takes the pawn that forked the e4 knight: centre 4, capture 100 + 2, 300 + 290 / 2
    {"pawn_takes_the_forking_pawn", "4k3/8/8/3p4/2P1N3/8/8/4K3/w", "c4", "d5", 4 + 102 + 445},
    // Qd7 next to the king, guarded by the d1 rook: centre 4, check 250, + 200, king attack - 13
    {"queen_guarded_next_to_the_king", "4k3/8/8/8/Q7/8/8/3RK3/w", "a4", "d7", 4 + 250 + 200 - 13,
     true},
};
class PawnAdvance : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnAdvance, ScoresTheAdvance) {
    // In the queen case the a4 queen already attacks e8 along the diagonal with White to move, so
    // that position has to go through setup_in_check.
    prepare_position(GetParam().position, GetParam().check_given);
    set_moves({{GetParam().from, GetParam().to}});
    make_move_array_extra();
    EXPECT_EQ(value_of(GetParam().from, GetParam().to), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PawnAdvance, ::testing::ValuesIn(PAWN_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- the board is left exactly as found ------------------------------------------------------

struct Snapshot {
    signed char board[BOARD_CELLS];
    // The ten piece lists, five for each colour, kept as raw bytes. A man that comes back to the
    // right square but to another slot of its list therefore counts as a change.
    signed char lists[10][PILI_BYTES];
    signed char wk, bk;
    int wm, bm;
};

Snapshot take_snapshot() {
    Snapshot s;
    std::memcpy(s.board, sq, BOARD_CELLS);
    const signed char* lists[10] = {piliwp, piliwn, piliwb, piliwr, piliwq,
                                    pilibp, pilibn, pilibb, pilibr, pilibq};
    for (int i = 0; i < 10; ++i) std::memcpy(s.lists[i], lists[i], PILI_BYTES);
    s.wk = sqwk;
    s.bk = sqbk;
    // Material is stored per ply, so both snapshots of a comparison have to be taken at the same
    // ply.
    s.wm = w_materiel[ply];
    s.bm = b_materiel[ply];
    return s;
}

// Compared member by member, not with one memcmp over the struct, because padding bytes between
// the members may hold anything.
bool same(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(a.board, b.board, sizeof a.board) == 0 &&
           std::memcmp(a.lists, b.lists, sizeof a.lists) == 0 && a.wk == b.wk && a.bk == b.bk &&
           a.wm == b.wm && a.bm == b.bm;
}

const char* const TACTICAL = "r3k2r/ppp2ppp/2n1bn2/3qp3/1bB1P3/2NP1N2/PPPQ1PPP/R3K2R/w";

void tactical_moves_white() {
    set_moves({{"a2", "a3"}, {"h2", "h3"}, {"e4", "d5"}, {"c4", "d5"}, {"c3", "d5"},
               {"c3", "b5"}, {"f3", "e5"}, {"f3", "g5"}, {"c4", "b5"}, {"c4", "b3"},
               {"d2", "e3"}, {"d2", "g5"}, {"a1", "b1"}, {"e1", "f1"}, {"e1", "d1"},
               {"e1", "e2"}, {"e1", "g1"}, {"e1", "c1"}});
}

// Black's list on the flipped position: White's moves, flipped, so that every move starts on a
// black man (a move from an empty square would write through a stale list entry).
void tactical_moves_black() {
    tactical_moves_white();
    for (int i = 0; move_fr[ply][i] != END_OF_LIST; ++i) {
        move_fr[ply][i] = static_cast<signed char>(flip_square(move_fr[ply][i]));
        move_to[ply][i] = static_cast<signed char>(flip_square(move_to[ply][i]));
    }
}

struct RestoreCase {
    const char* name;
    bool white;
    int analysis;  // 0 full, 1 reduced, 2 cheap (the table move comes first in the list)
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
const RestoreCase RESTORE_CASES[] = {
    {"white_full", true, 0},   {"white_reduced", true, 1},   {"white_cheap", true, 2},
    {"black_full", false, 0},  {"black_reduced", false, 1},  {"black_cheap", false, 2},
};
class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, BoardListsAndMaterialAreExactlyAsBefore) {
    const RestoreCase& c = GetParam();
    prepare_position(c.white ? TACTICAL : flip_position(TACTICAL).c_str());
    if (c.white) tactical_moves_white(); else tactical_moves_black();
    if (c.analysis > 0) {
        // The first move of the list becomes the table move, so the moves after it are scored in
        // the shorter form. With analysis 0 the table stays empty and the list gets the full form.
        hash.fr = static_cast<unsigned char>(move_fr[0][0]);
        hash.to = static_cast<unsigned char>(move_to[0][0]);
        // At ply 0 a bound of 0 gives the reduced form, and -5, well behind the ply, the cheap
        // one.
        first_sel_ply = c.analysis == 1 ? 0 : -5;
    }
    // Taken after the setup and just before the ordering, so a difference can come only from trial
    // moves that were not fully taken back.
    const Snapshot before = take_snapshot();
    make_move_array_extra();
    EXPECT_TRUE(same(before, take_snapshot()));
    EXPECT_TRUE(board_is_ok());
    EXPECT_EQ(prefr, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Restore, ::testing::ValuesIn(RESTORE_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Every value and estimate of Black's list on the flipped position is the negated White one.
TEST(OrderMirror, BlackOnTheFlipMirrorsWhite) {
    // The mirror holds for this list because it has no pawn advance to the sixth, where the
    // constants of the two colours differ (70 and 75).
    prepare_position(TACTICAL);
    tactical_moves_white();
    make_move_array_extra();
    const int n = mobilitet[0];
    // Copies are needed because the second half sets up and orders Black's list in the same arrays
    // of ply 0.
    std::vector<int> values(move_value[0], move_value[0] + n);
    std::vector<int> premats(move_premat[0], move_premat[0] + n);
    std::vector<int> froms(move_fr[0], move_fr[0] + n), tos(move_to[0], move_to[0] + n);
    const int white_realmoves = realmoves[0];

    prepare_position(flip_position(TACTICAL).c_str());
    for (int i = 0; i < n; ++i) {
        // flip_square works on board squares, e4 (55) becoming e5 (65). A promotion to-byte would
        // come out as nonsense, so the list must not contain one.
        move_fr[0][i] = static_cast<signed char>(flip_square(froms[i]));
        move_to[0][i] = static_cast<signed char>(flip_square(tos[i]));
    }
    // The end marker and counts are set by hand, as set_moves would do. The ordering lowers
    // realmoves from n for illegal moves, so it must start at n.
    move_fr[0][n] = END_OF_LIST;
    mobilitet[0] = realmoves[0] = static_cast<signed char>(n);
    make_move_array_extra();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(move_value[0][i], -values[i]) << "move " << i;
        EXPECT_EQ(move_premat[0][i], -premats[i]) << "move " << i;
    }
    EXPECT_EQ(realmoves[0], white_realmoves);
}

}  // namespace

// Exchanges reused across the trial moves of a node give the values computed afresh: the whole
// list of values and estimates agrees, move by move, in positions full of exchanges.
class TrialExchangeMemo : public ::testing::TestWithParam<const char*> {};

TEST_P(TrialExchangeMemo, AgreesWithFreshExchanges) {
    for (const std::string& position : {std::string(GetParam()), flip_position(GetParam())}) {
        int value[2][MAX_MOVES], premat[2][MAX_MOVES], count = 0;
        for (int pass = 0; pass < 2; ++pass) {
            prepare_position(position.c_str());
            // Pass 0 reuses exchanges and pass 1 works them out afresh. The position is set up
            // again in between, so both passes start from the same state.
            trial_exchange_memo = pass == 0;
            // The list comes from the generator here instead of set_moves. The ordering runs last
            // because it scores the list that the basis step has left at this ply.
            enemy_attack_pass();
            make_move_array_basis();
            make_move_array_extra();
            count = 0;
            for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i, ++count) {
                value[pass][i] = move_value[0][i];
                premat[pass][i] = move_premat[0][i];
            }
        }
        // The switch is global and goes back on before the assertion below, which would leave the
        // test at once on failure.
        trial_exchange_memo = true;
        // Guards against an empty or tiny list, with which the comparison would pass without
        // checking much.
        ASSERT_GT(count, 10) << position;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(value[0][i], value[1][i]) << position << " move " << i;
            EXPECT_EQ(premat[0][i], premat[1][i]) << position << " move " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TrialExchangeMemo,
    ::testing::Values("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R/w",
                      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1/w",
                      "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w",
                      "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1/w",
                      "2rr2k1/1b3ppp/pq2pn2/1p1n4/3N4/1BP1BQ2/PP3PPP/3RR1K1/w",
                      "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1/w"));

// The mover's list entry is looked up once per man and node: a node whose from-square holds
// another man than at the node before must not play its trial moves on the old man's list.
TEST(OrderEntry, ANewNodeLooksTheMoverUpAfresh) {
    // The two positions differ just in the men on c3 and d2, which change places, so the same
    // from-square holds a knight in one and a bishop in the other.
    const char* const knight_on_c3 = "4k3/pp3ppp/8/3q4/8/2N5/PP1B1PPP/4K3/w";
    const char* const bishop_on_c3 = "4k3/pp3ppp/8/3q4/8/2B5/PP1N1PPP/4K3/w";
    auto order_bishop = [&] {
        prepare_position(bishop_on_c3);
        set_moves({{"c3", "b4"}, {"c3", "a5"}, {"c3", "d4"}, {"d2", "e4"}, {"d2", "b3"}});
        const Snapshot before = take_snapshot();
        make_move_array_extra();
        EXPECT_TRUE(same(before, take_snapshot()));
        // The 5 has to match the number of moves in the list above.
        return std::vector<int>(move_value[0], move_value[0] + 5);
    };
    // The reference values, taken before the knight position has been ordered in this test.
    const std::vector<int> fresh = order_bishop();
    prepare_position(knight_on_c3);
    // The last mover here and the first one in order_bishop both stand on c3. An entry remembered
    // by square alone would carry over from the knight to the bishop, and the values or the piece
    // lists would then differ.
    set_moves({{"d2", "e3"}, {"d2", "b4"}, {"c3", "b5"}, {"c3", "e4"}});  // ends on c3
    make_move_array_extra();
    EXPECT_EQ(order_bishop(), fresh);
    EXPECT_TRUE(board_is_ok());
}

// --- men nothing can threaten ------------------------------------------------------------------

namespace {

// The tree's positions with White to move and their flips (Black to move); those setup refuses
// are left out.
std::vector<std::string> tree_positions_both_sides() {
    std::vector<std::string> out;
    for (const auto& [placement, side] : vintrel_test::tree_placements()) {
        const std::string position = placement + "/" + side;
        bool ok = false;
        vintrel_test::engine_setup();
        vintrel_test::capture_stdout([&] { ok = vintrel_test::setup(position.c_str()); });
        if (!ok) continue;
        out.push_back(position);
        out.push_back(flip_position(position));
    }
    EXPECT_GT(out.size(), 500u);
    return out;
}

// The values, estimates and count of legal moves make_move_array_extra gives the list of ply pp,
// with men passed by (pass) or every man asked; the count the ordering lowers is put back.
struct Ordering {
    std::vector<int> value, premat;
    int realmoves = 0;
    bool operator==(const Ordering& o) const {
        return value == o.value && premat == o.premat && realmoves == o.realmoves;
    }
};
void PrintTo(const Ordering& o, std::ostream* os) {
    *os << "realmoves " << o.realmoves << ", values";
    for (const int v : o.value) *os << " " << v;
    *os << ", estimates";
    for (const int v : o.premat) *os << " " << v;
}
Ordering order_list(int pp, bool pass) {
    const int realmoves_before = realmoves[pp];
    pass_unthreatened_men = pass;
    make_move_array_extra();
    pass_unthreatened_men = true;
    Ordering o;
    for (int k = 0; move_fr[pp][k] != END_OF_LIST; ++k) {
        o.value.push_back(move_value[pp][k]);
        o.premat.push_back(move_premat[pp][k]);
    }
    o.realmoves = realmoves[pp];
    realmoves[pp] = realmoves_before;
    return o;
}

// The rule, written plainly: every own man it passes by has no threat after any trial move of
// the list from that origin, against a fresh exchange (no reuse across trial moves); and the
// scans' masks ask exactly the men it does not pass by.
TEST(OrderUnthreatened, PassedMenHaveNoThreat) {
    long passed = 0, asked = 0;
    trial_exchange_memo = false;
    for (const std::string& position : tree_positions_both_sides()) {
        prepare_position(position.c_str());
        enemy_attack_pass();
        make_move_array_basis();
        make_move_array_extra();
        const bool white = wh_bl == WHITE;
        const auto own_man = [&](int x) {
            const int c = sq[x];
            return c != KING * wh_bl && (white ? is_white_man(c) : is_black_man(c));
        };
        std::vector<int> men;
        for (int x = FIRST_SQUARE; x <= LAST_SQUARE; ++x)
            if (own_man(x)) men.push_back(x);
        for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i) {
            const int f = move_fr[0][i], t = static_cast<unsigned char>(move_to[0][i]);
            if (t > LAST_SQUARE || (sq[t] != EMPTY && (sq[t] > 0) == white)) continue;
            std::vector<int> passed_men;
            for (const int s : men) {
                if (s == f) continue;
                const bool passes = unthreatened_by_move_from(s, f);
                if (s != sq_worst1 && s != sq_worst2) {
                    ASSERT_EQ(scan_asks(s, f), !passes) << position << " from " << f << " man " << s;
                }
                if (passes) passed_men.push_back(s);
            }
            vintrel_test::TrialMove move(f, t);
            new_exchange_position();
            for (const int s : passed_men)
                ASSERT_EQ(white ? w_threat_after(s) : b_threat_after(s), 0)
                    << position << " " << f << "-" << t << " man " << s;
            asked += static_cast<long>(men.size()) - 1;
            passed += static_cast<long>(passed_men.size());
        }
    }
    trial_exchange_memo = true;
    EXPECT_GT(passed, asked / 2);  // the rule is worth having
}

// The list's values and estimates with men passed by are those of the scans that ask every
// man: the tree's positions, both sides to move, under the rules and tables of every variant
// (the first positions only off standard chess).
TEST(OrderUnthreatened, OrderingAgreesWithScansAskingEveryMan) {
    const std::vector<std::string> positions = tree_positions_both_sides();
    constexpr size_t VARIANT_POSITIONS = 80;
    int compared[VARIANT_COUNT] = {};
    for (int v = 0; v < VARIANT_COUNT; ++v) {
        vintrel_test::capture_stdout([v] { apply_variant(v); });
        const size_t n = v == STANDARD_CHESS ? positions.size() : VARIANT_POSITIONS;
        for (size_t i = 0; i < n; ++i) {
            bool legal = false;  // setup refuses some under the variant's men
            vintrel_test::capture_stdout([&] { legal = vintrel_test::setup(positions[i].c_str()); });
            if (!legal) continue;
            ++compared[v];
            prepare_position(positions[i].c_str());
            enemy_attack_pass();
            make_move_array_basis();
            const Ordering passing = order_list(0, true);
            ASSERT_EQ(passing, order_list(0, false)) << "variant " << v << " " << positions[i];
        }
    }
    vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
    for (int v = 0; v < VARIANT_COUNT; ++v) EXPECT_GT(compared[v], 20) << "variant " << v;
}

// The same one ply down, at every child of the tree's positions (both sides to move): the
// trial moves there meet the x-rays and pins a search meets.
TEST(OrderUnthreatened, ChildrenOrderAsWithEveryManAsked) {
    long children = 0;
    for (const std::string& position : tree_positions_both_sides()) {
        prepare_position(position.c_str());
        build_root_list();
        for (int i = 0; i < mobilitet[0]; ++i) {
            if (make_and_test(i)) {
                ++children;
                last_ply = 6;  // the search's depth, which the steps down may have cut
                is_this_a_sel_ply[1] = 0;
                best_score[1] = best_score[0];
                const Ordering passing = order_list(1, true);
                ASSERT_EQ(passing, order_list(1, false)) << position << " move " << i;
            }
            retreat_one_ply();
        }
    }
    EXPECT_GT(children, 10000);
}

}  // namespace
