// Keys, the transposition table, the game history and the stored-move test.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;
using vintrel_test::setup;

namespace {

// The tests work on globals that outlive them, such as hash, compa, iteration and ply, so whatever
// one test leaves behind is what the next finds.
class Table : public ::testing::Test {
protected:
    void SetUp() override {
        engine_setup();
        swhash = 1;
    }
};

TEST_F(Table, DepthMeasure) {
    struct Case { int iteration, ply, expected; };
    // Three rows fit 70 + iteration - 3 * ply: 5/10 gives 70 + 5 - 30 = 45. For 40/31 the same sum
    // would be 17, yet -127 is expected, so that row pins a separate case.
    const Case cases[] = {{5, 10, 45}, {40, 31, -127}, {1, 0, 71}, {20, 30, 0}};
    for (const Case& c : cases) {
        iteration = static_cast<signed char>(c.iteration);
        ply = static_cast<signed char>(c.ply);
        EXPECT_EQ(fnhashdepth(), c.expected) << c.iteration << "/" << c.ply;
    }
    ply = 0;
    iteration = 1;
}

TEST_F(Table, WriteReadAndClear) {
    hash = HashEntry{};
    hash.id = 11, hash.idx = 12345, hash.idx2 = 13, hash.fr = 35, hash.to = 55, hash.score = -321;
    hash.score_final = 4, hash.depth = 9, hash.ply = 3, hash.mpc = 7;
    write_hash(12345);
    // With the working entry wiped, the values checked below can only come from the slot.
    hash = HashEntry{};
    force_read_hash(12345);
    EXPECT_EQ(hash.id, 11u);
    EXPECT_EQ(hash.idx2, 13u);
    EXPECT_EQ(hash.fr, 35);
    EXPECT_EQ(hash.to, 55);
    EXPECT_EQ(hash.score, -321);
    EXPECT_EQ(hash.score_final, 4);
    EXPECT_EQ(hash.depth, 9);
    // The same node does not read twice: the working entry keeps what it holds.
    read_hash(12345);
    // 99 exists only in the working entry; a second real read would bring back -321 from the slot.
    hash.score = 99;
    read_hash(12345);
    EXPECT_EQ(hash.score, 99);
    init_hash();
    force_read_hash(12345);
    EXPECT_EQ(hash.fr, 0);
    EXPECT_EQ(hash.score_final, 0);
    EXPECT_EQ(hash.depth, -99);
    EXPECT_EQ(hash.idx, 12345u);
}

// The clear leaves every slot, the working entry and the read state as one write_hash per slot
// of the cleared entry would; without the table only the evaluation cache is cleared.
TEST_F(Table, ClearWritesEverySlotAsWriteHashWould) {
    eval_cache[7].hashny = 5;
    compa[hash_maxindex].score = 77;
    init_hash();
    // hash_maxindex is itself a valid slot, so a clear that stopped one short would leave the 77
    // set above and fail here.
    for (uint32_t slot : {0u, 1u, 4711u, hash_maxindex - 1, hash_maxindex}) {
        const HashEntry& e = compa[slot];
        EXPECT_EQ(e.idx, slot);
        EXPECT_EQ(e.id, 0u);
        EXPECT_EQ(e.idx2, 0u);
        EXPECT_EQ(e.fr, 0);
        EXPECT_EQ(e.to, 0);
        EXPECT_EQ(e.score, 0);
        EXPECT_EQ(e.score_final, 0);
        EXPECT_EQ(e.depth, -99);
        EXPECT_EQ(e.ply, -99);
        EXPECT_EQ(e.mpc, 0);
    }
    EXPECT_EQ(eval_cache[7].hashny, EMPTY_CACHE);
    EXPECT_EQ(hash.idx, hash_maxindex);
    EXPECT_EQ(hash.depth, -99);
    EXPECT_EQ(uli_id_index, hash_maxindex);
    EXPECT_EQ(read_hash_nodes, -666);

    // With swhash at 0 these marks must survive, except the one in the evaluation cache, which is
    // cleared either way.
    compa[9].score = 55;
    eval_cache[9].hashny = 5;
    read_hash_nodes = 3;
    uli_id_index = 2;
    swhash = 0;
    init_hash();
    swhash = 1;
    EXPECT_EQ(compa[9].score, 55);
    EXPECT_EQ(eval_cache[9].hashny, EMPTY_CACHE);
    EXPECT_EQ(read_hash_nodes, 3);
    EXPECT_EQ(uli_id_index, 2u);
    EXPECT_EQ(hash.idx, hash_maxindex);
    init_hash();
}

// A size in MB gives the most 24-byte entries that fit, rounded down to a power of two.
TEST_F(Table, SizeInMegabytesRoundsDownToAPowerOfTwo) {
    struct Case { long mb; uint32_t entries; };
    const Case cases[] = {{12, 524288}, {13, 524288}, {1, 32768}, {0, 32768}, {-5, 32768},
                          {24, 1048576}, {256, 8388608}, {100000, 1u << 29}};
    for (const Case& c : cases) EXPECT_EQ(table_entries_for(c.mb), c.entries) << c.mb;
}

// A larger table is used to its last slot; a smaller one refuses what lies beyond; the
// built-in size comes back where it was.
TEST_F(Table, ChosenSizeIsUsedWhole) {
    ASSERT_TRUE(set_table_megabytes(48));
    EXPECT_EQ(hash_maxindex, (1u << 21) - 1);
    EXPECT_NE(compa, builtin_table);
    hash = HashEntry{};
    hash.idx = hash_maxindex, hash.fr = 35, hash.to = 55, hash.score = 123;
    write_hash(hash_maxindex);
    hash = HashEntry{};
    force_read_hash(hash_maxindex);
    EXPECT_EQ(hash.score, 123);
    EXPECT_EQ(table_permill_used(), 0);  // only the last slot was written, the sample is the first
    hash.fr = 35;
    write_hash(3);
    EXPECT_EQ(table_permill_used(), 1);

    ASSERT_TRUE(set_table_megabytes(1));
    EXPECT_EQ(hash_maxindex, 32767u);
    EXPECT_EQ(compa, builtin_table);
    const double errors = tv_hash_error;
    write_hash(32768);
    EXPECT_EQ(tv_hash_error, errors + 1);
    happens[0] = '.';

    ASSERT_TRUE(set_table_megabytes(TABLE_MB_BUILTIN));
    EXPECT_EQ(hash_maxindex, 524287u);
    EXPECT_EQ(table_megabytes(), TABLE_MB_BUILTIN);
    force_read_hash(524287);
    EXPECT_EQ(hash.fr, 0);  // cleared
}

TEST_F(Table, SlotBeyondTheTableIsRefused) {
    // The counter is a global that may already be above zero, so only its increase is checked.
    const double errors = tv_hash_error;
    write_hash(hash_maxindex + 1);
    EXPECT_EQ(tv_hash_error, errors + 1);
    EXPECT_EQ(happens[0], '#');
    happens[0] = '.';
}

TEST_F(Table, GameHistoryKeepsTheLast103) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/4K3/w"));
    EXPECT_EQ(game_pointer, 0);
    for (uint32_t i = 1; i <= 103; ++i) {
        p[0].key_id = i;
        store_hash_for_3xrepeat();
    }
    // The start position and 103 keys make 104 entries, one too many for slots 0 to
    // GAME_HISTORY_LAST. The pointer stays on the last slot and the oldest entry gives way.
    EXPECT_EQ(game_pointer, GAME_HISTORY_LAST);
    EXPECT_EQ(game_id[GAME_HISTORY_LAST], 103u);
    EXPECT_EQ(game_id[0], 1u);  // the start position has been dropped
}

