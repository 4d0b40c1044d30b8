// Pawn structure: one white and one black routine per pawn, summed by pawn_structure().
#include "eval/terms.h"
#include "movegen/generate.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
const SquareTable wbauercentrum = by_ranks({
    { 8, 12, 16, 20, 20, 16, 12,  8},
    { 8, 12, 16, 20, 20, 16, 12,  8},
    { 8, 12, 16, 23, 23, 16, 12,  8},
    { 6, 10, 16, 27, 27, 13,  8,  4},
    { 2,  4, 10, 22, 22,  4,  2, -2},
    {-3, -2, -2,  0,  0, -4, -2, -3},
    {-6, -6, -6, -6, -6, -6, -6, -6},
    { 0,  0,  0,  0,  0,  0,  0,  0}});
const SquareTable sbauercentrum = rank_mirrored(wbauercentrum);

const SquareTable wblockedpawn = by_ranks({
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 0,  0,  0,  0,  0,  0,  0,  0},
    { 8, 12, 16, 20, 20, 16, 12,  8},
    {12, 16, 20, 24, 24, 20, 16, 12},
    { 0,  0,  0,  0,  0,  0,  0,  0}});
const SquareTable bblockedpawn = rank_mirrored(wblockedpawn);
// clang-format on

// Pawn cover of a board square; squares off the board are never covered.
static bool on_board(int x) {
    constexpr unsigned SPAN = LAST_SQUARE - FIRST_SQUARE;
    return static_cast<unsigned>(x - FIRST_SQUARE) <= SPAN;
}
// Both tests are taken without a branch: the attack tables reach two ranks beyond the pawns.
static bool w_pawn_covers(int x) { return on_board(x) & (attack_w_min[x] == PAWN); }
static bool b_pawn_covers(int x) { return on_board(x) & (attack_b_min[x] == -PAWN); }

// The isolated and doubled terms by the pawns n on the file, divisions done once: isolated
// -20/n, and when doubled also -3 - 15/n; doubled alone -15/n. Both truncate toward zero.
struct FilePawnTerms {
    int isolated[MAX_MEN_OF_KIND + 1];
    int doubled[MAX_MEN_OF_KIND + 1];
};
static constexpr FilePawnTerms file_pawn_terms() {
    FilePawnTerms t{};
    for (int n = 1; n <= MAX_MEN_OF_KIND; ++n) {
        t.isolated[n] = -20 / n + (n > 1 ? -3 + -15 / n : 0);
        t.doubled[n] = n > 1 ? -15 / n : 0;
    }
    return t;
}
static constexpr FilePawnTerms FILE_PAWN_TERMS = file_pawn_terms();

// How the man on the square ahead blocks a pawn of side S (1 White, -1 Black) on its home
// ranks: 0 not (empty), 1 a pawn of the other side, 2 an own piece (knight to king), 3
// anything else (an own pawn, a piece of the other side, the border).
inline constexpr int BLOCKER_KINDS = 4, BLOCKER_CODES = 2 * KING + 1;
static constexpr int blocker_kind(int code, int S) {
    const int own = S * code;  // the code as the pawn's side sees it
    if (code == EMPTY) return 0;
    if (own == -PAWN) return 1;
    if (own >= KNIGHT && own <= KING) return 2;
    return 3;
}
// blocker_kind by code + 7, read instead of a chain of tests whose outcome changes from pawn
// to pawn.
struct BlockerKinds {
    signed char by_code[BLOCKER_CODES];
};
static constexpr BlockerKinds blocker_kinds(int S) {
    BlockerKinds k{};
    for (int code = -KING; code <= KING; ++code)
        k.by_code[code + KING] = static_cast<signed char>(blocker_kind(code, S));
    return k;
}
static constexpr BlockerKinds W_BLOCKER = blocker_kinds(WHITE), B_BLOCKER = blocker_kinds(BLACK);
// The rule as the pawn routines' step 1 words it, spot by spot.
static_assert(W_BLOCKER.by_code[EMPTY + KING] == 0 && W_BLOCKER.by_code[-PAWN + KING] == 1 &&
                  W_BLOCKER.by_code[KNIGHT + KING] == 2 && W_BLOCKER.by_code[KING + KING] == 2 &&
                  W_BLOCKER.by_code[PAWN + KING] == 3 && W_BLOCKER.by_code[-QUEEN + KING] == 3 &&
                  W_BLOCKER.by_code[BORDER + KING] == 3,
              "white blockers: empty, black pawn, white piece, anything else");
static_assert(B_BLOCKER.by_code[EMPTY + KING] == 0 && B_BLOCKER.by_code[PAWN + KING] == 1 &&
                  B_BLOCKER.by_code[-KNIGHT + KING] == 2 && B_BLOCKER.by_code[-KING + KING] == 2 &&
                  B_BLOCKER.by_code[-PAWN + KING] == 3 && B_BLOCKER.by_code[ROOK + KING] == 3 &&
                  B_BLOCKER.by_code[BORDER + KING] == 3,
              "black blockers: the mirror");
