// Killers, the table store of a node being left and the choice of the next move.
#include <gtest/gtest.h>

#include "movegen/check.h"
#include "position/board.h"
#include "position/setup.h"
#include "search/advance.h"
#include "search/driver.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

using namespace vintrel;

namespace {

constexpr int K = 5;  // the ply whose killers are looked at

// A from-square of 0 and a target of 99 match none of the moves recorded in the test, so the first
// one must count as new.
void clear_killers() {
    simple_kill1_fr[K] = simple_kill2_fr[K] = 0;
    simple_kill1_to[K] = simple_kill2_to[K] = 99;
    tv_s_kill1[K] = tv_s_kill2[K] = 0;
}

// A copy of both killers and their counters at ply K, so a check is not disturbed by a later
// record_killer.
struct Killers {
    int k1_fr, k1_to, n1, k2_fr, k2_to, n2;
};
Killers killers() {
    return {simple_kill1_fr[K], simple_kill1_to[K], tv_s_kill1[K],
            simple_kill2_fr[K], simple_kill2_to[K], tv_s_kill2[K]};
}

// Follows two moves, A (31 to 41) and C (33 to 43), through both places under two settings of
// s_kill. The steps build on each other: each one starts from the counters left by the one before.
TEST(Killers, ReplacingAndPromoting) {
    const int saved = s_kill;
    // Both rules see the same calls and differ only in the last step.
    for (int rule : {2, 3}) {
        s_kill = rule;
        clear_killers();
        // The arguments are the ply, the move's from and to squares, and the target square of the
        // previous move.
        record_killer(K, 31, 41, 55);  // A: a new killer 1 with counters 0 and 1
        Killers k = killers();
        EXPECT_EQ(k.k1_fr, 31);
        EXPECT_EQ(k.n1, 0);
        EXPECT_EQ(k.n2, 1);
        record_killer(K, 32, 42, 42);  // a recapture on the previous move's square: nothing
        EXPECT_EQ(killers().k1_fr, 31);
        // With counters 0 and 1, a new move would still be aimed at the first place. A has to be
        // seen again before it is established there.
        record_killer(K, 31, 41, 55);
        record_killer(K, 31, 41, 55);  // A twice more: its counter passes killer 2's
        record_killer(K, 33, 43, 55);  // C takes the second place, counters 1 and 0
        k = killers();
        EXPECT_EQ(k.k1_fr, 31);
        EXPECT_EQ(k.k2_fr, 33);
        EXPECT_EQ(k.n1, 1);
        EXPECT_EQ(k.n2, 0);
        record_killer(K, 33, 43, 55);  // C again: promoted over A only when the rule reorders
        k = killers();
        // Under rule 2 the two killers change places and the counters stand at 1 and 0 again;
        // under rule 3 the order stays.
        if (rule < 3) {
            EXPECT_EQ(k.k1_fr, 33) << "rule " << rule;
            EXPECT_EQ(k.k2_fr, 31);
            EXPECT_EQ(k.n1, 1);
            EXPECT_EQ(k.n2, 0);
        } else {
            EXPECT_EQ(k.k1_fr, 31) << "rule " << rule;
            EXPECT_EQ(k.k2_fr, 33);
        }
    }
    // s_kill is an engine setting that other tests use as they find it.
    s_kill = saved;
}

// Stores through the real path: a root move is made and taken back, and undo_move writes the entry
// for the node being left.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        vintrel_test::engine_setup();
        swhash = 1;
        init_hash();
        mpc = 0;
        ASSERT_TRUE(set_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
        // leave_with() takes its move from the root list, so the list must exist first.
        gen_moves_ply_zero();
        // Both lie well beyond ply 1, which keeps selective search and the depth end away from the
        // node that is left.
        first_sel_ply = last_ply = 10;
    }
    void TearDown() override {
        iteration = 1;
        mpc = 0;
    }
    // Makes root move 0, leaves it with the score as found score, returns the slot.
    uint32_t leave_with(int iter, int score) {
        iteration = static_cast<signed char>(iter);
        // undo_move moves this pointer on to the next move. Setting it back makes repeated calls
        // play the same move and so compete for the same slot.
        move_pointer[0] = 0;
        make_move(move_fr[0][0], move_to[0][0], 0);
        // Read while the move is on the board, because the entry belongs to the position after it.
        // The mask brings the key into the table's range.
        const uint32_t slot = p[1].key_idx & hash_maxindex;
        scoretohash = score;
        undo_move();
        return slot;
    }
    // Reads the slot into the global hash without asking whether its entry fits, so the other
    // fields of hash can be checked until the next read.
    int stored_score(uint32_t slot) {
        force_read_hash(slot);
        return hash.score;
    }
};

