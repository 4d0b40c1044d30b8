// The search driver: known best moves, stop rules, and a board that comes back whole.
#include <gtest/gtest.h>

#include <string>

#include "movegen/generate.h"
#include "position/board.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;

namespace {

// Runs real searches through computer_and_display and reads the results from the engine's globals.
// The derived Solves suite uses the same setup and search helper.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        engine_setup();
        poll_input = 0;
        dummy_search = 1;
        noprint = 1;
        swhash = 1;
        iterativ = 1;
        last_iteration = 7;
        // With no mate level and no clock, depth is what limits these searches, so the results do
        // not depend on the speed of the machine.
        mateinx = seconds_per_move = gameinxmin = moves_inxmin = Fischerstartmin = 0;
        secprmove = 0;
    }
    // Tests of other suites run in the same process and would otherwise inherit the quiet mode.
    void TearDown() override {
        dummy_search = 0;
        noprint = 0;
        last_iteration = 7;
    }
    // Searches a position to a depth; returns the move as "e2e4".
    std::string search(const char* fen, int depth) {
        // An ASSERT needs a function that returns void, so a bad position is only recorded here
        // and the search still runs.
        EXPECT_TRUE(set_fen(fen)) << fen;
        // Entries left by an earlier search could change the move or the score, so the table is
        // emptied first.
        init_hash();
        // The engine plays the side to move, whichever the position gives.
        intern = wh_bl;
        last_iteration = static_cast<signed char>(depth);
        computer_and_display();
        // The end marker in the first place means that no legal move was left, so the best move
        // must not be read.
        if (move_fr[0][0] == END_OF_LIST) return "none";
        std::string m;
        // A square is a two-digit number: the units are the file from 1, the tens the rank plus 1.
        // So 35 is e2, since 5 gives 'e' and 3 - 1 gives '2'. A promotion piece is not shown.
        for (int s : {static_cast<int>(best_move_fr[0]), static_cast<int>(best_move_to[0])}) {
            m += static_cast<char>('a' + s % 10 - 1);
            m += static_cast<char>('0' + s / 10 - 1);
        }
        return m;
    }
};

struct Solve {
    const char* name;
    const char* fen;
    int depth;
    const char* move;
    // A mate counts down from 30000 by half moves: mate in 2 takes three of them and scores 29997,
    // mate in 4 takes seven and scores 29993. The sign is negative when Black mates.
    int score;  // 0: only the move is checked; else the exact score expected (White's view)
};
void PrintTo(const Solve& s, std::ostream* os) { *os << s.name; }

// Driver is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Solves : public Driver, public ::testing::WithParamInterface<Solve> {};

TEST_P(Solves, FindsTheMove) {
    const Solve& c = GetParam();
    EXPECT_EQ(search(c.fen, c.depth), c.move) << c.name;
    if (c.score != 0) {
        EXPECT_EQ(best_score[0], c.score) << c.name;
    }
}

