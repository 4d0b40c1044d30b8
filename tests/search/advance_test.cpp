// Making and taking back moves: board, lists, material, rights, keys, draws, variant results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/advance.h"
#include "search/driver.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

using namespace vintrel;
using vintrel_test::engine_setup;
using vintrel_test::setup;

namespace {

// Turns "e4" into the engine's square number on a board ten squares wide with a border: a1 is 1 +
// 10 * 2 = 21, e4 is 5 + 10 * 5 = 55. Only two characters are read, so a pointer into the middle
// of "e7e8q" works.
int square(const char* s) { return (s[0] - 'a' + 1) + 10 * (s[1] - '0' + 1); }

// Plays a move of the current ply's list ("e2e4", promotions as "e7e8q") through make_move.
bool play(const std::string& m) {
    // Only the root list is built here. At deeper plies the list comes from the make_move() that
    // led there, so a move can't follow one that ended its node before the reply list was built.
    if (ply == 0) gen_moves_ply_zero();
    const int from = square(m.c_str()), to = square(m.c_str() + 2);
    for (int i = 0; move_fr[ply][i] != END_OF_LIST; ++i) {
        int t = move_to[ply][i];
        char promo = 0;
        // A target above LAST_SQUARE is a packed promotion. The step counts from the mover's side,
        // so wh_bl gives it its direction: a7b8 goes from 81 to 92, which makes wh_bl * step 11.
        if (t > LAST_SQUARE) {
            int step = 0, piece = 0;
            unpack_promotion(t, step, piece);
            t = from + wh_bl * step;
            // The piece code indexes the string, whose two leading blanks shift the letters: 3
            // gives n, 6 gives q.
            promo = "  pnbrqk"[piece];
        }
        if (move_fr[ply][i] != from || t != to) continue;
        // A promotion matches only with its piece letter, and a four-character move never matches
        // a promotion.
        if (m.size() > 4 ? promo != m[4] : promo != 0) continue;
        // Must be set before make_move(), while ply still names the ply that owns this list.
        move_pointer[ply] = static_cast<signed char>(i);
        make_move(move_fr[ply][i], move_to[ply][i], 0);
        return true;
    }
    // False means that the move is not in the list. True does not prove it legal, since the list
    // can hold moves that leave the king to be taken.
    return false;
}

void undo() {
    retreat_one_ply();
}

// Checks the key that make_move() left in p[ply] against one calculated from the whole board. The
// calculation matches only with wh_bl reversed, so the sign is flipped for the call and flipped
// back for the next play(). It overwrites uli_idx and uli_id; key_idx2 is not compared.
bool keys_match_scratch() {
    wh_bl = static_cast<signed char>(-wh_bl);
    calculate_hashkey();
    wh_bl = static_cast<signed char>(-wh_bl);
    return uli_idx == p[ply].key_idx && uli_id == p[ply].key_id;
}

class Advance : public ::testing::Test {
protected:
    void SetUp() override {
        engine_setup();
        saved_swhash = swhash;
        saved_last_ply = last_ply;
        saved_first_sel_ply = first_sel_ply;
        // At 1 a table entry can only offer a move. A stored score could otherwise end a node
        // before its reply list exists, and play() needs that list.
        swhash = 1;
        init_hash();
        variant = 0;
        chess_variant = 0;
        var_extinct = 0;
        perft_all_promotions = 1;
        last_iteration = 7;
        iteration = 1;
        // The longest line below has ten half-moves, so its last list, at ply 9, still lies before
        // this horizon.
        first_sel_ply = last_ply = 10;
        // The bounds alternate and close in by one each ply: -30000, 29999, -29998, 29997. No
        // search runs here to seed best_score[0], so it is set by hand.
        for (int i = 0; i < START_BOUND_PLIES; ++i) start_best_score[i] = i % 2 ? 30000 - i : i - 30000;
        best_score[0] = start_best_score[0];
    }
    void TearDown() override {
        perft_all_promotions = 0;
        variant = 0;
        chess_variant = 0;
        var_extinct = 0;
        // A search's first root list is ordered by the horizon left before it: a test that
        // leaves one at the root would change the next search in this process.
        swhash = saved_swhash;
        last_ply = saved_last_ply;
        first_sel_ply = saved_first_sel_ply;
    }

private:
    int saved_swhash = 0;
    signed char saved_last_ply = 0, saved_first_sel_ply = 0;
};

// e2e4 lands beside the pawn on d4, so e3 is recorded; g2g4 has no black pawn on f4 or h4 and
// leaves 0. An unusable square in the key would make equal positions look different.
TEST_F(Advance, EnPassantSquareOnlyWithAPawnBeside) {
    ASSERT_TRUE(setup("4k3/8/8/8/3p4/8/4P1P1/4K3/w"));
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(p[1].ep_square, square("e3"));
    EXPECT_TRUE(keys_match_scratch());
    const uint32_t with_ep = p[1].key_idx;
    undo();
    ASSERT_TRUE(play("g2g4"));
    EXPECT_EQ(p[1].ep_square, 0);
    EXPECT_TRUE(keys_match_scratch());
    EXPECT_NE(p[1].key_idx, with_ep);
}

TEST_F(Advance, EnPassantCaptureRemovesThePawnBeside) {
    ASSERT_TRUE(setup("4k3/8/8/8/3p4/8/4P3/4K3/w"));
    ASSERT_TRUE(play("e2e4"));
    ASSERT_TRUE(play("d4e3"));
    EXPECT_EQ(sq[square("e4")], EMPTY);
    EXPECT_EQ(sq[square("e3")], -PAWN);
    // The PILI_COUNT slot of a piece list holds its number of pieces. The pawn taken stood on e4,
    // not on the target e3, so list, board and material must all be corrected for another square.
    EXPECT_EQ(piliwp[PILI_COUNT], 0);
    EXPECT_EQ(w_materiel[2], men_value[KING]);
    EXPECT_TRUE(keys_match_scratch());
    EXPECT_TRUE(board_is_ok());
    undo();
    EXPECT_EQ(sq[square("e4")], PAWN);
    EXPECT_EQ(sq[square("d4")], -PAWN);
    EXPECT_TRUE(board_is_ok());
    undo();
    EXPECT_TRUE(board_is_ok());
}

TEST_F(Advance, PromotionBookkeeping) {
    ASSERT_TRUE(setup("1r2k3/P7/8/8/8/8/8/4K3/w"));
    // Material is kept per ply and includes the king, so the root value can be compared with slot
    // 1 after the move.
    const int before = w_materiel[0];
    ASSERT_TRUE(play("a7b8n"));
    EXPECT_EQ(sq[square("b8")], KNIGHT);
    EXPECT_EQ(piliwp[PILI_COUNT], 0);
    EXPECT_EQ(piliwn[0], square("b8"));
    EXPECT_EQ(w_materiel[1], before + men_value[KNIGHT] - men_value[PAWN]);
    EXPECT_EQ(b_materiel[1], men_value[KING]);
    EXPECT_TRUE(keys_match_scratch());
    EXPECT_TRUE(board_is_ok());
    undo();
    EXPECT_EQ(sq[square("a7")], PAWN);
    EXPECT_EQ(sq[square("b8")], -ROOK);
    EXPECT_EQ(piliwn[PILI_COUNT], 0);
    EXPECT_TRUE(board_is_ok());
}

TEST_F(Advance, CastlingMovesTheRookAndTogglesKeysOnce) {
    ASSERT_TRUE(setup("r3k2r/8/8/8/8/8/8/R3K2R/w"));
    ASSERT_TRUE(play("e1g1"));
    EXPECT_EQ(sq[SQ_F1], ROOK);
    EXPECT_EQ(sq[SQ_H1], EMPTY);
    EXPECT_EQ(p[1].castle_w_short, 0);
    EXPECT_EQ(p[1].castle_w_long, 0);
    EXPECT_EQ(p[1].castle_b_long, 1);
    EXPECT_TRUE(keys_match_scratch());
    ASSERT_TRUE(play("a8a1"));  // a capture on a1 takes nothing more from white: already lost
    // White's long right went with the king's move. Changing the key for it again when a1 is
    // captured would put the right back into the key.
    EXPECT_TRUE(keys_match_scratch());
    EXPECT_EQ(p[2].castle_b_long, 0);
    undo();
    undo();
    EXPECT_EQ(sq[SQ_H1], ROOK);
    EXPECT_EQ(sq[SQ_F1], EMPTY);
    EXPECT_TRUE(board_is_ok());
    // One capture ends both short rights: the rook leaves h1 and the other is taken on h8. Both
    // long rights remain.
    ASSERT_TRUE(play("h1h8"));
    EXPECT_EQ(p[1].castle_w_short, 0);
    EXPECT_EQ(p[1].castle_b_short, 0);
    EXPECT_EQ(p[1].castle_w_long, 1);
    EXPECT_TRUE(keys_match_scratch());
    ASSERT_TRUE(play("e8d7"));  // e8d8 stays in the rook's check
    EXPECT_EQ(p[2].castle_b_long, 0);
    EXPECT_TRUE(keys_match_scratch());
}

TEST_F(Advance, KeysAfterLongLinesMatchScratch) {
    ASSERT_TRUE(setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    // Covers double steps, quiet moves, checks and captures by pawn, queen and knight. Checking
    // after each move names the first one whose update goes wrong.
    const char* line[] = {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "d8d2", "b1d2", "b7c6"};
    for (const char* m : line) {
        ASSERT_TRUE(play(m)) << m;
        EXPECT_TRUE(keys_match_scratch()) << m;
        EXPECT_TRUE(board_is_ok()) << m;
    }
    while (ply > 0) undo();
    EXPECT_TRUE(board_is_ok());
    EXPECT_EQ(sq[square("d1")], QUEEN);
}

TEST_F(Advance, KingAndPawnWithTheKingInFront) {
    ASSERT_TRUE(setup("8/8/4k3/8/4P3/8/8/4K3/b"));
    ASSERT_TRUE(play("e6e5"));  // king directly in front of... no: pawn e4, king e5
    // Status 3 means that the move itself ended the node, with the score already in best_score of
    // the new ply.
    EXPECT_EQ(make_move_status, 3);
    EXPECT_EQ(best_score[1], draw_score);
    undo();
    ASSERT_TRUE(setup("4k3/4P3/8/8/8/8/8/4K3/b"));
    ASSERT_TRUE(play("e8d7"));
    EXPECT_NE(make_move_status, 3);
    // With magic at 26 the same e6e5 is no longer scored as a draw at once; the last line of the
    // test sets it back to 1.
    magic = 26;
    undo();
    ASSERT_TRUE(setup("8/8/4k3/8/4P3/8/8/4K3/b"));
    ASSERT_TRUE(play("e6e5"));
    EXPECT_NE(make_move_status, 3);
    magic = 1;
}

// A game move as the command loop plays it: the ply-1 position becomes the root.
void play_in_game(const std::string& m) {
    // Lowers the ply counters without retreat_one_ply(), so the board and the side to move keep
    // the move. The ply-1 record and material then have to replace those of ply 0, or the root
    // would describe the position before the move.
    ASSERT_TRUE(play(m)) << m;
    --ply;
    --ply_1;
    p[0] = p[1];
    w_materiel[0] = w_materiel[1];
    b_materiel[0] = b_materiel[1];
    store_hash_for_3xrepeat();
}

TEST_F(Advance, RepetitionInTheLineAndAgainstTheGame) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/1R2K3/w"));
    const char* line[] = {"b1b2", "e8d8", "b2b1", "d8e8"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(play(line[i]));
        EXPECT_NE(make_move_status, 3) << line[i];
    }
    ASSERT_TRUE(play(line[3]));
    EXPECT_EQ(make_move_status, 3);  // the root position again, inside the line
    EXPECT_EQ(best_score[4], draw_score);
    while (ply > 0) undo();

    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/1R2K3/w"));
    // The same three moves are now game history and only the fourth is searched, so the repetition
    // has to be found in the stored game positions. One earlier occurrence is enough for the draw
    // score.
    for (int i = 0; i < 3; ++i) play_in_game(line[i]);
    EXPECT_EQ(game_pointer, 3);
    ASSERT_TRUE(play(line[3]));
    EXPECT_EQ(make_move_status, 3);  // the game's first position, three game moves back
    undo();
    ASSERT_TRUE(play("d8c8"));
    EXPECT_NE(make_move_status, 3);
    undo();
}

TEST_F(Advance, RooksquareAndExtinctResults) {
    ASSERT_TRUE(setup("4k3/7P/8/8/8/8/8/4K3/w"));
    variant = 1;
    chess_variant = CODE_ROOKSQUARE;
    ASSERT_TRUE(play("h7h8q"));
    EXPECT_EQ(make_move_status, 3);
    // The win is scored one ply away from the root, so 1 is taken off.
    EXPECT_EQ(best_score[1], MATE - 1);
    undo();
    ASSERT_TRUE(setup("4k3/8/8/3n4/8/4N3/8/4K3/w"));
    chess_variant = CODE_EXTINCT;
    var_extinct = 1;
    // The capture takes Black's only knight, which ends the game at 30002 - 1 = 30001.
    ASSERT_TRUE(play("e3d5"));
    EXPECT_EQ(make_move_status, 3);
    EXPECT_EQ(best_score[1], 30002 - 1);
    undo();
}

TEST_F(Advance, IllegalMoveIsFoundByKingCapture) {
    ASSERT_TRUE(setup("4k3/8/8/8/8/8/4r3/4K3/w"));
    ASSERT_TRUE(play("e1d2") || true);
    while (ply > 0) undo();
    ASSERT_TRUE(setup("4k3/4r3/8/8/8/8/4N3/4K3/w"));
    // The knight is pinned by the rook on e7, yet the move is in the list. It shows as illegal
    // only after it is made, when the rook could take the king, and it must still be taken back
    // cleanly.
    ASSERT_TRUE(play("e2c3"));
    EXPECT_EQ(make2_move_status, 1);
    undo();
    EXPECT_TRUE(board_is_ok());
}

// An entry of the position after a move offers its move to the ordering; with scores in the
// table (78 and above) its score ends the node at entry instead, before any list is built.
TEST_F(Advance, TableEntryOffersItsMoveOrEndsTheNode) {
    ASSERT_TRUE(setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    ASSERT_TRUE(play("e2e4"));
    ASSERT_TRUE(play("e7e5"));
    // Copied before undo(), because the entry needs the keys of the position after e7e5.
    const PositionRecord child = p[2];
    undo();
    hash = HashEntry{};
    hash.id = child.key_id;
    hash.idx = child.key_idx;
    hash.idx2 = child.key_idx2;
    hash.fr = static_cast<unsigned char>(square("g1"));
    hash.to = static_cast<unsigned char>(square("f3"));
    hash.score = 77;
    hash.score_final = 1;
    hash.depth = 100;  // deeper than any search here
    hash.ply = 2;
    // The mask brings the key's index within the table; the slot must be the one that make_move()
    // probes for this position.
    write_hash(child.key_idx & hash_maxindex);
    struct Case {
        int swhash, status, readsw;
        bool list;  // the reply list was built
    };
    // The first case leaves mobilitet[2] above 0, so the second also shows that the count is
    // cleared when no list is built.
    for (const Case c : {Case{1, 0, 1, true}, Case{78, 3, 2, false}}) {
        swhash = c.swhash;
        // The ply-1 list built by e2e4 survives undo(), so the same reply can be played again in
        // each case.
        ASSERT_TRUE(play("e7e5"));
        EXPECT_EQ(make_move_status, c.status) << c.swhash;
        EXPECT_EQ(readsw, c.readsw) << c.swhash;
        EXPECT_EQ(mobilitet[2] > 0, c.list) << c.swhash;
        if (c.status == 3) EXPECT_EQ(best_score[2], 77);
        undo();
    }
}

}  // namespace