struct WrongCase {
    const char* name;
    const char* position;
    int from, to, expected;
};
TEST_F(Table, StoredMoveTest) {
    const WrongCase cases[] = {
        {"pawn_push", "4k3/8/8/8/8/8/4P3/4K3/w", 35, 45, 0},
        {"pawn_double", "4k3/8/8/8/8/8/4P3/4K3/w", 35, 55, 0},
        {"pawn_double_blocked", "4k3/8/8/8/8/4n3/4P3/4K3/w", 35, 55, 1},
        {"pawn_capture_step", "4k3/8/8/8/8/8/4P3/4K3/w", 35, 46, 0},
        {"pawn_backwards", "4k3/8/8/8/8/4P3/8/4K3/w", 45, 35, 1},
        {"promotion_code", "4k3/4P3/8/8/8/8/8/4K3/w", 85, 116, 1},
        {"castling", "4k3/8/8/8/8/8/8/4K2R/w", 25, 27, 1},
        {"king_step", "4k3/8/8/8/8/8/8/4K2R/w", 25, 26, 0},
        {"rook_onto_own_man", "4k3/8/8/8/8/8/8/R2NK3/w", 21, 24, 1},
        {"rook_past_a_man", "4k3/8/8/8/8/8/8/R1B1K3/w", 21, 24, 1},
        {"rook_diagonal", "4k3/8/8/8/8/8/8/R3K3/w", 21, 32, 1},
        {"bishop_line", "4k3/8/8/8/8/8/8/B3K3/w", 21, 98, 0},
        {"knight_leap", "4k3/8/8/8/8/8/8/N3K3/w", 21, 42, 0},
        {"knight_along_a_clear_line", "4k3/8/8/8/8/8/8/N3K3/w", 21, 23, 0},
        {"knight_along_a_diagonal", "4k3/8/8/8/8/8/8/N3K3/w", 21, 54, 0},
        {"knight_past_a_man", "4k3/8/8/8/8/8/8/NB2K3/w", 21, 23, 1},
        {"knight_off_any_line", "4k3/8/8/8/8/8/8/N3K3/w", 21, 44, 1},
        {"queen_leap", "4k3/8/8/8/8/8/8/Q3K3/w", 21, 42, 1},
        {"black_pawn", "4k3/4p3/8/8/8/8/8/4K3/b", 85, 65, 0},
    };
    for (const WrongCase& c : cases) {
        ASSERT_TRUE(setup(c.position)) << c.name;
        EXPECT_EQ(hashmove_is_wrong(c.from, c.to), c.expected) << c.name;
    }
}

