// Killers and the table store of a node being left.
#include <gtest/gtest.h>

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

void clear_killers() {
    simple_kill1_fr[K] = simple_kill2_fr[K] = 0;
    simple_kill1_to[K] = simple_kill2_to[K] = 99;
    tv_s_kill1[K] = tv_s_kill2[K] = 0;
}

struct Killers {
    int k1_fr, k1_to, n1, k2_fr, k2_to, n2;
};
Killers killers() {
    return {simple_kill1_fr[K], simple_kill1_to[K], tv_s_kill1[K],
            simple_kill2_fr[K], simple_kill2_to[K], tv_s_kill2[K]};
}

TEST(Killers, ReplacingAndPromoting) {
    const int saved = s_kill;
    for (int rule : {2, 3}) {
        s_kill = rule;
        clear_killers();
        record_killer(K, 31, 41, 55);  // A: a new killer 1 with counters 0 and 1
        Killers k = killers();
        EXPECT_EQ(k.k1_fr, 31);
        EXPECT_EQ(k.n1, 0);
        EXPECT_EQ(k.n2, 1);
        record_killer(K, 32, 42, 42);  // a recapture on the previous move's square: nothing
        EXPECT_EQ(killers().k1_fr, 31);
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
    s_kill = saved;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        vintrel_test::engine_setup();
        swhash = 1;
        init_hash();
        mpc = 0;
        ASSERT_TRUE(set_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
        gen_moves_ply_zero();
        first_sel_ply = last_ply = 10;
    }
    void TearDown() override {
        iteration = 1;
        mpc = 0;
    }
    // Makes root move 0, leaves it with the score as found score, returns the slot.
    uint32_t leave_with(int iter, int score) {
        iteration = static_cast<signed char>(iter);
        move_pointer[0] = 0;
        make_move(move_fr[0][0], move_to[0][0], 0);
        const uint32_t slot = p[1].key_idx & hash_maxindex;
        scoretohash = score;
        undo_move();
        return slot;
    }
    int stored_score(uint32_t slot) {
        force_read_hash(slot);
        return hash.score;
    }
};

TEST_F(Store, ADeeperEntryOfThisGameMoveStays) {
    const uint32_t slot = leave_with(6, 111);
    EXPECT_EQ(stored_score(slot), 111);
    EXPECT_EQ(hash.score_final, 1);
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
    swhash = 1;
    EXPECT_NE(stored_score(slot), 555);
    EXPECT_EQ(hash.fr, 0);
}

}  // namespace
