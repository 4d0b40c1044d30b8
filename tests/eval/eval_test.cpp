// The evaluation driver: term order and partial scores, the cheap modes, the memo, the cache,
// the correction for the move that led to the node, the display.
#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";
const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R/w";

// The partial terms in display order, each the difference of two running totals.
struct Terms {
    int mat, opn, rnd, saf, bhp, nearK, pin, mob, cen, pawn, rook, bal, qback, endg;
};
Terms terms() {
    return {vurd_a,           vurd_a2 - vurd_a, vurd_b - vurd_a2, vurd_c - vurd_b,
            vurd_f - vurd_c,  vurd_d - vurd_f,  vurd_e - vurd_d,  vurd_e2 - vurd_e,
            vurd_f2 - vurd_e2, vurd_h - vurd_f2, vurd_g - vurd_h,  vurd_g2 - vurd_g,
            vurd_i - vurd_g2, vurd_j - vurd_i};
}

TEST_F(EvalTest, StartPositionOnlyTheRookTermIsNotZero) {
    // Every mirrored term cancels; the black rooks' open-way rule (-4 and -3, weighted 14/20)
    // has no white counterpart.
    prepare(START);
    const int v = vurdering();
    const Terms t = terms();
    for (const int x : {t.mat, t.opn, t.rnd, t.saf, t.bhp, t.nearK, t.pin, t.mob, t.cen, t.pawn,
                        t.bal, t.qback, t.endg})
        EXPECT_EQ(x, 0);
    EXPECT_EQ(vrook, -7 * 14 / 20);
    EXPECT_EQ(t.rook, vrook);
    EXPECT_EQ(v, vrook);
    EXPECT_EQ(wkingsaf, 56);
    EXPECT_EQ(materiel_10_0, 10);
}

TEST_F(EvalTest, BishopPairAndNearKingTerms) {
    struct Case {
        const char* position;
        int bhp, nearK;
    };
    const Case cases[] = {
        // No pawns: n = 10, (13 - 10) x 20 / 13.
        {"4k3/8/8/8/8/8/8/2B1KB2/w", 3 * 20 / 13, 0},
        // Ten pawns: the full 20 each side cancels.
        {"2b1kb2/ppppp3/8/8/8/8/PPPPP3/2B1KB2/w", 0, 0},
        // A queen two steps from the king: 3 x 6 x 14 x (1 + 3) / 256.
        {"4k3/8/4Q3/8/8/8/8/4K3/b", 0, 18 * 14 * 4 / 256},
    };
    for (const Case& c : cases) {
        prepare(c.position);
        vurdering();
        EXPECT_EQ(terms().bhp, c.bhp) << c.position;
        EXPECT_EQ(terms().nearK, c.nearK) << c.position;
    }
}

