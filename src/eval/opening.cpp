// Opening development (Q) and king shelter (F): fixed-square patterns, White's point of view.
#include "eval/eval.h"
#include "eval/terms.h"
#include "movegen/generate.h"
#include "search/search.h"

namespace vintrel {

// Scores opening development and king shelter from White's point of view: a positive value favours
// White and a negative one favours Black. opening_score() adds up independent tests on fixed
// squares and writes no shared state. king_shelter() runs one routine per king and leaves both
// halves in wkingsaf and bkingsaf as well as returning their sum. Both read the board sq, the king
// squares and the castling flags of p[ply]. The shelter also reads attack_w_min and attack_b_min,
// so those tables must match the current position before it is called.
static bool at(int s, int code) { return sq[s] == code; }
static bool empty(int s) { return sq[s] == EMPTY; }
// Matches a pawn of either colour, for the rules where a pawn shuts a bishop's diagonal whoever
// owns it.
static bool any_pawn(int s) { return sq[s] == PAWN || sq[s] == -PAWN; }
// The men that make a knight in front of them pinned when an enemy bishop looks through it.
static bool w_heavy_or_king(int s) { return sq[s] == ROOK || sq[s] == QUEEN || sq[s] == KING; }
static bool b_heavy_or_king(int s) {
    return sq[s] == -ROOK || sq[s] == -QUEEN || sq[s] == -KING;
}
// Takes a piece-list entry, where 0 means there is no such man, so 0 is refused before its rank is
// read.
static bool rank_in(int s, int lo, int hi) { return s != 0 && rank_of(s) >= lo && rank_of(s) <= hi; }

// The rules are separate tests, so one man can score in several of them. Each black rule has a
// white mirror with the opposite sign, which makes the starting position come to 0. Changing one
// side's weight or squares without the other's breaks that balance.
int opening_score() {
    const int WP = PAWN, WN = KNIGHT, WB = BISHOP, WR = ROOK, WK = KING;
    const int BP = -PAWN, BN = -KNIGHT, BB = -BISHOP, BR = -ROOK, BK = -KING;
    const PositionRecord& rec = p[ply];

    // An early black queen; rule 19 is its white mirror.
    int Q = (pilibq[0] != 0 && (pilibq[0] == SQ_A5 || pilibq[0] > SQ_H5)) ? -32 : 0;

    // Black's development (rules 1..18).
    if (at(SQ_A6, BN) || at(SQ_H6, BN) || at(SQ_A5, BN) || at(SQ_H5, BN)) Q += 60;
    // Pawns on b7 and e6 leave the c8 bishop only d7 to develop through. The next rule is the same
    // for f8.
    if (at(SQ_E6, BP) && at(SQ_C8, BB) && at(SQ_B7, BP)) Q += 15;
    if (at(SQ_D6, BP) && at(SQ_F8, BB) && at(SQ_G7, BP)) Q += 15;
    if (!at(SQ_E7, BP)) Q -= 10;
    if (!at(SQ_D7, BP)) Q -= 10;
    if (!at(SQ_C7, BP)) Q -= 5;
    if (at(SQ_A7, BP)) Q -= 10;
    if (at(SQ_H7, BP)) Q -= 10;
    for (const int s : {SQ_G5, SQ_H5, SQ_B5, SQ_A5, SQ_F6, SQ_C6})
        if (at(s, BP)) Q += 18;
    if (at(SQ_D6, BP)) Q += 9;
    if (at(SQ_E6, BP)) Q += 9;
    if (at(SQ_F5, BP)) Q -= 18;
    if (at(SQ_G7, BB) && at(SQ_G6, BP)) Q -= 8;
    if (at(SQ_B7, BB) && at(SQ_B6, BP)) Q -= 5;
    // These four rules look only at the home square, so a man that has been captured counts as
    // developed just like one that has moved.
    if (!at(SQ_G8, BN)) Q -= 33;
    if (!at(SQ_B8, BN)) Q -= 23;
    if (!at(SQ_F8, BB)) Q -= 17;
    if (!at(SQ_C8, BB)) Q -= 14;
    // With g7 and e7 both occupied the bishop has no move at all. This adds to the d6 rule above:
    // pawns on d6 and g7 with e7 filled cost Black 15 + 30 = 45.
    if (at(SQ_F8, BB) && at(SQ_G7, BP) && !empty(SQ_E7)) Q += 30;
    if (at(SQ_C8, BB) && at(SQ_B7, BP) && !empty(SQ_D7)) Q += 20;
    if (at(SQ_E7, BP) && !empty(SQ_E6)) Q += 25;
    if (at(SQ_D7, BP) && !empty(SQ_D6)) Q += 25;
    if (at(SQ_C7, BP) && !empty(SQ_C6) && at(SQ_D5, BP) && at(SQ_D4, WP)) Q += 11;
    // The test against 0 is needed because an empty list entry would also be below SQ_A7. The
    // white mirror asks for a square above SQ_H2, which an empty entry fails by itself.
    if (pilibr[0] != 0 && pilibr[0] < SQ_A7) Q += 20;
    if (pilibr[1] != 0 && pilibr[1] < SQ_A7) Q += 20;
    if (at(SQ_H8, BK) && at(SQ_F7, BP) && (at(SQ_G7, BP) || at(SQ_G6, BP))) Q += 22;
    if (at(SQ_A8, BK) && at(SQ_C7, BP) && (at(SQ_B7, BP) || at(SQ_B6, BP))) Q += 22;
    // The king has stepped aside without castling and shuts its own rook in the corner.
    if ((at(SQ_F8, BK) || at(SQ_G8, BK)) && at(SQ_H8, BR)) Q += 32;

    // White's development (rules 19..34), the mirror of the black rules.
    if (piliwq[0] != 0 && piliwq[0] < SQ_B4) Q += 32;
    if (at(SQ_A3, WN) || at(SQ_H3, WN) || at(SQ_A4, WN) || at(SQ_H4, WN)) Q -= 60;
    if (at(SQ_E3, WP) && at(SQ_C1, WB) && at(SQ_B2, WP)) Q -= 15;
    if (at(SQ_D3, WP) && at(SQ_F1, WB) && at(SQ_G2, WP)) Q -= 15;
    if (!at(SQ_E2, WP)) Q += 10;
    if (!at(SQ_D2, WP)) Q += 10;
    if (!at(SQ_C2, WP)) Q += 5;
    if (at(SQ_A2, WP)) Q += 10;
    if (at(SQ_H2, WP)) Q += 10;
    for (const int s : {SQ_G4, SQ_H4, SQ_B4, SQ_A4, SQ_F3, SQ_C3})
        if (at(s, WP)) Q -= 18;
    if (at(SQ_D3, WP)) Q -= 9;
    if (at(SQ_E3, WP)) Q -= 9;
    if (at(SQ_F4, WP)) Q += 18;
    if (at(SQ_G2, WB) && at(SQ_G3, WP)) Q += 8;
    if (at(SQ_B2, WB) && at(SQ_B3, WP)) Q += 5;
    if (!at(SQ_G1, WN)) Q += 33;
    if (!at(SQ_B1, WN)) Q += 23;
    if (!at(SQ_F1, WB)) Q += 17;
    if (!at(SQ_C1, WB)) Q += 14;
    if (at(SQ_F1, WB) && at(SQ_G2, WP) && !empty(SQ_E2)) Q -= 30;
    if (at(SQ_C1, WB) && at(SQ_B2, WP) && !empty(SQ_D2)) Q -= 20;
    if (at(SQ_E2, WP) && !empty(SQ_E3)) Q -= 25;
    if (at(SQ_D2, WP) && !empty(SQ_D3)) Q -= 25;
    if (at(SQ_C2, WP) && !empty(SQ_C3) && at(SQ_D4, WP) && at(SQ_D5, BP)) Q -= 11;
    if (piliwr[0] > SQ_H2) Q -= 20;  // off the first two ranks
    if (piliwr[1] > SQ_H2) Q -= 20;
    if (at(SQ_H1, WK) && at(SQ_F2, WP) && (at(SQ_G2, WP) || at(SQ_G3, WP))) Q -= 22;
    if (at(SQ_A1, WK) && at(SQ_C2, WP) && (at(SQ_B2, WP) || at(SQ_B3, WP))) Q -= 22;
    if ((at(SQ_F1, WK) || at(SQ_G1, WK)) && at(SQ_H1, WR)) Q -= 32;

    // Centre pawns, knights at home, pawn centres (rules 35..40).
    if (!at(SQ_E7, BP) && !at(SQ_E6, BP)) Q -= 12;
    // Works together with the home-square and d6 rules above. A pawn going from d7 to d6 brings
    // Black 10 - 9 = 1 point there, while going to d5 brings 10 + 12 = 22.
    if (!at(SQ_D7, BP) && !at(SQ_D6, BP)) Q -= 12;
    if (!at(SQ_E2, WP) && !at(SQ_E3, WP)) Q += 12;
    if (!at(SQ_D2, WP) && !at(SQ_D3, WP)) Q += 12;
    if (rank_in(piliwn[1], 1, 3)) Q += 2;
    if (rank_in(piliwn[0], 1, 3)) Q += 2;
    if (rank_in(pilibn[1], 6, 8)) Q -= 2;
    if (rank_in(pilibn[0], 6, 8)) Q -= 2;
    // Pawns on d4 and e4 give 14, or 22 with c4 as well. Pawns on c4 and d4 without e4 give 8, so
    // the c4 bonus is counted once in either branch.
    if (at(SQ_E4, WP) && at(SQ_D4, WP)) {
        Q += 14;
        if (at(SQ_C4, WP)) Q += 8;
    } else if (!at(SQ_E4, WP) && at(SQ_D4, WP) && at(SQ_C4, WP)) {
        Q += 8;
    }
    if (at(SQ_E5, BP) && at(SQ_D5, BP)) {
        Q -= 14;
        if (at(SQ_C5, BP)) Q -= 8;
    } else if (!at(SQ_E5, BP) && at(SQ_D5, BP) && at(SQ_C5, BP)) {
        Q -= 8;
    }

    // Bishops against the pawn chains (rules 41..50).
    if (at(SQ_E6, BP) && (at(SQ_D7, BB) || at(SQ_C8, BB))) Q += 4;
    if (at(SQ_E3, WP) && (at(SQ_D2, WB) || at(SQ_C1, WB))) Q -= 4;
    if (any_pawn(SQ_D5) && (at(SQ_C4, WB) || at(SQ_B3, WB))) Q -= 2;
    if (any_pawn(SQ_E5) && (at(SQ_F4, WB) || at(SQ_G3, WB))) Q -= 2;
    if (any_pawn(SQ_D4) && (at(SQ_C5, BB) || at(SQ_B6, BB))) Q += 2;
    if (any_pawn(SQ_E4) && (at(SQ_F5, BB) || at(SQ_G6, BB))) Q += 2;
    // One test covers both blocking squares, so a bishop shut in by c6 and d5 together still costs
    // only 4.
    if (at(SQ_B7, BB) && (at(SQ_C6, BP) || any_pawn(SQ_D5))) Q += 4;
    if (at(SQ_G7, BB) && (at(SQ_F6, BP) || any_pawn(SQ_E5))) Q += 4;
    if (at(SQ_B2, WB) && (at(SQ_C3, WP) || any_pawn(SQ_D4))) Q -= 4;
    if (at(SQ_G2, WB) && (at(SQ_F3, WP) || any_pawn(SQ_E4))) Q -= 4;

    // Blocked knights and rooks, rim pawns before the king (rules 51..56).
    if (at(SQ_B1, WN) && at(SQ_C3, WP)) Q -= 4;
    if (at(SQ_G1, WN) && at(SQ_F3, WP)) Q -= 4;
    if (at(SQ_A1, WR) && !empty(SQ_B1) && (at(SQ_A2, WP) || at(SQ_A3, WP))) Q -= 4;
    if (at(SQ_H1, WR) && !empty(SQ_G1) && (at(SQ_H2, WP) || at(SQ_H3, WP))) Q -= 4;
    if (at(SQ_E1, WK) && at(SQ_H4, WP)) Q -= 4;
    if (at(SQ_E1, WK) && at(SQ_A4, WP)) Q -= 4;
    if (at(SQ_B8, BN) && at(SQ_C6, BP)) Q += 4;
    if (at(SQ_G8, BN) && at(SQ_F6, BP)) Q += 4;
    if (at(SQ_A8, BR) && !empty(SQ_B8) && (at(SQ_A7, BP) || at(SQ_A6, BP))) Q += 4;
    if (at(SQ_H8, BR) && !empty(SQ_G8) && (at(SQ_H7, BP) || at(SQ_H6, BP))) Q += 4;
    if (at(SQ_E8, BK) && at(SQ_H5, BP)) Q += 4;
    if (at(SQ_E8, BK) && at(SQ_A5, BP)) Q += 4;

    // Bishop pins and diagonals (rules 57..64).
    if (at(SQ_B5, WB) && at(SQ_B7, BP) && at(SQ_C7, BP) && at(SQ_D7, BP))
        Q -= at(SQ_C6, BN) ? 2 : 4;
    // A knight on c3 halves the bonus because it blocks c2-c3, the push that would hit the bishop.
    if (at(SQ_B4, BB) && at(SQ_B2, WP) && at(SQ_C2, WP) && at(SQ_D2, WP))
        Q += at(SQ_C3, WN) ? 2 : 4;
    if ((at(SQ_C4, WB) || at(SQ_B3, WB) || at(SQ_A2, WB)) && !at(SQ_E6, BP) &&
        file_of(sqbk) >= 5 && !any_pawn(SQ_D5) && !any_pawn(SQ_C4))
        Q += 12;
    if ((at(SQ_C5, BB) || at(SQ_B6, BB) || at(SQ_A7, BB)) && !at(SQ_E3, WP) &&
        file_of(sqwk) >= 5 && !any_pawn(SQ_D4) && !any_pawn(SQ_C5))
        Q -= 12;
    // The man on d8 is on the bishop's line only when e7 is empty. With a minor piece or a pawn on
    // e7 there is no pin to score.
    if ((at(SQ_G5, WB) || at(SQ_H4, WB)) && at(SQ_F6, BN) &&
        (b_heavy_or_king(SQ_E7) || (empty(SQ_E7) && b_heavy_or_king(SQ_D8))))
        Q += 12;
    if ((at(SQ_G4, BB) || at(SQ_H5, BB)) && at(SQ_F3, WN) &&
        (w_heavy_or_king(SQ_E2) || (empty(SQ_E2) && w_heavy_or_king(SQ_D1))))
        Q -= 12;
    if ((at(SQ_B5, WB) || at(SQ_A4, WB)) && at(SQ_C6, BN) &&
        (b_heavy_or_king(SQ_D7) || (empty(SQ_D7) && b_heavy_or_king(SQ_E8))))
        Q += 12;
    if ((at(SQ_B4, BB) || at(SQ_A5, BB)) && at(SQ_C3, WN) &&
        (w_heavy_or_king(SQ_D2) || (empty(SQ_D2) && w_heavy_or_king(SQ_E1))))
        Q -= 12;

    // Castling rights with the king-side pawns moved (rules 65..68).
    if (rec.castle_w_short == 1 && !at(SQ_F2, WP)) {
        // An f-pawn that has moved costs less when it belongs to a chain, f3 with e4 or f4 with e3
        // or e5, and h2 still stands.
        const bool solid = at(SQ_H2, WP) && ((at(SQ_F3, WP) && at(SQ_E4, WP)) ||
                                              (at(SQ_F4, WP) && (at(SQ_E3, WP) || at(SQ_E5, WP))));
        Q -= solid ? 6 : 16;
    }
    if (rec.castle_b_short == 1 && !at(SQ_F7, BP)) {
        const bool solid = at(SQ_H7, BP) && ((at(SQ_F6, BP) && at(SQ_E5, BP)) ||
                                              (at(SQ_F5, BP) && (at(SQ_E6, BP) || at(SQ_E4, BP))));
        Q += solid ? 6 : 16;
    }
    // Adds to the f-pawn rule: with both pawns gone the cost reaches 16 + 24 = 40. A usable long
    // side, meaning the right itself plus b- and c-pawns on their first two ranks, halves this
    // part to 12.
    if (rec.castle_w_short == 1 && !at(SQ_G2, WP) && !at(SQ_G3, WP)) {
        const bool long_ok = rec.castle_w_long == 1 && (at(SQ_B2, WP) || at(SQ_B3, WP)) &&
                             (at(SQ_C2, WP) || at(SQ_C3, WP));
        Q -= long_ok ? 12 : 24;
    }
    if (rec.castle_b_short == 1 && !at(SQ_G7, BP) && !at(SQ_G6, BP)) {
        const bool long_ok = rec.castle_b_long == 1 && (at(SQ_B7, BP) || at(SQ_B6, BP)) &&
                             (at(SQ_C7, BP) || at(SQ_C6, BP));
        Q += long_ok ? 12 : 24;
    }
    return Q;
}

// --- king shelter -------------------------------------------------------------------------------

static bool white_at(int s) { return is_white_man(sq[s]); }
static bool black_at(int s) { return is_black_man(sq[s]); }

// Higher is safer for White. A king on g1 with a rook on f1 and pawns on f2, g2 and h2 gets 34 for
// the front squares, 8 for f1 and f2, 8 for its square and 30 for the pawn cover, 80 in all, less
// 3 if Black attacks the empty h1. Squares beyond the edge hold neither a man nor EMPTY, so they
// add nothing.
static int w_shelter() {
    const int k = sqwk, f = file_of(k);
    const PositionRecord& rec = p[ply];
    int u = 0;
    // This must come before the steps below, which would otherwise index the board at k - 1 = -1.
    if (k == 0) return u;  // no king on the board (a test position)
    // Step 1. The three squares in front.
    if (white_at(k + 11)) u += 8;
    // A black pawn directly in front counts as cover too, since it closes the file.
    if (white_at(k + 10) || at(k + 10, -PAWN)) u += 18;
    if (white_at(k + 9)) u += 8;
    // Step 2. Pawns beside the king.
    if (at(k + 1, PAWN)) u += 8;
    if (at(k - 1, PAWN)) u += 8;
    // Step 3. The neighbour toward the centre; its front square only from the first two ranks.
    const int c = f > 4 ? k - 1 : k + 1;
    if (white_at(c)) u += 4;
    // This square was already counted in step 1, so a white man there is worth 8 + 4 = 12.
    if (rank_of(k) <= 2 && white_at(c + 10)) u += 4;
    // Step 4. The king's square and the castling still to come.
    if (k == SQ_B1 || k == SQ_G1) {
        u += 8;
    } else if (k == SQ_C1) {
        u += 6;
    } else if (k == SQ_E1) {
        // Each right is scored by itself, so both rights with clear paths give 18 + 14 = 32. Once
        // neither is left, a king on e1 loses 10.
        if (rec.castle_w_short == 1) u += (empty(SQ_F1) && empty(SQ_G1)) ? 18 : 8;
        if (rec.castle_w_long == 1) u += (empty(SQ_D1) && empty(SQ_C1) && empty(SQ_B1)) ? 14 : 6;
        if (rec.castle_w_short != 1 && rec.castle_w_long != 1) u -= 10;
    }
    // Step 5. Pawn cover on the king's wing.
    if (rank_of(k) <= 2) {
        // A king on the d- or e-file gets no wing cover. Doubled pawns on the second and third
        // ranks count once for their file.
        if (f < 4)
            for (const int s : {SQ_A2, SQ_B2, SQ_C2})
                if (at(s, PAWN) || at(s + 10, PAWN)) u += 10;
        if (f > 5)
            for (const int s : {SQ_H2, SQ_G2, SQ_F2})
                if (at(s, PAWN) || at(s + 10, PAWN)) u += 10;
    }
    // Step 6. Empty squares around the king that Black attacks.
    for (const int s : {k - 1, k + 1, k + 11, k + 10, k + 9})
        if (empty(s) && attack_b_min[s] > NO_BLACK_ATTACK) u -= 3;
    return u;
}

// Signs are reversed against w_shelter(): the better Black's cover, the lower the result.
static int b_shelter() {
    const int k = sqbk, f = file_of(k);
    const PositionRecord& rec = p[ply];
    int u = 0;
    if (k == 0) return u;  // no king on the board (a test position)
    // Step 1. The three squares in front.
    if (black_at(k - 11)) u -= 8;
    if (black_at(k - 10) || at(k - 10, PAWN)) u -= 18;
    if (black_at(k - 9)) u -= 8;
    // Step 2. Pawns beside the king.
    if (at(k + 1, -PAWN)) u -= 8;
    if (at(k - 1, -PAWN)) u -= 8;
    // Step 3. The neighbour toward the centre. Asymmetric on purpose: its front square counts
    // on any rank, the white rule only on the first two ranks.
    const int c = f > 4 ? k - 1 : k + 1;
    if (black_at(c)) u -= 4;
    // For a king on g6 with its own pawn on f5, step 1 gives -8 and this line -4. A white king on
    // g3 with a pawn on f4 gets only the 8.
    if (black_at(c - 10)) u -= 4;
    // Step 4. The king's square and the castling still to come.
    if (k == SQ_B8 || k == SQ_G8) {
        u -= 8;
    } else if (k == SQ_C8) {
        u -= 6;
    } else if (k == SQ_E8) {
        if (rec.castle_b_short == 1) u -= (empty(SQ_F8) && empty(SQ_G8)) ? 18 : 8;
        if (rec.castle_b_long == 1) u -= (empty(SQ_D8) && empty(SQ_C8) && empty(SQ_B8)) ? 14 : 6;
        if (rec.castle_b_short != 1 && rec.castle_b_long != 1) u += 10;
    }
    // Step 5. Pawn cover on the king's wing.
    if (rank_of(k) >= 7) {
        if (f < 4)
            for (const int s : {SQ_A7, SQ_B7, SQ_C7})
                if (at(s, -PAWN) || at(s - 10, -PAWN)) u -= 10;
        if (f > 5)
            for (const int s : {SQ_H7, SQ_G7, SQ_F7})
                if (at(s, -PAWN) || at(s - 10, -PAWN)) u -= 10;
    }
    // Step 6. Empty squares around the king that White attacks.
    for (const int s : {k - 1, k + 1, k - 11, k - 10, k - 9})
        if (empty(s) && attack_w_min[s] < NO_WHITE_ATTACK) u += 3;
    return u;
}

// bkingsaf keeps Black's sign: shelters of 80 and -62 return 18 and leave bkingsaf at -62. Both
// globals are overwritten on every call, so they describe the last position scored.
int king_shelter() {
    wkingsaf = w_shelter();
    const int F = wkingsaf + b_shelter();
    bkingsaf = F - wkingsaf;
    return F;
}

}  // namespace vintrel
