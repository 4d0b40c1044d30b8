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

// Steps 1 to 7 of a white pawn, the terms every pawn gets; sets the status I or N.
static int w_pawn_head(int s, int r, int f) {
    const int m = materiel_10_0;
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
    return t;
}

// Steps 10 to 19 of a white pawn without a black pawn on its file, from the sum u.
static int w_passed_tail(int s, int r, int f, int u) {
    const int m = materiel_10_0, E = 10 - m;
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

// Steps 8 and 9 of a white pawn, from the head's sum t, then the passed pawn's steps.
static int w_pawn_tail(int s, int r, int f, int t) {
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
    return w_passed_tail(s, r, f, u);
}

// Steps 1 to 7 of a black pawn; sets the status I or N.
static int b_pawn_head(int s, int r_white, int f) {
    const int m = materiel_10_0;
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
    return t;
}

// Steps 10 to 19 of a black pawn without a white pawn on its file, from the sum u.
static int b_passed_tail(int s, int r_white, int f, int u) {
    const int m = materiel_10_0, E = 10 - m;
    const int r = 9 - r_white;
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

// Steps 8 and 9 of a black pawn, from the head's sum t, then the passed pawn's steps.
static int b_pawn_tail(int s, int r_white, int f, int t) {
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
    return b_passed_tail(s, r_white, f, u);
}

int wbauerbewertung(int s, int r, int f) { return w_pawn_tail(s, r, f, w_pawn_head(s, r, f)); }
int sbauerbewertung(int s, int r, int f) { return b_pawn_tail(s, r, f, b_pawn_head(s, r, f)); }

#if VINTREL_VECTOR_CELLS
// --- the common steps of all pawns of a side at once --------------------------------------
// Steps 1 to 9 are sums of table reads and flags for every pawn: one lane a pawn, the same
// rules as the routines above, read through the side S (the own side's codes have its sign).
// Only the pawns with no pawn of the other side on their file go on to the passed pawn's steps.

inline constexpr int PAWN_LANES = 16;  // lanes of 32 bits: more than the men of a kind

// A square table as bytes, for the lookup (every value here fits a byte).
struct CellBytes {
    signed char v[BOARD_CELLS];
};
static CellBytes cell_bytes(const SquareTable& t) {
    CellBytes b{};
    for (int x = FIRST_SQUARE; x <= LAST_SQUARE; ++x) b.v[x] = static_cast<signed char>(t[x]);
    return b;
}
static const CellBytes W_BLOCKED_BYTES = cell_bytes(wblockedpawn),
                       B_BLOCKED_BYTES = cell_bytes(bblockedpawn),
                       W_CENTRE_BYTES = cell_bytes(wbauercentrum),
                       B_CENTRE_BYTES = cell_bytes(sbauercentrum);
// The blocked term's sixteenths by the code ahead + KING, a vector of bytes.
struct SixteenthsByCode {
    alignas(64) signed char v[64];
};
static constexpr SixteenthsByCode sixteenths_by_code(const BlockerKinds& k) {
    SixteenthsByCode b{};
    for (int i = 0; i < BLOCKER_CODES; ++i)
        b.v[i] = static_cast<signed char>(BLOCKED_SIXTEENTHS[k.by_code[i]]);
    return b;
}
static constexpr SixteenthsByCode W_SIXTEENTHS = sixteenths_by_code(W_BLOCKER),
                                  B_SIXTEENTHS = sixteenths_by_code(B_BLOCKER);

// The first 16 byte lanes widened to 32 bits.
static inline __m512i low_lanes_widened(__m512i bytes) {
    return _mm512_cvtepi8_epi32(_mm512_castsi512_si128(bytes));
}

// a / b truncated toward zero, as the integer division does: the quotient of numbers this
// small, rounded once, never crosses an integer it does not reach.
static inline __m512i divided(__m512i a, int b) {
    const __m512 q = _mm512_div_ps(_mm512_cvtepi32_ps(a), _mm512_set1_ps(static_cast<float>(b)));
    return _mm512_cvttps_epi32(q);
}

// What the vector steps found for each pawn, one bit a pawn of the list.
struct PawnFlags {
    uint32_t isolated, backward;
    uint32_t settled;  // a pawn of the other side on the file: the value is final
};

// Steps 1 to 9 of the n pawns of the list: the values into t (before the passed pawn's steps
// for pawns not settled), their status flags into flags.
template <bool WHITE_SIDE>
static void pawn_terms_at_once(const signed char* list, int n, int* t, PawnFlags& flags) {
    constexpr int S = WHITE_SIDE ? 1 : -1, F = 10 * S;  // F: one square forward
    const uint64_t pawns = (1ull << n) - 1;
    // The other lanes read cell 0 and its neighbours, all inside the tables.
    const __m512i squares = _mm512_maskz_loadu_epi8(pawns, list);
    const auto cell = [&](const signed char* table, int offset) {
        const __m512i at = _mm512_add_epi8(squares, _mm512_set1_epi8(static_cast<char>(offset)));
        return low_lanes_widened(cells_at(table, at));
    };
    const auto all = [](int x) { return _mm512_set1_epi32(x); };
    const auto eq = [](__m512i a, int x) {
        return _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(x));
    };
    const auto lt = [](__m512i a, int x) {
        return _mm512_cmplt_epi32_mask(a, _mm512_set1_epi32(x));
    };
    const auto gt = [](__m512i a, int x) {
        return _mm512_cmpgt_epi32_mask(a, _mm512_set1_epi32(x));
    };
    const signed char* own_attack = WHITE_SIDE ? attack_w_min : attack_b_min;
    const signed char* enemy_attack = WHITE_SIDE ? attack_b_min : attack_w_min;
    const int m = materiel_10_0;
    const __m512i M = all(m), zero = _mm512_setzero_si512();

    const __m512i rank = cell(tabrow, 0), file = cell(tablin, 0);
    const __m512i r = WHITE_SIDE ? rank : _mm512_sub_epi32(all(9), rank);
    __m512i sum = zero;  // the head as White sees it before the sign: sum * S is added
    const auto add = [&](__mmask16 where, __m512i v) {
        sum = _mm512_mask_add_epi32(sum, where, sum, v);
    };
    const auto sub = [&](__mmask16 where, __m512i v) {
        sum = _mm512_mask_sub_epi32(sum, where, sum, v);
    };
    constexpr __mmask16 EVERY = 0xFFFF;

    // Step 1. Blocked on the home ranks.
    const __m512i ahead = _mm512_add_epi8(
        cells_at(sq, _mm512_add_epi8(squares, _mm512_set1_epi8(F))), _mm512_set1_epi8(KING));
    const __m512i sixteenths = low_lanes_widened(_mm512_permutexvar_epi8(
        ahead, _mm512_load_si512((WHITE_SIDE ? W_SIXTEENTHS : B_SIXTEENTHS).v)));
    const __m512i blocked = cell((WHITE_SIDE ? W_BLOCKED_BYTES : B_BLOCKED_BYTES).v, 0);
    sub(EVERY, divided(_mm512_mullo_epi32(_mm512_mullo_epi32(blocked, M), sixteenths), 16));
    // Step 2. Storm against a king castled on the other wing.
    const int own_king = file_of(WHITE_SIDE ? sqwk : sqbk);
    const int enemy_king = file_of(WHITE_SIDE ? sqbk : sqwk);
    const bool queen_wing = enemy_king <= 3 && own_king >= 6;
    const bool king_wing = enemy_king >= 6 && own_king <= 3;
    const __mmask16 storm = (queen_wing ? lt(file, 4) : 0) | (king_wing ? gt(file, 5) : 0);
    add(storm, divided(_mm512_mullo_epi32(_mm512_sub_epi32(r, all(3)), all(16 * m)), 10));
    // Step 3. Centre.
    add(EVERY,
        divided(_mm512_mullo_epi32(M, cell((WHITE_SIDE ? W_CENTRE_BYTES : B_CENTRE_BYTES).v, 0)),
                3));
    // Step 4. A fifth-rank pawn without both pawns behind it, while pieces remain.
    const __mmask16 both_behind = eq(cell(sq, -F + 1), S * PAWN) & eq(cell(sq, -F - 1), S * PAWN);
    if (m > 3) add(eq(r, 5) & ~both_behind, all(15 - 5 * m));
    // Step 5. Defended and attacked.
    const __m512i own_here = cell(own_attack, 0), enemy_here = cell(enemy_attack, 0);
    const __mmask16 defended =
        WHITE_SIDE ? lt(own_here, NO_WHITE_ATTACK) : gt(own_here, NO_BLACK_ATTACK);
    const __mmask16 attacked =
        WHITE_SIDE ? gt(enemy_here, NO_BLACK_ATTACK) : lt(enemy_here, NO_WHITE_ATTACK);
    const __m512i a = _mm512_maskz_mov_epi32(attacked, all(1));
    sub(defended, _mm512_mullo_epi32(a, r));
    sub(~defended, _mm512_mullo_epi32(_mm512_add_epi32(a, all(1)), _mm512_add_epi32(r, all(3))));
    // Step 6. Attacked by a pawn of the other side (on rank 5 only when the push is too).
    const __mmask16 pawn_attacked =
        lt(r, 6) & eq(enemy_here, -S * PAWN) & (~eq(r, 5) | eq(cell(enemy_attack, F), -S * PAWN));
    const __m512i k = _mm512_mask_mov_epi32(all(20), eq(own_here, S * PAWN), all(10));
    const __mmask16 beside = eq(cell(sq, F - 1), S * PAWN) | eq(cell(sq, F + 1), S * PAWN);
    sub(pawn_attacked & beside, _mm512_add_epi32(k, r));
    sub(pawn_attacked & ~beside, divided(_mm512_mullo_epi32(k, r), 5));
    // Step 7. Isolated and doubled.
    const int* files = WHITE_SIDE ? wbauern : sbauern;
    const __m512i counts = _mm512_maskz_loadu_epi32((1u << FILE_SLOTS) - 1, files);
    const auto on_file = [&](int d) {
        return _mm512_permutexvar_epi32(_mm512_add_epi32(file, all(d)), counts);
    };
    const __mmask16 isolated = eq(on_file(-1), 0) & eq(on_file(1), 0);
    const __m512i here = on_file(0);
    constexpr __mmask16 BY_COUNT = (1u << (MAX_MEN_OF_KIND + 1)) - 1;  // the terms' entries
    const __m512i doubled = _mm512_maskz_loadu_epi32(BY_COUNT, FILE_PAWN_TERMS.doubled);
    const __m512i alone = _mm512_maskz_loadu_epi32(BY_COUNT, FILE_PAWN_TERMS.isolated);
    const __m512i terms = _mm512_mask_mov_epi32(_mm512_permutexvar_epi32(here, doubled), isolated,
                                                _mm512_permutexvar_epi32(here, alone));
    add(EVERY, terms);
    // Step 8. Backward: no own pawn covers it, the square ahead or the square behind (nor,
    // from the second rank, two ahead); worse when a pawn of the other side stops it.
    const __m512i at = low_lanes_widened(squares);
    const auto covered_by = [&](const signed char* attack, int code, int d) {
        const __m512i x = _mm512_add_epi32(at, all(d));
        const __mmask16 board = _mm512_cmpge_epi32_mask(x, all(FIRST_SQUARE)) &
                                _mm512_cmple_epi32_mask(x, all(LAST_SQUARE));
        return board & eq(cell(attack, d), code);
    };
    const auto own_covers = [&](int d) { return covered_by(own_attack, S * PAWN, d); };
    const auto enemy_covers = [&](int d) { return covered_by(enemy_attack, -S * PAWN, d); };
    const __mmask16 beyond_second = WHITE_SIDE ? gt(at, SQ_H2) : lt(at, SQ_A7);
    const __mmask16 backward = ~own_covers(0) & ~own_covers(F) & ~own_covers(-F) &
                               (beyond_second | ~own_covers(2 * F));
    const __mmask16 stopped = enemy_covers(F) | (enemy_covers(2 * F) & ~own_covers(2 * F));
    // Step 9. A pawn of the other side on the file: not passed, the value is final.
    const int* enemy_files = WHITE_SIDE ? sbauern : wbauern;
    const __m512i enemy_counts = _mm512_maskz_loadu_epi32((1u << FILE_SLOTS) - 1, enemy_files);
    const __mmask16 blocked_file = gt(_mm512_permutexvar_epi32(file, enemy_counts), 0);
    sub(backward, all(10));
    sub(backward & stopped & blocked_file, all(15));
    sub(backward & stopped & ~blocked_file, all(25));
    _mm512_storeu_si512(t, WHITE_SIDE ? sum : _mm512_sub_epi32(zero, sum));
    flags.isolated = isolated;
    flags.backward = backward;
    flags.settled = blocked_file;
}
#endif

// The pawns of the list in their order: the common steps at once where the processor can, the
// passed pawn's steps (which carry the side's passed-pawn state from pawn to pawn) one by one.
template <bool WHITE_SIDE>
static int side_pawn_sum(const signed char* list) {
    int n = 0;
    while (n < PILI_SQUARES && list[n] != 0) ++n;
    int sum = 0;
#if VINTREL_VECTOR_CELLS
    int values[PAWN_LANES];
    PawnFlags flags{};
    if (n > 0) pawn_terms_at_once<WHITE_SIDE>(list, n, values, flags);
    for (int i = 0; i < n; ++i) {
        const int s = list[i];
        pawnstatus[s] = (flags.backward >> i) & 1   ? PAWN_BACKWARD
                        : (flags.isolated >> i) & 1 ? PAWN_ISOLATED
                                                    : PAWN_NORMAL;
        if ((flags.settled >> i) & 1)
            sum += values[i];
        else
            sum += WHITE_SIDE ? w_passed_tail(s, rank_of(s), file_of(s), values[i])
                              : b_passed_tail(s, rank_of(s), file_of(s), values[i]);
    }
#else
    for (int i = 0; i < n; ++i) {
        const int s = list[i];
        sum += WHITE_SIDE ? wbauerbewertung(s, rank_of(s), file_of(s))
                          : sbauerbewertung(s, rank_of(s), file_of(s));
    }
#endif
    return sum;
}

// The pawns of one side, then the bonus for passed pawns far apart (subtracted for Black).
static int w_pawn_sum() {
    first_pp_value = pili_count(piliwq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int sum = side_pawn_sum<true>(piliwp);
    if (frei1 > 0) {
        const int d = abs_int(frei1 - frei2);
        if (d > 1) {
            sum += (d + 1) * 45;
            if (no_pieces_on_board()) sum += d == 2 ? 300 : 800;
        }
    }
    return sum;
}

static int b_pawn_sum() {
    first_pp_value = pili_count(pilibq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int sum = side_pawn_sum<false>(pilibp);
    if (frei1 > 0) {
        const int d = abs_int(frei1 - frei2);
        if (d > 1) {
            sum -= (d + 1) * 45;
            if (no_pieces_on_board()) sum -= d == 2 ? 300 : 800;
        }
    }
    return sum;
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