static constexpr bool blockers_mirror() {
    for (int code = -KING; code <= KING; ++code) {
        const int mirrored = code == EMPTY || code == BORDER || code == 0 ? code : -code;
        if (W_BLOCKER.by_code[code + KING] != B_BLOCKER.by_code[mirrored + KING]) return false;
    }
    return true;
}
static_assert(blockers_mirror(), "a code blocks a black pawn as its mirror blocks a white one");
// The blocked term of each kind in sixteenths of W x m: 0, 1/4, 1/8, 3/16. One product and one
// division instead of three: 4x / 16 and 2x / 16 truncate exactly as x / 4 and x / 8 do.
static constexpr int BLOCKED_SIXTEENTHS[BLOCKER_KINDS] = {0, 4, 2, 3};
static bool no_pieces_on_board() {
    return pili_count(piliwn) + pili_count(piliwb) + pili_count(piliwr) + pili_count(piliwq) +
               pili_count(pilibn) + pili_count(pilibb) + pili_count(pilibr) +
               pili_count(pilibq) ==
           0;
}

int wbauerbewertung(int s, int r, int f) {
    const int m = materiel_10_0, E = 10 - m;
    int t = 0;

    // Step 1. A pawn still on rank 2 or 3 with its way blocked (the table is 0 elsewhere).
    t -= wblockedpawn[s] * m * BLOCKED_SIXTEENTHS[W_BLOCKER.by_code[sq[s + 10] + KING]] / 16;
    // Step 2. Storm against a king castled on the other wing.
    const int wkf = file_of(sqwk), bkf = file_of(sqbk);
    const bool storm = ((f <= 3) & (bkf <= 3) & (wkf >= 6)) | ((f >= 6) & (bkf >= 6) & (wkf <= 3));
    if (storm) t += (r - 3) * 16 * m / 10;
    // Step 3. Centre.
    t += m * wbauercentrum[s] / 3;
    // Step 4. A fifth-rank pawn without both pawns behind it, while pieces remain.
    if (r == 5 && m > 3 && !(sq[s - 9] == PAWN && sq[s - 11] == PAWN)) t += 15 - 5 * m;
    // Step 5. Defended and attacked.
    const bool defended = attack_w_min[s] < NO_WHITE_ATTACK;
    const int attacked = attack_b_min[s] > NO_BLACK_ATTACK;
    t -= defended ? attacked * r : (1 + attacked) * (3 + r);
    // Step 6. Attacked by a black pawn (on rank 5 only when the push is attacked too).
    if (r < 6 && attack_b_min[s] == -PAWN && (r != 5 || attack_b_min[s + 10] == -PAWN)) {
        const int k = attack_w_min[s] == PAWN ? 10 : 20;
        if (sq[s + 9] == PAWN || sq[s + 11] == PAWN)
            t -= k + r;
        else
            t -= k * r / 5;
    }
    // Step 7. Isolated and doubled.
    const int n = wbauern[f];
    const bool isolated = (wbauern[f - 1] == 0) & (wbauern[f + 1] == 0);
    pawnstatus[s] = isolated ? PAWN_ISOLATED : PAWN_NORMAL;
    t += isolated ? FILE_PAWN_TERMS.isolated[n] : FILE_PAWN_TERMS.doubled[n];
    // Step 8. Backward.
    int u = t;
    if (!w_pawn_covers(s) && !w_pawn_covers(s + 10) && !w_pawn_covers(s - 10) &&
        (s > SQ_H2 || !w_pawn_covers(s + 20))) {
        pawnstatus[s] = PAWN_BACKWARD;
        u = t - 10;
        if (b_pawn_covers(s + 10) || (b_pawn_covers(s + 20) && !w_pawn_covers(s + 20))) {
            if (sbauern[f] > 0) return t - 25;
            u = t - 35;
        }
    }
    // Step 9. A black pawn on the file: not passed.
    if (sbauern[f] > 0) return u;
    // Step 10. Passed unless a black pawn covers a square of its way up to rank 6.
    if (s < SQ_A7) {
        for (int x = s; x < SQ_A7; x += 10)
            if (b_pawn_covers(x)) return u;
    }
    // Step 11. Passed pawn.
    pawnstatus[s] = PAWN_PASSED;
    if (f > frei1) frei1 = f;
    if (f < frei2) frei2 = f;
    u += first_pp_value;
    // Step 12. Rule of the square in a pure pawn ending.
    if (no_pieces_on_board()) {
        const int q = SQ_A8 - 1 + f;
        const int dp = 8 - r, dk = king_distance(sqbk, q);
        if (dp < dk - (wh_bl == BLACK ? 1 : 0)) u += 200 + 80 * r;
    }
    // Step 13. Later passed pawns of the side count a third each.
    first_pp_value /= 3;
    // Step 14. Rank, growing toward the endgame.
    u += r * 45 * E / 10;
    // Step 15. By rank: the way ahead free and covered.
    if (r == 5) {
        u += 80;
    } else if (r == 6) {
        if (sq[s + 10] == EMPTY && attack_b_min[s + 10] == NO_BLACK_ATTACK)
            u += (sq[s + 20] == EMPTY && attack_b_min[s + 20] == NO_BLACK_ATTACK) ? 176 : 148;
        else
            u += 120;
        if (attack_w_min[s + 10] < NO_WHITE_ATTACK)
            u += attack_w_min[s + 20] < NO_WHITE_ATTACK ? 40 : 20;
    } else if (r == 7) {
        u += (sq[s + 10] == EMPTY && attack_b_min[s + 10] == NO_BLACK_ATTACK) ? 210 : 120;
        if (attack_w_min[s + 10] < NO_WHITE_ATTACK) u += 50;
    }
    // Step 16. An own bishop diagonally ahead of it.
    if (s > SQ_H3 && (sq[s + 9] == BISHOP || sq[s + 11] == BISHOP)) u += 30;
    // Step 17. Pawn support.
    if (w_pawn_covers(s) || w_pawn_covers(s + 10)) u += r * 5 * E / 10;
    // Step 18. King distances in the endgame (each product divided on its own).
    if (m < 6) {
        const int D = E * r;
        u -= abs_int(f - file_of(sqwk)) * D / 10;
        u -= abs_int(r + 1 - rank_of(sqwk)) * D / 10;
        u += abs_int(f - file_of(sqbk)) * D / 10;
        u += abs_int(r + 2 - rank_of(sqbk)) * D / 10;
    }
    // Step 19. Blockaded by a black man.
    if (is_black_man(sq[s + 10]) && !w_pawn_covers(s + 10)) u -= E * r * 20 / 10;
    return u;
}