// The console menu's test positions with a known answer.
const Solve SOLVES[] = {
    {"mate_in_2_Bb1", "Q7/8/8/8/4B3/2K5/b7/k7 w - - 0 1", 4, "e4b1", 29997},
    {"mate_in_3_Nh6", "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1 w - - 0 1", 5, "f7h6", 29995},
    {"mate_in_4_Rb6", "1R6/2p5/p1K5/k7/8/1P6/2P5/8 w - - 0 1", 7, "b8b6", 29993},
    {"mate_in_2_d7", "k7/8/1K1P4/8/8/8/8/8 w - - 0 1", 4, "d6d7", 29997},
    {"mate_in_3_d6", "k7/8/1K6/3P4/8/8/8/8 w - - 0 1", 5, "d5d6", 29995},
    {"stalemate_Rd6", "K2R4/8/k6q/8/8/8/8/8 w - - 0 1", 4, "d8d6", 0},
    {"stalemate_Rd6_black", "k2r4/8/K6Q/8/8/8/8/8 b - - 0 1", 4, "d8d6", 0},
    {"mate_Qc6_black", "K2R4/8/k6q/8/8/8/8/8 b - - 0 1", 4, "h6c6", -29997},
    {"mate_Qc6", "k2r4/8/K6Q/8/8/8/8/8 w - - 0 1", 4, "h6c6", 29997},
    {"repetition_Rg7", "8/4bK1k/npp4p/3p4/4p3/5nR1/8/8 w - - 0 1", 6, "g3g7", 0},
};
INSTANTIATE_TEST_SUITE_P(MenuPositions, Solves, ::testing::ValuesIn(SOLVES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Covers what the table cannot, because a score of 0 there means unchecked. It compares with
// draw_score, so it holds for another draw value too.
TEST_F(Driver, StalematesScoreTheDraw) {
    search("K2R4/8/k6q/8/8/8/8/8 w - - 0 1", 4);
    EXPECT_EQ(best_score[0], draw_score);
}

// The king's only legal move takes the rook on b2. The depth of 7 leaves room to see the early
// end.
TEST_F(Driver, OneLegalMoveEndsAtIterationThree) {
    EXPECT_EQ(search("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1", 7), "a1b2");
    EXPECT_EQ(iteration, 3);
}

// White is stalemated. Output is turned on here, since in quiet mode the absence of a printed move
// would prove nothing.
TEST_F(Driver, NoLegalMoveLeavesTheEndMarker) {
    noprint = 0;
    dummy_search = 0;
    std::string out = vintrel_test::capture_stdout([&] {
        EXPECT_EQ(search("k7/8/8/8/8/8/2q5/K7 w - - 0 1", 5), "none");
    });
    EXPECT_EQ(move_fr[0][0], END_OF_LIST);
    EXPECT_EQ(out.find("move"), std::string::npos) << out;
}

TEST_F(Driver, IllegalRootMovesLeaveTheList) {
    // The king's steps along the checking file are illegal; after the search they are gone.
    search("4r2k/8/8/8/8/8/8/R3K3 w - - 0 1", 4);
    // The list is read after the search, when the illegal moves have been dropped. Adding 10 goes
    // up one rank, so the target is e2.
    for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i)
        EXPECT_FALSE(move_fr[0][i] == SQ_E1 && (move_to[0][i] == SQ_E1 + 10))
            << "e1e2 stays in the rook's line";
}

// A depth of 9 lies well beyond the mate, so an end at iteration 6 or earlier comes from the mate
// rule and not from the depth limit.
TEST_F(Driver, AFoundMateAllowsOneMoreIteration) {
    search("k7/8/1K1P4/8/8/8/8/8 w - - 0 1", 9);
    // Mate in 2 is found in iteration 3 (or earlier); the search stops two iterations later.
    EXPECT_LE(iteration, 6);
    EXPECT_GE(mate_ply, 2);
    EXPECT_EQ(iteration, mate_ply + 1);
}

TEST_F(Driver, TheBoardComesBackWhole) {
    // Between them these offer castling to both sides and a pawn on d7 that can promote by
    // capturing on c8, moves that change more than two squares' worth of state.
    const char* fens[] = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"};
    for (const char* fen : fens) {
        ASSERT_TRUE(set_fen(fen));
        // The search works on these same arrays, so the state before it has to be copied by value.
        signed char board[BOARD_CELLS];
        for (int s = 0; s < BOARD_CELLS; ++s) board[s] = sq[s];
        const PositionRecord root = p[0];
        const int w = w_materiel[0], b = b_materiel[0];
        // These are the steps of search(), written out because the copies must be taken between
        // setting the position and searching it.
        init_hash();
        intern = wh_bl;
        last_iteration = 4;
        const signed char side = wh_bl;
        computer_and_display();
        EXPECT_EQ(ply, 0);
        EXPECT_EQ(wh_bl, side);
        for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(sq[s], board[s]) << fen << " square " << s;
        // A move taken back wrongly can leave the squares right and the key wrong, which would
        // spoil later table lookups, so keys and castling rights are compared as well.
        EXPECT_EQ(p[0].key_idx, root.key_idx);
        EXPECT_EQ(p[0].key_id, root.key_id);
        EXPECT_EQ(p[0].castle_w_short, root.castle_w_short);
        EXPECT_EQ(p[0].castle_b_long, root.castle_b_long);
        EXPECT_EQ(w_materiel[0], w);
        EXPECT_EQ(b_materiel[0], b);
        EXPECT_TRUE(board_is_ok()) << fen;
    }
}

// --- limits of one search and thinking on the opponent's time ----------------------------------

TEST_F(Driver, DepthNodeAndMateLimits) {
    last_iteration = DEPTH_CAP;
    search_depth_limit = 4;
    search("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", DEPTH_CAP);
    EXPECT_EQ(iteration, 4);
    search_depth_limit = 0;

    search_node_limit = 20000;
    search("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", DEPTH_CAP);
    EXPECT_LT(tv_nodes, 20000 + 5000) << "the cap is looked at every few dozen nodes";
    search_node_limit = 0;

    // Mate in 2 (Kc7 then d7, or the like): found, the search ends without a depth to reach.
    mate_limit_moves = 2;
    search("k7/8/1K1P4/8/8/8/8/8 w - - 0 1", DEPTH_CAP);
    EXPECT_GT(best_score[0], MATE_THRESHOLD);
    EXPECT_LE(iteration, 6);
    mate_limit_moves = 0;
}

TEST_F(Driver, SearchmovesNarrowTheRoot) {
    // Only a2a3 and h2h4 are asked for; an unknown move is ignored.
    root_filter_count = 3;
    root_filter_fr[0] = SQ_A1 + 10, root_filter_to[0] = SQ_A1 + 20;
    root_filter_fr[1] = SQ_A1 + 17, root_filter_to[1] = SQ_A1 + 37;
    root_filter_fr[2] = SQ_A1 + 33, root_filter_to[2] = SQ_A1 + 44;
    dummy_search = 0;
    std::string m;
    vintrel_test::capture_stdout(
        [&] { m = search("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3); });
    EXPECT_TRUE(m == "a2a3" || m == "h2h4") << m;
    EXPECT_EQ(mobilitet[0], 2);
    // None of them legal: every move is searched.
    root_filter_count = 1;
    root_filter_fr[0] = SQ_A1 + 33;
    vintrel_test::capture_stdout(
        [&] { search("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3); });
    EXPECT_EQ(mobilitet[0], 20);
    root_filter_count = 0;
    dummy_search = 1;
}

// What the fake input says, by the hundredths since the search began.
double ponder_test_start = 0, ponder_hit_at = -1;
int ponder_hit_after = 0, ponder_answer = INPUT_PONDER_HIT;
bool ponder_answered = false;
int ponder_input() {
    if (!ponder_answered && henttid() - ponder_test_start >= ponder_hit_after) {
        ponder_answered = true;
        return ponder_answer;
    }
    return INPUT_GO_ON;
}
void note_ponder_hit() { ponder_hit_at = henttid(); }

class Ponder : public Driver {
protected:
    void start(int after, int answer) {
        poll_input = 1;
        input_stop_request = ponder_input;
        on_ponder_hit = note_ponder_hit;
        ponder_hit_after = after;
        ponder_answer = answer;
        ponder_answered = false;
        ponder_hit_at = -1;
        seconds_per_move = 0.3;  // "st 0.3": the move ends 0.22 s after the hit
        secprmove = 0.3;
        last_iteration = DEPTH_CAP;
        pondering = 1;
        ponder_test_start = henttid();
    }
    void TearDown() override {
        input_stop_request = nullptr;
        on_ponder_hit = nullptr;
        pondering = 0;
        seconds_per_move = 0;
        secprmove = 0;
        poll_input = 0;
        Driver::TearDown();
    }
};

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";

// No clock runs before the hit; after it the level's clock runs from that moment.
TEST_F(Ponder, HitTurnsItIntoTheTimedSearch) {
    start(60, INPUT_PONDER_HIT);  // past the 0.3 s of the level: no clock stopped it before
    search(MIDDLEGAME, DEPTH_CAP);
    const double end = henttid();
    ASSERT_GE(ponder_hit_at, 0) << "the hit was reported";
    EXPECT_EQ(pondering, 0);
    EXPECT_GE(ponder_hit_at - ponder_test_start, 60);
    EXPECT_LT(end - ponder_hit_at, 100) << "the time per move counts from the hit";
    EXPECT_EQ(keyboard_stop, 0);
    EXPECT_GE(iteration, 4) << "the iterations before the hit are kept";
}

// Stopped while pondering: no move is shown, the search says it is still a ponder search.
TEST_F(Ponder, StopShowsNoMove) {
    start(40, INPUT_MOVE_NOW);
    noprint = 0;
    dummy_search = 0;
    const std::string out = vintrel_test::capture_stdout([&] { search(MIDDLEGAME, DEPTH_CAP); });
    EXPECT_EQ(pondering, 1);
    EXPECT_EQ(keyboard_stop, 1);
    EXPECT_LT(ponder_hit_at, 0);
    EXPECT_EQ(out.find("\nmove"), std::string::npos) << out;
    EXPECT_GE(henttid() - ponder_test_start, 40) << "no clock ended it before";
}

// Waiting input as the front end reports it, for the stop tests below.
int input_waits() { return INPUT_MOVE_NOW; }

// Settings that make the first iterations endless still give way to waiting input, and the move
// played is a legal one even when no root move was searched to its end.
TEST_F(Driver, WaitingInputStopsTheFirstIterations) {
    const int saved_dynamic = it4_qdyn;
    const signed char saved_selective = ant_sel_ply;
    struct Case { const char* name; int dynamic, selective, iterative; };
    const Case cases[] = {{"endless_quiet_extension", 1, 3, 1},
                          {"selective_depth_47", 90, 47, 1},
                          {"one_iteration_at_depth_7", 1, 3, 0}};
    // The knight on d2 is pinned: its moves come first in the list and are illegal.
    const char* fen = "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1";
    for (const Case& c : cases) {
        ASSERT_TRUE(set_fen(fen));
        init_hash();
        intern = wh_bl;
        it4_qdyn = c.dynamic;
        ant_sel_ply = static_cast<signed char>(c.selective);
        iterativ = c.iterative;
        last_iteration = 7;
        poll_input = 1;
        input_stop_request = input_waits;
        const double start = henttid();
        computer_and_display();
        const double hundredths = henttid() - start;
        input_stop_request = nullptr;
        poll_input = 0;
        EXPECT_EQ(keyboard_stop, 1) << c.name;
        EXPECT_LT(hundredths, 20 * EARLY_INPUT_GRACE) << c.name;
        // A legal move of the white king or knight.
        const int from = best_move_fr[0], to = best_move_to[0];
        EXPECT_EQ(sq[from], KING) << c.name << " " << from << "-" << to;
        EXPECT_EQ(ply, 0) << c.name;
        EXPECT_TRUE(board_is_ok()) << c.name;
    }
    it4_qdyn = saved_dynamic;
    ant_sel_ply = saved_selective;
    iterativ = 1;
}

// The hard limit of a time per move holds from the first iteration on.
TEST_F(Driver, TheHardLimitHoldsInTheFirstIterations) {
    const int saved_dynamic = it4_qdyn;
    ASSERT_TRUE(set_fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"));
    init_hash();
    intern = wh_bl;
    it4_qdyn = 1;
    seconds_per_move = 1;
    const double start = henttid();
    computer_and_display();
    const double hundredths = henttid() - start;
    seconds_per_move = 0;
    secprmove = 0;
    it4_qdyn = saved_dynamic;
    EXPECT_EQ(time_stop, 1);
    EXPECT_LT(hundredths, 200);
    bool listed = false;  // a move of the root list, which holds the legal moves
    for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i)
        listed = listed || (move_fr[0][i] == best_move_fr[0] && move_to[0][i] == best_move_to[0]);
    EXPECT_TRUE(listed) << int(best_move_fr[0]) << "-" << int(best_move_to[0]);
    EXPECT_TRUE(board_is_ok());
}

// Without iterations the single search at the full depth neither looks for a best move of an
// earlier search nor plays one.
TEST_F(Driver, OneIterationIgnoresTheLastSearchsMove) {
    EXPECT_EQ(search("Q7/8/8/8/4B3/2K5/b7/k7 w - - 0 1", 4), "e4b1");  // leaves e4b1 behind
    iterativ = 0;
    std::string out = vintrel_test::capture_stdout([&] {
        EXPECT_EQ(search("k7/8/1K1P4/8/8/8/8/8 w - - 0 1", 4), "d6d7");
    });
    iterativ = 1;
    EXPECT_EQ(out.find("Looooooooooop"), std::string::npos) << out;
}

}  // namespace
