// Static exchange values, threat values before and after a trial move, the quiet test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "movegen/exchange.h"
#include "movegen/movegen_support.h"
#include "movegen/order.h"

using namespace vintrel;
using vintrel_test::flip_position;
using vintrel_test::flip_square;
using vintrel_test::prepare_position;
using vintrel_test::square;

namespace {

struct SeeCase {
    const char* name;
    const char* position;
    const char* target;
    int expected;
};
void PrintTo(const SeeCase& c, std::ostream* os) { *os << c.name; }

// Default values: P 100, N 290, B 310, R 505, Q 1050.
const SeeCase SEE_CASES[] = {
    {"knight_by_pawn", "k7/8/8/3n4/4P3/8/8/7K/w", "d5", 250},
    {"defended_knight_by_pawn", "k7/8/2p5/3n4/4P3/8/8/7K/w", "d5", 250},
    {"pawn_by_queen_pawn_defends", "k7/8/4p3/3p4/8/8/8/3Q3K/w", "d5", 0},
    {"pawn_by_bishop_and_rook_pawn_defends", "k7/8/4p3/3p4/8/1B6/8/3R3K/w", "d5", 0},
    {"pawn_by_bishop_and_rook_undefended", "k7/8/8/3p4/8/1B6/8/3R3K/w", "d5", 100},
    {"rook_battery_through_file", "k2r4/8/8/3r4/8/3R4/8/3Q3K/w", "d5", 505},
    {"bishop_with_enemy_bishop_behind", "k7/8/8/4n3/3B4/2b5/8/7K/w", "e5", 0},
    {"rook_captures_instead_of_hidden_bishop", "k7/8/8/4n3/3B4/2b5/8/4R2K/w", "e5", 290},
    {"bishop_for_knight_twice", "k7/8/2n1n3/8/3B4/8/5B2/3R3K/w", "d4", 40},
    {"white_man_by_black_pawn", "k7/8/8/3p4/4N3/8/8/7K/w", "e4", 250},
    {"undefended_rook_by_knight", "k7/8/2n5/8/3R4/8/8/7K/w", "d4", 505},
    {"empty_square", "k7/8/8/8/8/8/8/7K/w", "e4", 0},
};

class ExchangeValue : public ::testing::TestWithParam<SeeCase> {};

TEST_P(ExchangeValue, MatchesTheHandCountedExchange) {
    prepare_position(GetParam().position);
    EXPECT_EQ(find_SEE_value(square(GetParam().target)), GetParam().expected);
}

// The exchange is colour-blind: the flipped position gives the same amount on the flipped square.
TEST_P(ExchangeValue, FlippedPositionGivesTheSameAmount) {
    prepare_position(flip_position(GetParam().position).c_str());
    EXPECT_EQ(find_SEE_value(flip_square(square(GetParam().target))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeValue, ::testing::ValuesIn(SEE_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The standard lines and leaps are walked with their steps built in; move tables that only look
// different (the same four steps without the terminator, the same leaps in another order) take
// the plain walk over the tables. Both must give the same amount on every square, and so must a
// trial move in force.
TEST(ExchangeValue, StandardLinesWalkAsThePlainTables) {
    const char* positions[] = {
        "r3k2r/ppp2ppp/2n1bn2/3qp3/1bB1P3/2NP1N2/PPPQ1PPP/R3K2R/w",
        "k2r4/8/8/3r4/8/3R4/8/3Q3K/w",
        "k7/8/2n1n3/8/3B4/8/5B2/3R3K/w",
        "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w",
        "q2r2k1/1b3ppp/8/3Bp3/2Q1P3/1P3N2/5PPP/3R2K1/b",
        // Open lines to the board's edge, long empty runs and batteries behind men.
        "7q/8/8/8/8/8/8/B3K2k/w",
        "r6q/r7/8/8/8/2k5/8/R3K2Q/w",
        "k6b/8/8/4p3/8/2B5/1Q6/7K/w",
        "1k6/8/8/R2p3r/8/8/8/K2Q4/b",
        // A knight on each leap of a rook its pawn defends: each leap decides the amount.
        "k7/8/8/1N2p3/3r4/8/8/7K/w", "k7/8/2N5/4p3/3r4/8/8/7K/w", "k7/8/4N3/4p3/3r4/8/8/7K/w",
        "k7/8/8/4pN2/3r4/8/8/7K/w", "k7/8/8/4p3/3r4/5N2/8/7K/w", "k7/8/8/4p3/3r4/8/4N3/7K/w",
        "k7/8/8/4p3/3r4/8/2N5/7K/w", "k7/8/8/4p3/3r4/1N6/8/7K/w",
    };
    for (const char* position : positions) {
        for (const bool trial : {false, true}) {
            prepare_position(position);
            if (trial) {  // with a trial move in force the shortcuts trust only the pawns
                prefr = static_cast<signed char>(square("c4"));
                preto = static_cast<signed char>(square("a4"));
            }
            int fast[BOARD_CELLS], plain[BOARD_CELLS];
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) fast[s] = find_SEE_value(s);
            const signed char rook_end = rook[5], bishop_end = bishop[5];
            rook[5] = bishop[5] = 0;
            std::swap(knight[1], knight[8]);
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) plain[s] = find_SEE_value(s);
            std::swap(knight[1], knight[8]);
            rook[5] = rook_end;
            bishop[5] = bishop_end;
            prefr = 0;
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s)
                EXPECT_EQ(fast[s], plain[s]) << position << (trial ? " trial" : "") << " square " << s;
        }
    }
}

// Where the processor reads the standard lines in one lookup, that lookup must list the same
// attackers as the walk: every man of the problem suite, with and without a trial move in force.
TEST(ExchangeValue, LookupListsTheWalksAttackers) {
    std::ifstream suite(std::string(VINTREL_TEST_DATA) + "/problems.epd");
    ASSERT_TRUE(suite) << "problems.epd";
    std::string board, side, rest;
    int men = 0;
    while (suite >> board >> side && std::getline(suite, rest)) {
        const std::string position = board + "/" + side;
        for (const bool trial : {false, true}) {
            prepare_position(position.c_str());
            if (trial) {  // with a trial move in force the shortcuts trust only the pawns
                prefr = static_cast<signed char>(square("c4"));
                preto = static_cast<signed char>(square("a4"));
            }
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
                if (sq[s] == EMPTY || sq[s] == BORDER) continue;
                exchange_vector_lookups = true;
                const int looked_up = find_SEE_value(s);
                exchange_vector_lookups = false;
                const int walked = find_SEE_value(s);
                exchange_vector_lookups = true;
                EXPECT_EQ(looked_up, walked) << position << (trial ? " trial" : "") << " square " << s;
                ++men;
            }
            prefr = preto = 0;
        }
    }
    EXPECT_GT(men, 1000);
}

// --- start values and the worst squares ----------------------------------------------------

struct StartCase {
    const char* name;
    const char* position;  // White's men are examined
    const char* man;
    int expected;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const StartCase START_CASES[] = {
    {"not_attacked", "k7/8/8/8/3N4/8/8/7K/w", "d4", 0},
    {"undefended_knight_by_knight", "k7/8/2n5/8/3N4/8/8/7K/w", "d4", 290},
    {"undefended_knight_by_king", "8/8/8/8/3Nk3/8/8/7K/w", "d4", 290},
    {"queen_attacks_pawn_defended_pawn", "k7/8/8/8/3q4/4P3/3P4/7K/w", "e3", 0},
    {"forty_counts_as_zero", "k7/8/2n1n3/8/3B4/8/5B2/3R3K/w", "d4", 0},
    {"defended_bishop_by_pawn", "k7/8/8/2p5/3B4/4P3/8/7K/w", "d4", 250},
};

class StartValue : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartValue, IsStoredAndRanked) {
    prepare_position(GetParam().position);
    const int s = square(GetParam().man);
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    start_SEE[s] = -1;
    w_find_start_SEE(s);
    EXPECT_EQ(start_SEE[s], GetParam().expected);
    EXPECT_EQ(sq_worst1, GetParam().expected > 0 ? s : 0);  // a zero never becomes a worst square
    EXPECT_EQ(sq_worst_score1, GetParam().expected);
}

TEST_P(StartValue, BlackOnTheFlipMirrorsWhite) {
    prepare_position(flip_position(GetParam().position).c_str());
    const int s = flip_square(square(GetParam().man));
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    b_find_start_SEE(s);
    EXPECT_EQ(start_SEE[s], GetParam().expected);
    EXPECT_EQ(sq_worst1, GetParam().expected > 0 ? s : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartValue, ::testing::ValuesIn(START_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(WorstSquares, KeepTheTwoLargestInOrder) {
    // Knight d4 (290 by a knight), bishop b2 (250 by a pawn), pawn h4 (100 by a rook).
    prepare_position("k7/8/2n5/7r/3N3P/2p5/1B6/7K/w");
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    for (const char* man : {"h4", "b2", "d4"}) w_find_start_SEE(square(man));
    EXPECT_EQ(sq_worst1, square("d4"));
    EXPECT_EQ(sq_worst_score1, 290);
    EXPECT_EQ(sq_worst2, square("b2"));
    EXPECT_EQ(sq_worst_score2, 250);
}

// --- threat after a trial move ---------------------------------------------------------------

struct TrialCase {
    const char* name;
    const char* position;  // White makes the trial move
    const char* from;
    const char* to;
    const char* man;  // the White man whose threat is asked
    int expected;
};
void PrintTo(const TrialCase& c, std::ostream* os) { *os << c.name; }

const TrialCase TRIAL_CASES[] = {
    // The d4 pawn guarded the e5 bishop that the e8 rook attacks.
    {"pawn_step_unguards_bishop", "k3r3/8/8/4B3/3P4/8/8/7K/w", "d4", "d5", "e5", 310},
    // The e3 bishop stood between the e1 rook and the knight it now guards.
    {"bishop_opens_the_file_for_a_defender", "k3r3/8/8/4N3/8/4B3/8/4R2K/w", "e3", "d2", "e5", 0},
    // A move elsewhere keeps the knight's start value.
    {"unrelated_move_keeps_the_threat", "k3r3/8/8/4N3/8/4B3/7P/4R2K/w", "h2", "h3", "e5", 290},
    // The knight leaves d4 and uncovers the queen's attack on the bishop it shielded.
    {"knight_uncovers_an_attack", "k6q/8/8/8/3N4/8/1B6/7K/w", "d4", "f5", "b2", 310},
    {"queen_leaves_the_file_of_its_rook", "k3r3/8/8/8/8/4Q3/8/4R2K/w", "e3", "a3", "e1", 505},
    // The mover itself: recomputed where Black attacks it, else its start value is kept.
    {"mover_into_pawn_attack", "k7/8/8/3p4/8/6N1/8/7K/w", "g3", "e4", "e4", 250},
    {"mover_to_a_safe_square", "k7/8/8/3p4/8/6N1/8/7K/w", "g3", "f5", "f5", 0},
};

class TrialThreat : public ::testing::TestWithParam<TrialCase> {};

int threat_after(const char* from_name, const char* to_name, const char* man, bool white) {
    const int f = square(from_name), t = square(to_name), s = square(man);
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    for (int x = FIRST_SQUARE; x <= LAST_SQUARE; ++x) {
        if (white && is_white_man(sq[x]) && sq[x] != KING) w_find_start_SEE(x);
        if (!white && is_black_man(sq[x]) && sq[x] != -KING) b_find_start_SEE(x);
    }
    const vintrel_test::TrialMove move(f, t);
    w_worst_SEE = 0;
    sw_worst = 1;
    if (white)
        w_find_SEE(s);
    else
        b_find_SEE(s);
    sw_worst = 0;
    return w_worst_SEE;
}

TEST_P(TrialThreat, FollowsTheMove) {
    prepare_position(GetParam().position);
    EXPECT_EQ(threat_after(GetParam().from, GetParam().to, GetParam().man, true),
              GetParam().expected);
}

TEST_P(TrialThreat, BlackOnTheFlipMirrorsWhite) {
    prepare_position(flip_position(GetParam().position).c_str());
    char from[3], to[3], man[3];
    auto flip_name = [](const char* n, char* out) {
        out[0] = n[0];
        out[1] = static_cast<char>('9' - n[1] + '0');
        out[2] = 0;
    };
    flip_name(GetParam().from, from);
    flip_name(GetParam().to, to);
    flip_name(GetParam().man, man);
    EXPECT_EQ(threat_after(from, to, man, false), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialThreat, ::testing::ValuesIn(TRIAL_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(TrialThreat, WorstSquaresAreLeftToTheExplicitAsk) {
    prepare_position("k3r3/8/8/4N3/8/4B3/7P/4R2K/w");
    const int e5 = square("e5");
    w_find_start_SEE(e5);
    sq_worst1 = static_cast<signed char>(e5);
    prefr = static_cast<signed char>(square("h2"));
    preto = static_cast<signed char>(square("h3"));
    pretobefore = -1;
    sq[square("h3")] = PAWN;
    sq[square("h2")] = EMPTY;
    w_worst_SEE = 0;
    sw_worst = 0;
    w_find_SEE(e5);
    EXPECT_EQ(w_worst_SEE, 0);
    sw_worst = 1;
    w_find_SEE(e5);
    EXPECT_EQ(w_worst_SEE, 290);
    sq[square("h2")] = PAWN;
    sq[square("h3")] = EMPTY;
    prefr = 0;
    sw_worst = 0;
}

// --- the quiet test --------------------------------------------------------------------------

struct QuietCase {
    const char* name;
    const char* position;
    const char* last_move_to;  // the opponent's move that led here (ply 1)
    unsigned char expected;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

const QuietCase QUIET_CASES[] = {
    {"passed_pawn_pushed_to_the_fourth", "k7/8/8/8/3p4/8/6PP/7K/w", "d4", 0},
    {"passed_pawn_pushed_to_the_fifth", "k7/8/8/3p4/8/8/6PP/7K/w", "d5", 0},
    {"pawn_met_by_a_pawn_on_the_next_file", "k7/8/8/8/3p4/8/4P1PP/7K/w", "d4", 1},
    {"piece_move_is_quiet", "k7/8/8/8/3n4/8/6PP/7K/w", "d4", 1},
    {"own_knight_hangs_to_a_pawn", "k7/8/8/2p5/3N4/8/8/7K/w", "c5", 0},
    {"own_rook_defended_against_a_queen", "k7/8/8/3q4/8/8/3R4/3R3K/w", "d5", 1},
};

class QuietPosition : public ::testing::TestWithParam<QuietCase> {};

unsigned char quiet_after(const char* position, const char* last_to) {
    prepare_position(position);
    ply = 1;
    ply_1 = 0;
    move_to[0][0] = static_cast<signed char>(square(last_to));
    move_pointer[0] = 0;
    quiet = 1;
    const unsigned char q = quiet_position();
    ply = 0;
    ply_1 = -1;
    return q;
}

TEST_P(QuietPosition, JudgesTheNode) {
    EXPECT_EQ(quiet_after(GetParam().position, GetParam().last_move_to), GetParam().expected);
    EXPECT_EQ(quiet, GetParam().expected);
}

TEST_P(QuietPosition, BlackOnTheFlipMirrorsWhite) {
    char to[3] = {GetParam().last_move_to[0],
                  static_cast<char>('9' - GetParam().last_move_to[1] + '0'), 0};
    EXPECT_EQ(quiet_after(flip_position(GetParam().position).c_str(), to), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietPosition, ::testing::ValuesIn(QUIET_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(QuietPosition, StaysUnquietWhenGenerationFoundAManEnPrise) {
    prepare_position("k7/8/8/8/8/8/8/7K/w");
    quiet = 0;
    EXPECT_EQ(quiet_position(), 0);
}

TEST(QuietPosition, PromotionLeadingHereIsNotQuiet) {
    prepare_position("k7/8/8/8/8/8/8/2q4K/w");
    ply = 1;
    ply_1 = 0;
    move_to[0][0] = 116;
    move_pointer[0] = 0;
    quiet = 1;
    EXPECT_EQ(quiet_position(), 0);
    ply = 0;
    ply_1 = -1;
}

}  // namespace

namespace {

// The fixtures build attack tables from the board; they must be what a generation pass leaves.
TEST(AttackFixture, AgreesWithTheGenerator) {
    const char* positions[] = {"r3k2r/ppp2ppp/2n1bn2/3qp3/1bB1P3/2NP1N2/PPPQ1PPP/R3K2R/w",
                               "k2r4/8/8/3r4/8/3R4/8/3Q3K/w", "k7/8/2n1n3/8/3B4/8/5B2/3R3K/w"};
    for (const char* position : positions) {
        prepare_position(position);
        signed char w[ATTACK_CELLS], b[ATTACK_CELLS];
        for (int s = 0; s < ATTACK_CELLS; ++s) w[s] = attack_w_min[s], b[s] = attack_b_min[s];
        const signed char side = wh_bl;
        gen_moves_mode = ATTACK_MODE;
        for (const signed char who : {WHITE, BLACK}) {
            wh_bl = who;
            checking_direction1 = checking_direction2 = 0;
            generate_moves();
        }
        wh_bl = side;
        gen_moves_mode = FULL_MODE;
        for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
            if (sq[s] == BORDER) continue;
            EXPECT_EQ(attack_w_min[s], w[s]) << position << " square " << s;
            EXPECT_EQ(attack_b_min[s], b[s]) << position << " square " << s;
        }
    }
}

}  // namespace