// The terms the design defines as white/black mirror pairs negate on the flipped position.
// Left out on purpose: the rook term (the black rook's own-pawn rules differ), the king
// position and endgame term (both losing kings are driven toward h8) and the attack bonus
// built on them; the shelter is compared only where both kings stand on their first two ranks.
const char* const MIRROR_POSITIONS[] = {
    START,
    MIDDLEGAME,
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "2r3k1/1p3pp1/p3p2p/8/3n4/P4N1P/1P3PP1/2R3K1/w",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1/b",
    "r1b2rk1/pp1nqppp/2p1p3/3p4/2PPn3/2NBPN2/PPQ2PPP/R4RK1/b",
};
class EvalMirror : public EvalTest, public ::testing::WithParamInterface<const char*> {};
TEST_P(EvalMirror, MirroredTermsNegate) {
    prepare(GetParam());
    vurdering();
    const Terms w = terms();
    prepare(flip_position(GetParam()));
    vurdering();
    const Terms b = terms();
    EXPECT_EQ(b.mat, -w.mat);
    EXPECT_EQ(b.opn, -w.opn);
    EXPECT_EQ(b.saf, -w.saf);
    EXPECT_EQ(b.bhp, -w.bhp);
    EXPECT_EQ(b.nearK, -w.nearK);
    EXPECT_EQ(b.pin, -w.pin);
    EXPECT_EQ(b.mob, -w.mob);
    EXPECT_EQ(b.cen, -w.cen);
    EXPECT_EQ(b.pawn, -w.pawn);
    EXPECT_EQ(b.bal, -w.bal);
    EXPECT_EQ(b.qback, -w.qback);
}
INSTANTIATE_TEST_SUITE_P(Positions, EvalMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

TEST_F(EvalTest, WithoutRookPlacementTheLaterTermsAreSkipped) {
    prepare(MIDDLEGAME);
    rook_placement = 0;
    const int v = vurdering();
    EXPECT_EQ(vurd_g, vurd_h);
    EXPECT_EQ(vurd_g2, vurd_h);
    EXPECT_EQ(vurd_i, vurd_h);
    EXPECT_EQ(vurd_j, vurd_h);
    EXPECT_EQ(v, vurd_h);
    EXPECT_EQ(vrook, 0);
}

TEST_F(EvalTest, FastModesCountMoves) {
    prepare(START);  // 20 white moves at ply 0; White to move at the root
    bishoppair = 9;
    EXPECT_EQ(vurdering(), 20);  // no previous ply at the root
    ply = 1, ply_1 = 0;
    mobilitet[1] = 25;  // Black's moves at ply 1
    EXPECT_EQ(vurdering(), 20 - 25);
    king_in_check[1] = 1;
    EXPECT_EQ(vurdering(), 20 - 8 * 25);
    king_in_check[1] = 0;
    bishoppair = 8;
    w_materiel[1] -= 300;
    EXPECT_EQ(vurdering(), 20 - 25 - 300);
}

TEST_F(EvalTest, TimeTroubleCountsMovesAndShiftsTheEngineSide) {
    prepare(START);
    gameinxmin = 5, gameinxlimit1 = 20, gameinxlimit2 = 5;
    time_left = 10;
    EXPECT_EQ(vurdering(), 20 - 400);
    time_left = 4;
    EXPECT_EQ(vurdering(), 20 - 750);
    prepare("4k3/8/8/8/8/8/8/4K3/w");  // a drawn position keeps the draw score
    EXPECT_EQ(vurdering(), draw_score);
}

TEST_F(EvalTest, BeyondTheSelectiveHorizonOnlyMaterialCounts) {
    prepare(MIDDLEGAME);
    const int full = vurdering();
    first_sel_ply = 1, ant_sel_ply = 3;
    ply = 7, ply_1 = 6;
    EXPECT_EQ(vurdering(), men_value[PAWN]);  // White's extra pawn, nothing else
    w_materiel[7] -= 300;
    EXPECT_EQ(vurdering(), men_value[PAWN] - 300);
    bishoppair = 24;  // every ply fully evaluated
    w_materiel[7] += 300;
    EXPECT_EQ(vurdering(), full);
    ply = 6, ply_1 = 5;
    bishoppair = 20;
    EXPECT_EQ(vurdering(), full);
}

TEST_F(EvalTest, RandomTermOnlyWithItsWeightAndTheBackRankAtHome) {
    prepare(START);
    random_move = 37;
    wrand = 1;
    vurdering();
    EXPECT_EQ(vurd_b - vurd_a2, 37);
    wrand = 0;
    vurdering();
    EXPECT_EQ(vurd_b - vurd_a2, 0);
    wrand = 1;
    black_8 = 2;
    vurdering();
    EXPECT_EQ(vurd_a2, vurd_a);
    EXPECT_EQ(vurd_b, vurd_a2);
}

TEST_F(EvalTest, MemoAnswersTheSameNodeOnly) {
    prepare(MIDDLEGAME);
    const int plain = vurdering();
    tv_nodes = 5;
    EXPECT_EQ(vurdering(), plain);
    wpawn = 0;  // would change the value, but the node has been evaluated
    EXPECT_EQ(vurdering(), plain);
    tv_nodes = 0;  // a counter of 0 is never answered from the memo
    EXPECT_NE(vurdering(), plain);
    wpawn = 12;
    tv_nodes = 5;
    vurdering();
    // Another position under the same node count is evaluated afresh.
    prepare(START);
    const int start = vurdering();
    prepare(MIDDLEGAME);
    tv_nodes = 7;
    vurdering();
    prepare(START);
    tv_nodes = 7;
    tv_nodes_old = 7;
    EXPECT_EQ(vurdering(), start);
}

// A position at ply 1 whose previous move gets no correction.
uint32_t cache_slot() { return p[ply].key_idx & hash_maxindex; }
void at_ply_one() {
    ply = 1, ply_1 = 0;
    move_value[0][0] = SKIP_VALUE;  // outside the gate: no correction
}

TEST_F(EvalTest, CacheStoresAndAnswersWithBothKeys) {
    prepare(MIDDLEGAME);
    at_ply_one();
    const uint32_t slot = cache_slot();
    eval_cache[slot].hashny = EMPTY_CACHE;
    const int v = vurdering2();
    EXPECT_EQ(hashnykey, slot);
    EXPECT_EQ(eval_cache[slot].hashny, v);
    EXPECT_EQ(eval_cache[slot].hashnyid, static_cast<int>(p[1].key_id));
    EXPECT_EQ(eval_cache[slot].hashnyidx, static_cast<int>(p[1].key_idx));

    tv_nodes = 1;  // a later node: the cache answers
    eval_cache[slot].hashny = 1234;
    EXPECT_EQ(vurdering2(), 1234);

    // Same slot, another position: neither key may be ignored.
    tv_nodes = 2;
    eval_cache[slot].hashnyid = static_cast<int>(p[1].key_id ^ 1u);
    EXPECT_EQ(vurdering2(), v);
    EXPECT_EQ(eval_cache[slot].hashny, v);  // replaced by the position evaluated
    tv_nodes = 3;
    eval_cache[slot].hashny = 1234;
    eval_cache[slot].hashnyidx = static_cast<int>(p[1].key_idx ^ 0x80000000u);
    EXPECT_EQ(vurdering2(), v);
    tv_nodes = 4;
    eval_cache[slot].hashny = EMPTY_CACHE;
    eval_cache[slot].hashnyid = static_cast<int>(p[1].key_id);
    eval_cache[slot].hashnyidx = static_cast<int>(p[1].key_idx);
    EXPECT_EQ(vurdering2(), v);  // an empty slot is never a hit
}

TEST_F(EvalTest, CorrectionReplacesTheCaptureByTheExchangeEstimate) {
    prepare(MIDDLEGAME);
    at_ply_one();
    const int v = vurdering2();
    move_value[0][0] = 0;
    move_pointer[0] = 3;
    move_premat[0][3] = 50;
    move_to_before[0] = -ROOK;  // White took a rook
    tv_nodes = 1;
    EXPECT_EQ(vurdering2(), v + 50 - men_value[ROOK]);
    move_to_before[0] = PAWN;  // Black took a pawn
    tv_nodes = 2;
    EXPECT_EQ(vurdering2(), v + 50 + men_value[PAWN]);
    move_to_before[0] = EMPTY;
    tv_nodes = 3;
    EXPECT_EQ(vurdering2(), v + 50);
}

TEST_F(EvalTest, CheckSeriesIsHalvedAndNeverCached) {
    prepare(MIDDLEGAME);
    first_sel_ply = 3;
    ply = 5, ply_1 = 4;
    move_value[4][0] = SKIP_VALUE;
    const int plain = vurdering();
    EXPECT_EQ(check3, 0);
    king_in_check[5] = king_in_check[3] = king_in_check[1] = 1;
    EXPECT_EQ(vurdering(), plain / 2);
    EXPECT_EQ(check3, 1);
    const uint32_t slot = cache_slot();
    eval_cache[slot].hashny = EMPTY_CACHE;
    EXPECT_EQ(vurdering2(), plain / 2);
    EXPECT_EQ(eval_cache[slot].hashny, EMPTY_CACHE);
    // The memo answer keeps the halving known, so it is not cached either.
    tv_nodes = 9;
    vurdering();
    EXPECT_EQ(vurdering2(), plain / 2);
    EXPECT_EQ(eval_cache[slot].hashny, EMPTY_CACHE);
    // A stored score is halved on the way out at a node inside a check series.
    tv_nodes = 10;
    eval_cache[slot].hashny = 300;
    eval_cache[slot].hashnyid = static_cast<int>(p[5].key_id);
    eval_cache[slot].hashnyidx = static_cast<int>(p[5].key_idx);
    EXPECT_EQ(vurdering2(), 150);
    // Material won during the series: no halving.
    w_materiel[5] += 100;
    tv_nodes = 11;
    EXPECT_EQ(vurdering2(), 300);
    vurdering();
    EXPECT_EQ(check3, 0);
}

TEST_F(EvalTest, DisplayPrintsTheTraceThenThePartialScores) {
    prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1/w");  // White without the h1 rook
    dummy_search = 0;
    const double nodes = tv_nodes = 42;
    const std::string out = capture_stdout([] { show_delvurderinger(); });
    const int v = vurdering();
    const auto n = [](int x) { return std::to_string(x); };
    const std::string head = " 1 " + n(v) + " v=" + n(v) + " " + n(materiel_10_0) + "/10 sel=3" +
                             (vurd_h != vurd_f2 ? " pawn=" + n(vurd_h - vurd_f2) : "") +
                             " rook=" + n(vrook) + " " + n(vrp1 + 10) + " " + n(vrp2 + 10) + " " +
                             n(vrp3 - 10) + " " + n(vrp4 - 10);
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    const std::string saf = " saf=" + std::to_string(vurd_c - vurd_b) + " (" +
                            std::to_string(wkingsaf) + "," + std::to_string(bkingsaf) + ")";
    EXPECT_NE(out.find(saf), std::string::npos) << out;
    const std::string mat = " mat=" + std::to_string(-men_value[ROOK]);
    EXPECT_EQ(out.substr(out.size() - mat.size()), mat) << out;  // material comes last
    EXPECT_EQ(out.find("happens"), std::string::npos) << out;  // only in iteration 3
    EXPECT_EQ(tv_nodes, nodes);
}

}  // namespace
}  // namespace vintrel_test