TEST_F(Store, ADeeperEntryOfThisGameMoveStays) {
    const uint32_t slot = leave_with(6, 111);
    EXPECT_EQ(stored_score(slot), 111);
    EXPECT_EQ(hash.score_final, 1);
    // The stored depth grows with the iteration: iteration 6 gives 6 + 70 - 3 = 73, and iteration
    // 4 would give 71, too little to replace it.
    EXPECT_EQ(hash.depth, 6 + 70 - 3);
    leave_with(4, 222);  // shallower, same game move: not written
    EXPECT_EQ(stored_score(slot), 111);
    leave_with(7, 333);  // deeper: written
    EXPECT_EQ(stored_score(slot), 333);
    mpc = 2;  // a later game move replaces what earlier ones stored, however deep
    leave_with(3, 444);
    EXPECT_EQ(stored_score(slot), 444);
}

TEST_F(Store, NothingIsStoredWithoutTheTable) {
    swhash = 0;
    const uint32_t slot = leave_with(6, 555);
    // The table is back on before the slot is read, so the check is about the missing store and
    // not about the switch.
    swhash = 1;
    EXPECT_NE(stored_score(slot), 555);
    // The slot is still as init_hash left it.
    EXPECT_EQ(hash.fr, 0);
}

// The next-move rules as first written, read straight from the globals: the reference undo_move
// must agree with for every node kind, side and margin.
bool reference_accept(int pp, int i) {
    const int d = pp - first_sel_ply;
    // The further the node lies beyond first_sel_ply, the earlier a bad move counts as late: six
    // plies on, k is 4 and the limits 12, 9 and 6 become 8, 5 and 2.
    const int k = d <= 2 ? 0 : (d <= 5 ? 2 : 4);
    // Values outside this range, such as MMS_START, mean that no move of the node has been
    // searched yet.
    const bool searched = mms[pp] >= -29999 && mms[pp] <= 29999;
    const bool selective = is_this_a_sel_ply[pp] == 1;
    // A move value must stay above a loss of 50 for the side to move: for White -49 passes and -50
    // fails. Magic 11 turns this test off.
    const auto sel = [&](int value) {
        if (magic == 11) return true;
        return wh_bl == WHITE ? value > -50 : value < 50;
    };
    if (!searched) return pp < first_sel_ply || !selective || sel(move_value[pp][i]);
    if (selective) {
        // Deep selective nodes are also cut by count. With ant_sel_ply at 0, a node three plies on
        // keeps the indices up to 3, and one six plies on those up to 2. Magic 46 lifts this
        // limit.
        if (magic != 46 && ((pp > first_sel_ply + ant_sel_ply + 1 && i > 3) ||
                            (pp > first_sel_ply + ant_sel_ply + 5 && i > 2)))
            return false;
        return pp < first_sel_ply || sel(move_value[pp][i]);
    }
    // The first move, the answers to a check and nodes before first_sel_ply are not pruned.
    if (pp < first_sel_ply || i < 1 || king_in_check[pp] == 1) return true;
    const int b = best_score[pp], v = move_value[pp][i];
    const int f = move_fr[pp][i], t = move_to[pp][i];
    // The material balance from White's side; the last rule compares the best score with it.
    const int M = w_materiel[pp] - b_materiel[pp];
    const bool white = wh_bl == WHITE;
    const bool late_bad = white ? ((i > 12 - k && v <= -76) || (i > 9 - k && v <= -201) ||
                                   (i > 6 - k && v <= -401))
                                : ((i > 12 - k && v >= 76) || (i > 9 - k && v >= 201) ||
                                   (i > 6 - k && v >= 401));
    // A late losing move is still tried when the side is otherwise being mated, or when the move
    // gives check.
    if (late_bad) return (white ? b < -29899 : b > 29899) || zzis_move_a_check(f, t);
    // Such a target is not a plain square, so it must be accepted before it is used as an index
    // into sq.
    if (t > LAST_SQUARE) return true;
    const int x = sq[t];
    const int gain = x == EMPTY ? 0 : men_value[x < 0 ? -x : x];
    // The move has hope if material, the captured piece and 75 more can reach the best score. At
    // equal material and a best score of 600, a quiet move gives only 75, so it has to be a check
    // to be searched.
    const bool hopeful = white ? b <= M + gain + 75 : b >= M - gain - 75;
    return hopeful || zzis_move_a_check(f, t);
}

constexpr int MARGIN_COUNT = 15;
// The limits 50, 76, 201 and 401 each appear with both neighbours, so a comparison that is off by
// one, or strict where it should not be, shows up.
constexpr int MARGINS[MARGIN_COUNT] = {-49, -50, -51, -75, -76, -77, -200, -201,
                                       -202, -400, -401, -402, 100, -1000, 49};