int sbauerbewertung(int s, int r_white, int f) {
    const int m = materiel_10_0, E = 10 - m;
    const int r = 9 - r_white;  // ranks counted from Black's side
    int t = 0;

    // Step 1. A pawn still on rank 7 or 6 with its way blocked (the table is 0 elsewhere).
    t += bblockedpawn[s] * m * BLOCKED_SIXTEENTHS[B_BLOCKER.by_code[sq[s - 10] + KING]] / 16;
    // Step 2. Storm against a king castled on the other wing.
    const int wkf = file_of(sqwk), bkf = file_of(sqbk);
    const bool storm = ((f <= 3) & (wkf <= 3) & (bkf >= 6)) | ((f >= 6) & (wkf >= 6) & (bkf <= 3));
    if (storm) t -= (r - 3) * 16 * m / 10;
    // Step 3. Centre.
    t -= m * sbauercentrum[s] / 3;
    // Step 4. A fifth-rank pawn without both pawns behind it, while pieces remain.
    if (r == 5 && m > 3 && !(sq[s + 9] == -PAWN && sq[s + 11] == -PAWN)) t -= 15 - 5 * m;
    // Step 5. Defended and attacked.
    const bool defended = attack_b_min[s] > NO_BLACK_ATTACK;
    const int attacked = attack_w_min[s] < NO_WHITE_ATTACK;
    t += defended ? attacked * r : (1 + attacked) * (3 + r);
    // Step 6. Attacked by a white pawn (on rank 5 only when the push is attacked too).
    if (r < 6 && attack_w_min[s] == PAWN && (r != 5 || attack_w_min[s - 10] == PAWN)) {
        const int k = attack_b_min[s] == -PAWN ? 10 : 20;
        if (sq[s - 9] == -PAWN || sq[s - 11] == -PAWN)
            t += k + r;
        else
            t += k * r / 5;
    }
    // Step 7. Isolated and doubled.
    const int n = sbauern[f];
    const bool isolated = (sbauern[f - 1] == 0) & (sbauern[f + 1] == 0);
    pawnstatus[s] = isolated ? PAWN_ISOLATED : PAWN_NORMAL;
    t -= isolated ? FILE_PAWN_TERMS.isolated[n] : FILE_PAWN_TERMS.doubled[n];
    // Step 8. Backward.
    int u = t;
    if (!b_pawn_covers(s) && !b_pawn_covers(s - 10) && !b_pawn_covers(s + 10) &&
        (s < SQ_A7 || !b_pawn_covers(s - 20))) {
        pawnstatus[s] = PAWN_BACKWARD;
        u = t + 10;
        if (w_pawn_covers(s - 10) || (w_pawn_covers(s - 20) && !b_pawn_covers(s - 20))) {
            if (wbauern[f] > 0) return t + 25;
            u = t + 35;
        }
    }
    // Step 9. A white pawn on the file: not passed.
    if (wbauern[f] > 0) return u;
    // Step 10. Passed unless a white pawn covers a square of its way down to rank 3.
    if (s >= SQ_A3) {
        for (int x = s; x >= SQ_A3; x -= 10)
            if (w_pawn_covers(x)) return u;
    }
    // Step 11. Passed pawn.
    pawnstatus[s] = PAWN_PASSED;
    if (f > frei1) frei1 = f;
    if (f < frei2) frei2 = f;
    u -= first_pp_value;
    // Step 12. Rule of the square in a pure pawn ending.
    if (no_pieces_on_board()) {
        const int q = SQ_A1 - 1 + f;
        const int dp = 8 - r, dk = king_distance(sqwk, q);
        if (dp < dk - (wh_bl == WHITE ? 1 : 0)) u -= 200 + 80 * r;
    }
    // Step 13. Later passed pawns of the side count a third each.
    first_pp_value /= 3;
    // Step 14. Rank, growing toward the endgame.
    u -= r * 45 * E / 10;
    // Step 15. By rank: the way ahead free and covered.
    if (r == 5) {
        u -= 80;
    } else if (r == 6) {
        if (sq[s - 10] == EMPTY && attack_w_min[s - 10] == NO_WHITE_ATTACK)
            u -= (sq[s - 20] == EMPTY && attack_w_min[s - 20] == NO_WHITE_ATTACK) ? 176 : 148;
        else
            u -= 120;
        if (attack_b_min[s - 10] > NO_BLACK_ATTACK)
            u -= attack_b_min[s - 20] > NO_BLACK_ATTACK ? 40 : 20;
    } else if (r == 7) {
        u -= (sq[s - 10] == EMPTY && attack_w_min[s - 10] == NO_WHITE_ATTACK) ? 210 : 120;
        if (attack_b_min[s - 10] > NO_BLACK_ATTACK) u -= 50;
    }
    // Step 16. An own bishop diagonally ahead of it.
    if (s < SQ_A6 && (sq[s - 9] == -BISHOP || sq[s - 11] == -BISHOP)) u -= 30;
    // Step 17. Pawn support.
    if (b_pawn_covers(s) || b_pawn_covers(s - 10)) u -= r * 5 * E / 10;
    // Step 18. King distances in the endgame (each product divided on its own).
    if (m < 6) {
        const int D = E * r;
        u += abs_int(f - file_of(sqbk)) * D / 10;
        u += abs_int(r_white - 1 - rank_of(sqbk)) * D / 10;
        u -= abs_int(f - file_of(sqwk)) * D / 10;
        u -= abs_int(r_white - 2 - rank_of(sqwk)) * D / 10;
    }
    // Step 19. Blockaded by a white man.
    if (is_white_man(sq[s - 10]) && !b_pawn_covers(s - 10)) u += E * r * 20 / 10;
    return u;
}

