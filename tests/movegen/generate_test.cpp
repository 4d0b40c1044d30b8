// The generator: order of moves, check information, evasions, promotions, king capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/check.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/driver.h"
#include "search/search.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;
using vintrel_test::setup;
using vintrel_test::setup_in_check;

namespace {

std::string square_name(int s) {
    return std::string(1, static_cast<char>('a' + s % 10 - 1)) +
           static_cast<char>('0' + s / 10 - 1);
}

// The generator's own list (before any legality mark) of the side to move at the root.
std::vector<std::string> root_moves() {
    ply = 0;
    enemy_attack_pass();
    make_move_array_basis();
    std::vector<std::string> moves;
    for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i) {
        const int to = move_to[0][i];
        moves.push_back(square_name(move_fr[0][i]) +
                        (to > LAST_SQUARE ? std::to_string(to) : square_name(to)));
    }
    return moves;
}

bool has(const std::vector<std::string>& moves, const std::string& m) {
    for (const auto& x : moves)
        if (x == m) return true;
    return false;
}

class Generate : public ::testing::Test {
protected:
    void SetUp() override {
        engine_setup();
        perft_all_promotions = 0;
        tv_pat = 0;
        best_score[0] = 0;
    }
};

TEST_F(Generate, StartPositionInTheFixedOrder) {
    ASSERT_TRUE(setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    const std::vector<std::string> expected = {
        "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
        "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    EXPECT_EQ(root_moves(), expected);
    EXPECT_EQ(move_fr[0][20], END_OF_LIST);
    EXPECT_EQ(mobilitet[0], 20);
}

TEST_F(Generate, DoubleCheckRecordsOnlyTheRook) {
    ASSERT_TRUE(setup("k6Q/8/8/8/8/8/8/R3K3/b"));
    wh_bl = WHITE;
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    generate_moves();
    EXPECT_EQ(checking_direction1, 10);
    EXPECT_EQ(checking_direction2, 0);
    EXPECT_EQ(sq_checking_man, SQ_A1);
    EXPECT_EQ(sq_checked_king, SQ_A8);
    wh_bl = BLACK;
}

TEST_F(Generate, EvasionsOfARookCheck) {
    ASSERT_TRUE(setup("4r2k/8/8/8/4K3/2N5/8/8/w"));
    const auto moves = root_moves();
    EXPECT_FALSE(has(moves, "e4e3")) << "the king may not step away along the file";
    EXPECT_TRUE(has(moves, "e4e5"));
    EXPECT_TRUE(has(moves, "c3e2") == false);
    for (const auto& m : moves)
        if (m[0] == 'c') {
            EXPECT_EQ(m[2], 'e') << m;
        }
}

TEST_F(Generate, NoKingStepToASquareAPawnAttacks) {
    ASSERT_TRUE(setup("7k/8/8/3p4/8/4K3/8/8/w"));
    const auto moves = root_moves();
    EXPECT_FALSE(has(moves, "e3e4"));
    EXPECT_TRUE(has(moves, "e3d4"));
}

TEST_F(Generate, PromotionPieces) {
    ASSERT_TRUE(setup("7k/1P6/8/8/8/8/8/K7/w"));
    EXPECT_TRUE(has(root_moves(), "b7116"));
    EXPECT_TRUE(has(root_moves(), "b7119"));
    EXPECT_FALSE(has(root_moves(), "b7117"));
    perft_all_promotions = 1;
    const auto all = root_moves();
    for (const char* m : {"b7116", "b7117", "b7118", "b7119"}) EXPECT_TRUE(has(all, m)) << m;
    perft_all_promotions = 0;
    tv_pat = 1;  // a stalemate met: rook and bishop promotions are looked at too
    EXPECT_TRUE(has(root_moves(), "b7117"));
    tv_pat = 0;
}

// The pass settles once per table change which walk serves the tables: a variant's tables and
// the standard ones again after it must each be walked as they are.
TEST_F(Generate, FollowsTheTablesOfAVariantAndBack) {
    const struct {
        int variant;
        const char* move;  // a move only the variant's knight has
    } cases[] = {{V_NIGHTRIDER, "b1h4"}, {V_KNIGHTWAZIR, "b1b2"}, {V_KNIGHTALFIL, "b1d3"}};
    for (const auto& c : cases) {
        vintrel_test::capture_stdout([&] { apply_variant(c.variant); });
        ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/1N2K3/w")) << c.move;
        const auto variant_moves = root_moves();
        vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
        ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/1N2K3/w"));
        const auto standard_moves = root_moves();
        EXPECT_TRUE(has(variant_moves, c.move)) << c.move;
        EXPECT_FALSE(has(standard_moves, c.move)) << c.move;
        EXPECT_TRUE(has(standard_moves, "b1c3") && has(standard_moves, "b1d2")) << c.move;
    }
}

TEST_F(Generate, ShatranjPawnsHaveNoDoubleStep) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/4P3/4K3/w"));
    chess_variant = CODE_SHATRANJ;
    const auto moves = root_moves();
    chess_variant = 0;
    EXPECT_TRUE(has(moves, "e2e3"));
    EXPECT_FALSE(has(moves, "e2e4"));
}

TEST_F(Generate, CapturableKingStopsGeneration) {
    ASSERT_TRUE(setup_in_check("4k3/8/8/8/8/8/8/4RK2/w"));
    make2_move_status = 0;
    gen_moves_mode = FULL_MODE;
    generate_moves();
    EXPECT_EQ(make2_move_status, 1);
    make_move_array_basis();
    EXPECT_EQ(realmoves[0], REALMOVES_NO_VERDICT);
    make2_move_status = 0;
}

TEST_F(Generate, CastlingNeedsTheMenOnTheirSquares) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/R3K2R/w"));
    auto moves = root_moves();
    EXPECT_TRUE(has(moves, "e1g1"));
    EXPECT_TRUE(has(moves, "e1c1"));
    // A right left standing with the rook gone never moves an empty square.
    sq[SQ_H1] = EMPTY;
    delete_pili(SQ_H1, ROOK);
    moves = root_moves();
    EXPECT_FALSE(has(moves, "e1g1"));
    EXPECT_EQ(p[0].castle_w_short, 1);
}