// Compares the move that undo_move picks with the one reference_accept picks, over 2 sides, 19
// node kinds, 15 offsets and 6 starting moves, 3420 in all.
TEST(NextMove, UndoSkipsAsTheRulesSay) {
    vintrel_test::engine_setup();
    const int saved_swhash = swhash, saved_magic = magic;
    const signed char saved_ant = ant_sel_ply;
    // Without the table, taking a move back stores nothing, and the test sees only the choice of
    // the next move.
    swhash = 0;
    struct Case {
        // first_sel is often negative because the node is at ply 0: -6 makes it count as six plies
        // beyond the start of selection. best is from the mover's side and is turned by its sign
        // for Black. step is the stride through the margins.
        int magic, first_sel, selective, searched, in_check, best, step;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0, 0, 1},       {1, 0, 0, 1, 0, 0, 1},      {1, -3, 0, 1, 0, 40, 3},
        {1, -6, 0, 1, 0, -29950, 2}, {1, -6, 0, 1, 0, 600, 3},   {1, 0, 0, 1, 1, 0, 3},
        {1, -3, 1, 1, 0, 0, 1},      {1, -6, 1, 1, 0, 0, 2},     {46, -6, 1, 1, 0, 0, 2},
        {11, -6, 1, 1, 0, 0, 3},     {11, 0, 1, 0, 0, 0, 3},     {1, 0, 1, 0, 0, 0, 2},
        {1, 1, 1, 0, 0, 0, 2},       {1, -1, 0, 0, 0, 0, 3},     {1, -4, 0, 1, 0, -200, 3},
        {1, -2, 0, 1, 0, 0, 1},      {1, -5, 0, 1, 0, 0, 2},     {1, -2, 1, 1, 0, 0, 1},
        {1, -5, 1, 1, 0, 0, 1},
    };
    // The same position with either side to move, to check that the rules mirror for Black.
    for (const char* fen : {"r3k2r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
                            "r3k2r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPPQ1PPP/R3K2R b KQkq - 0 1"}) {
        for (const Case& c : cases) {
            ASSERT_TRUE(set_fen(fen));
            gen_moves_ply_zero();
            // The limits reach index 12 and the starts go up to 5, so a short list would end
            // before the late-move rules are tried.
            ASSERT_GT(mobilitet[0], 20);
            const int side = wh_bl;
            // Shifting by each offset brings each margin to each list index, also with a step of
            // 3, which alone would visit only five of the fifteen.
            for (int offset = 0; offset < MARGIN_COUNT; ++offset) {
                for (int start = 0; start < 6; ++start) {
                    move_pointer[0] = start;
                    make_move(move_fr[0][start], move_to[0][start], 0);
                    ASSERT_EQ(ply, 1);
                    // The node's state is written after the move is made, so make_move cannot
                    // overwrite it before undo_move reads it.
                    magic = c.magic;
                    ant_sel_ply = 0;
                    // The reference reads first_sel_ply, so undoing the move has to bring this
                    // saved value back into it.
                    gem_first_sel_ply[0] = static_cast<signed char>(c.first_sel);
                    is_this_a_sel_ply[0] = static_cast<unsigned char>(c.selective);
                    mms[0] = c.searched ? 10 : MMS_START;
                    king_in_check[0] = static_cast<unsigned char>(c.in_check);
                    best_score[0] = side * c.best;
                    // The margins of the rules and their neighbours, spread over the list.
                    for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i)
                        move_value[0][i] = side * MARGINS[(i * c.step + offset) % MARGIN_COUNT];
                    undo_move();
                    ASSERT_EQ(ply, 0);
                    // undo_move leaves the pointer on the next move to search, or on the end
                    // marker if it refuses all the rest.
                    const int got = move_pointer[0];
                    swcheck = 0;
                    int expected = start;
                    // Starts one past the move just left and tests for the end marker first, so
                    // the reference is not asked about an entry that is no move.
                    do {
                        ++expected;
                    } while (move_fr[0][expected] != END_OF_LIST && !reference_accept(0, expected));
                    EXPECT_EQ(got, expected) << fen << " magic " << c.magic << " first "
                                             << c.first_sel << " sel " << c.selective << " start "
                                             << start << " offset " << offset;
                }
            }
        }
    }
    // Settings and node fields go back to quiet values, because later tests in the process would
    // otherwise start with a selective or searched root.
    swhash = saved_swhash;
    magic = saved_magic;
    ant_sel_ply = saved_ant;
    first_sel_ply = 1;
    mms[0] = 0;
    is_this_a_sel_ply[0] = 0;
    king_in_check[0] = 0;
}

}  // namespace