// The pawns of one side, then the bonus for passed pawns far apart (subtracted for Black).
static int w_pawn_sum() {
    first_pp_value = pili_count(piliwq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int s = 0;
    for (int i = 0; i < PILI_SQUARES && piliwp[i] != 0; ++i)
        s += wbauerbewertung(piliwp[i], rank_of(piliwp[i]), file_of(piliwp[i]));
    if (frei1 > 0) {
        const int d = abs_int(frei1 - frei2);
        if (d > 1) {
            s += (d + 1) * 45;
            if (no_pieces_on_board()) s += d == 2 ? 300 : 800;
        }
    }
    return s;
}

static int b_pawn_sum() {
    first_pp_value = pili_count(pilibq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int s = 0;
    for (int i = 0; i < PILI_SQUARES && pilibp[i] != 0; ++i)
        s += sbauerbewertung(pilibp[i], rank_of(pilibp[i]), file_of(pilibp[i]));
    if (frei1 > 0) {
        const int d = abs_int(frei1 - frei2);
        if (d > 1) {
            s -= (d + 1) * 45;
            if (no_pieces_on_board()) s -= d == 2 ? 300 : 800;
        }
    }
    return s;
}

int pawn_structure() {
    for (int f = 0; f < FILE_SLOTS; ++f) wbauern[f] = sbauern[f] = 0;
    for (int i = 0; i < PILI_SQUARES && piliwp[i] != 0; ++i) ++wbauern[file_of(piliwp[i])];
    for (int i = 0; i < PILI_SQUARES && pilibp[i] != 0; ++i) ++sbauern[file_of(pilibp[i])];
    const int white = w_pawn_sum();
    const int black = b_pawn_sum();
    return white + black;
}

}  // namespace vintrel