TEST_F(Generate, CastlingOutOfOrThroughCheckIsMarked) {
    struct Case { const char* position; const char* move; bool legal; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R/w", "e1g1", true},
        {"4k3/8/8/8/8/8/5r2/R3K2R/w", "e1g1", false},  // f1 attacked
        {"4k3/8/8/8/8/8/4r3/R3K2R/w", "e1c1", false},  // in check
        {"4k3/8/8/8/8/8/1r6/R3K2R/w", "e1c1", true},   // only b1 attacked
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setup(c.position));
        EXPECT_TRUE(has(root_moves(), c.move)) << c.position << ": generated without a test";
        gen_moves_ply_zero();  // the searched root list keeps only the legal castlings
        bool listed = false;
        for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i)
            listed |= square_name(move_fr[0][i]) + square_name(move_to[0][i]) == c.move;
        EXPECT_EQ(listed, c.legal) << c.position;
    }
}

struct CheckCase {
    const char* name;
    const char* position;
    int from, to, expected;
    bool check_given = false;  // the side not to move is in check already
};
TEST_F(Generate, StaticCheckTest) {
    const CheckCase cases[] = {
        {"rook_along_rank", "8/7k/8/8/8/8/8/R3K3/w", 21, 81, 1},
        {"discovered_by_bishop", "3k4/4p3/8/8/3B4/8/8/3RK3/w", 54, 76, 1},
        {"unmasking_off_line", "3k4/4p3/8/8/3B4/8/8/3RK3/w", 54, 63, 0},
        {"no_man_behind", "3k4/4p3/8/8/3B4/8/8/4K3/w", 54, 76, 0},
        {"pawn_to_e6_king_d7", "8/3k4/8/4P3/8/8/8/4K3/w", 65, 75, 1},
        {"pawn_to_e6_king_e7", "8/4k3/8/4P3/8/8/8/4K3/w", 65, 75, 0},
        {"castling_never", "5k2/8/8/8/8/8/8/4K2R/w", 25, 27, 0},
        {"rook_retreat_on_file", "k7/8/8/8/R7/8/8/4K3/w", 51, 31, 1, true},
    };
    for (const CheckCase& c : cases) {
        ASSERT_TRUE(c.check_given ? setup_in_check(c.position) : setup(c.position)) << c.name;
        gen_moves_ply_zero();  // the attack tables of the position
        // The discovered-check pre-test reads the mover's own attack table.
        checking_direction1 = checking_direction2 = 0;
        gen_moves_mode = ATTACK_MODE;
        generate_moves();
        EXPECT_EQ(is_move_a_check(c.from, c.to), c.expected) << c.name;
    }
    swcheck = 0;
    ASSERT_TRUE(setup("8/7k/8/8/8/8/8/R3K3/w"));
    EXPECT_EQ(zzis_move_a_check(21, 81), 1);
    EXPECT_EQ(zzis_move_a_check(25, 26), 1);  // cached: the first answer whatever the move
    swcheck = 0;
}

}  // namespace