// In every variant the test passes each move the generator lists at the root, and for the men
// that move by their tables (off check every such move is listed) it passes nothing else, but
// for a knight's target on a clear line (the line rule, in every variant).
// Whether the squares share a rank, file or diagonal with nothing between them.
static bool on_a_clear_line(int from, int to) {
    const int d = tab_dir[from][to];
    if (d == 0 || d == KNIGHT_LEAP) return false;
    int s = from + d;
    while (s != to && sq[s] == EMPTY) s += d;
    return s == to;
}

TEST_F(Table, StoredMoveTestUsesTheMoveTablesInForce) {
    const char* const positions[] = {
        "r3k2r/1pp2ppp/2n1bn2/p2q4/3Q4/2N1BN2/PPP2PPP/R3K2R/w",
        "r3k2r/1pp2ppp/2n1bn2/p2q4/3Q4/2N1BN2/PPP2PPP/R3K2R/b",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    };
    for (int v = 0; v < VARIANT_COUNT; ++v) {
        vintrel_test::capture_stdout([&] { apply_variant(v); });
        for (const char* position : positions) {
            ASSERT_TRUE(setup(position)) << v << " " << position;
            ply = 0;
            enemy_attack_pass();
            make_move_array_basis();
            ASSERT_EQ(checking_direction1, 0) << position;
            bool listed[BOARD_CELLS][BOARD_CELLS] = {};
            for (int i = 0; move_fr[0][i] != END_OF_LIST; ++i) {
                const int from = move_fr[0][i], to = move_to[0][i];
                if (to > LAST_SQUARE) continue;  // promotions are never stored moves
                const bool king_man = sq[from] == KING * wh_bl;
                const int span = to > from ? to - from : from - to;
                if (king_man && (span == 2 || span == 3 || is_castling_960(from, to))) continue;
                listed[from][to] = true;
                EXPECT_EQ(hashmove_is_wrong(from, to), 0) << "variant " << v << " " << position
                                                          << " " << from << "-" << to;
            }
            for (int from = FIRST_SQUARE; from <= LAST_SQUARE; ++from) {
                const int c = sq[from] * wh_bl;
                if (c != KNIGHT && c != BISHOP && c != ROOK && c != QUEEN) continue;
                for (int to = FIRST_SQUARE; to <= LAST_SQUARE; ++to) {
                    if (sq[to] == BORDER || listed[from][to]) continue;
                    if (c == KNIGHT && on_a_clear_line(from, to)) continue;
                    EXPECT_EQ(hashmove_is_wrong(from, to), 1)
                        << "variant " << v << " " << position << " " << from << "-" << to;
                }
            }
        }
    }
    vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
}

TEST_F(Table, KeysFromScratchAgreeWithTheRootKeys) {
    ASSERT_TRUE(setup("r3k2r/8/8/8/8/8/8/R3K2R/w"));
    // Copied out because the next setup overwrites p[0].
    const uint32_t white_key = p[0].key_idx;
    ASSERT_TRUE(setup("r3k2r/8/8/8/8/8/8/R3K2R/b"));
    EXPECT_NE(p[0].key_idx, white_key);  // the side term
    ASSERT_TRUE(setup("r3k2r/8/8/8/8/8/8/R3K2S/w"));
    EXPECT_NE(p[0].key_idx, white_key);  // a lost right
}

}  // namespace