// The standard pass (the compiled-in steps of the standard tables) walks exactly as the plain
// walk of the tables does: the same lists in the same order, the same attack tables, checks,
// quiet flag, king capture and dropped moves, for both passes of a node.
struct StepsCase {
    const char* position;
    const char* ep = nullptr;   // an en-passant square to set by hand
    bool check_given = false;   // the side not to move is in check (set up with setup_in_check)
};
class StandardSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(StandardSteps, WalkAsTheTablesDo) {
    const StepsCase& c = GetParam();
    struct Pass {
        std::vector<std::string> moves;
        std::vector<int> attacks;
        int dir1, dir2, checker, king, quiet_flag, king_capture, dropped;
    };
    Pass pass[2];
    for (int k = 0; k < 2; ++k) {
        engine_setup();
        perft_all_promotions = 0;
        tv_pat = 0;
        best_score[0] = 0;
        ASSERT_TRUE(c.check_given ? setup_in_check(c.position) : setup(c.position)) << c.position;
        if (c.ep) p[0].ep_square = static_cast<signed char>(21 + (c.ep[0] - 'a') + 10 * (c.ep[1] - '1'));
        standard_steps = k == 0;
        // The quiet test of the first pass reads the other side's table as the last pass left
        // it: start both runs from the same one.
        for (int s = 0; s < ATTACK_CELLS; ++s) {
            attack_w_min[s] = attack_w_nul[s];
            attack_b_min[s] = attack_b_nul[s];
        }
        quiet = 1;
        list_full = 0;
        pass[k].moves = root_moves();
        for (int s = 0; s < ATTACK_CELLS; ++s) {
            pass[k].attacks.push_back(attack_w_min[s]);
            pass[k].attacks.push_back(attack_b_min[s]);
        }
        pass[k].dir1 = checking_direction1;
        pass[k].dir2 = checking_direction2;
        pass[k].checker = sq_checking_man;
        pass[k].king = sq_checked_king;
        pass[k].quiet_flag = quiet;
        pass[k].king_capture = make2_move_status;
        pass[k].dropped = list_full;
        p[0].ep_square = 0;
        make2_move_status = 0;
        list_full = 0;
    }
    standard_steps = true;
    EXPECT_EQ(pass[0].moves, pass[1].moves);
    EXPECT_EQ(pass[0].attacks, pass[1].attacks);
    EXPECT_EQ(pass[0].dir1, pass[1].dir1);
    EXPECT_EQ(pass[0].dir2, pass[1].dir2);
    EXPECT_EQ(pass[0].checker, pass[1].checker);
    EXPECT_EQ(pass[0].king, pass[1].king);
    EXPECT_EQ(pass[0].quiet_flag, pass[1].quiet_flag);
    EXPECT_EQ(pass[0].king_capture, pass[1].king_capture);
    EXPECT_EQ(pass[0].dropped, pass[1].dropped);
    EXPECT_GT(pass[0].moves.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StandardSteps,
    ::testing::Values(StepsCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"},
                      StepsCase{"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1/w"},
                      StepsCase{"3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w"},
                      StepsCase{"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R/b"},
                      StepsCase{"4k3/8/8/8/8/8/8/R3K2R/b"},  // a bare king against castling men
                      StepsCase{"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR/w"},  // mated
                      StepsCase{"k6Q/8/8/8/8/8/8/R5K1/b"},  // a double check on a8
                      StepsCase{"4r2k/8/8/8/4K3/2N5/8/8/w"},  // a rook's check: evasions
                      StepsCase{"4k3/8/8/8/8/3n4/8/R3K2R/w"},  // a knight's check
                      StepsCase{"r3k2r/5P2/8/8/8/8/8/4K3/b"},  // a pawn's check, castling men
                      StepsCase{"k7/8/8/8/4B3/8/8/R5K1/b"},  // rook and bishop: a double check
                      StepsCase{"4k3/8/8/3pP3/8/8/8/4K3/w", "d6"},  // en passant
                      StepsCase{"4k3/8/8/8/3pP3/8/8/4K3/b", "e3"},
                      StepsCase{"1n2k3/P1P5/8/8/8/8/p1p5/1N2K3/w"},  // promotions, with captures
                      StepsCase{"1n2k3/P1P5/8/8/8/8/p1p5/1N2K3/b"},
                      StepsCase{"1n3nnk/8/8/8/8/8/8/KNN3N1/w"},  // knights' leaps off both ends
                      StepsCase{"4k3/8/8/b7/8/8/1PP5/4K3/w"},  // pushes that block a check
                      StepsCase{"4k3/8/8/3pP3/4K3/8/8/8/w", "d6"},  // en passant takes the checker
                      StepsCase{"4k3/8/8/8/8/8/4R3/3K4/w", nullptr, true},  // the king can be taken
                      StepsCase{"3k4/8/8/8/8/8/4r3/4K3/b", nullptr, true},
                      // More moves than a list holds: the last men walk near its end.
                      StepsCase{"3Q3Q/1Q4Q1/4Q3/2Q4R/Q4Q2/3Q4/1Q4Rp/1K1BBNNk/w"},
                      StepsCase{"1k1bbnnK/1q4rP/3q4/q4q2/2q4r/4q3/1q4q1/3q3q/b"}));
