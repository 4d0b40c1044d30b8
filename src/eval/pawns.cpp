// Pawn structure: one white and one black routine per pawn, summed by pawn_structure().
#include <cstring>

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

// The terms of one pawn that read only where the pawns stand, its status letter, and whether
// it is passed (then the passed-pawn terms follow).
struct PawnShape {
    int value;
    char status;
    bool passed;
};

// The white pawn's first terms, those that read more than where the pawns stand: the men
// ahead, the kings, the phase, the attacks of every man.
static inline int w_pawn_head(int s, int r, int f) {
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
    return t;
}

// The white pawn's next terms, those that read only where the pawns stand (the pawns on the
// board, the squares pawns cover, the file counts), so the pawn cache may keep them; and
// whether the pawn is passed.
static inline PawnShape w_pawn_shape(int s, int r, int f) {
    int t = 0;
    // Step 1. Attacked by a black pawn (on rank 5 only when the push is attacked too).
    if (r < 6 && attack_b_min[s] == -PAWN && (r != 5 || attack_b_min[s + 10] == -PAWN)) {
        const int k = attack_w_min[s] == PAWN ? 10 : 20;
        if (sq[s + 9] == PAWN || sq[s + 11] == PAWN)
            t -= k + r;
        else
            t -= k * r / 5;
    }
    // Step 2. Isolated and doubled.
    const int n = wbauern[f];
    const bool isolated = (wbauern[f - 1] == 0) & (wbauern[f + 1] == 0);
    char letter = isolated ? PAWN_ISOLATED : PAWN_NORMAL;
    t += isolated ? FILE_PAWN_TERMS.isolated[n] : FILE_PAWN_TERMS.doubled[n];
    // Step 3. Backward.
    int u = t;
    if (!w_pawn_covers(s) && !w_pawn_covers(s + 10) && !w_pawn_covers(s - 10) &&
        (s > SQ_H2 || !w_pawn_covers(s + 20))) {
        letter = PAWN_BACKWARD;
        u = t - 10;
        if (b_pawn_covers(s + 10) || (b_pawn_covers(s + 20) && !w_pawn_covers(s + 20))) {
            if (sbauern[f] > 0) return {t - 25, letter, false};
            u = t - 35;
        }
    }
    // Step 4. A black pawn on the file: not passed.
    if (sbauern[f] > 0) return {u, letter, false};
    // Step 5. Passed unless a black pawn covers a square of its way up to rank 6.
    if (s < SQ_A7) {
        for (int x = s; x < SQ_A7; x += 10)
            if (b_pawn_covers(x)) return {u, letter, false};
    }
    return {u, PAWN_PASSED, true};
}

// The terms of a white passed pawn, u its value so far.
static int w_passed_pawn(int s, int r, int f, int u) {
    const int m = materiel_10_0, E = 10 - m;
    // Step 1. Passed pawn.
    if (f > frei1) frei1 = f;
    if (f < frei2) frei2 = f;
    u += first_pp_value;
    // Step 2. Rule of the square in a pure pawn ending.
    if (no_pieces_on_board()) {
        const int q = SQ_A8 - 1 + f;
        const int dp = 8 - r, dk = king_distance(sqbk, q);
        if (dp < dk - (wh_bl == BLACK ? 1 : 0)) u += 200 + 80 * r;
    }
    // Step 3. Later passed pawns of the side count a third each.
    first_pp_value /= 3;
    // Step 4. Rank, growing toward the endgame.
    u += r * 45 * E / 10;
    // Step 5. By rank: the way ahead free and covered.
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
    // Step 6. An own bishop diagonally ahead of it.
    if (s > SQ_H3 && (sq[s + 9] == BISHOP || sq[s + 11] == BISHOP)) u += 30;
    // Step 7. Pawn support.
    if (w_pawn_covers(s) || w_pawn_covers(s + 10)) u += r * 5 * E / 10;
    // Step 8. King distances in the endgame (each product divided on its own).
    if (m < 6) {
        const int D = E * r;
        u -= abs_int(f - file_of(sqwk)) * D / 10;
        u -= abs_int(r + 1 - rank_of(sqwk)) * D / 10;
        u += abs_int(f - file_of(sqbk)) * D / 10;
        u += abs_int(r + 2 - rank_of(sqbk)) * D / 10;
    }
    // Step 9. Blockaded by a black man.
    if (is_black_man(sq[s + 10]) && !w_pawn_covers(s + 10)) u -= E * r * 20 / 10;
    return u;
}

int wbauerbewertung(int s, int r, int f) {
    const int t = w_pawn_head(s, r, f);
    const PawnShape shape = w_pawn_shape(s, r, f);
    pawnstatus[s] = shape.status;
    return shape.passed ? w_passed_pawn(s, r, f, t + shape.value) : t + shape.value;
}

// The black pawn's first terms (see the white pawn's).
static inline int b_pawn_head(int s, int r_white, int f) {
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
    return t;
}

// The black pawn's terms that read only where the pawns stand, and whether it is passed.
static inline PawnShape b_pawn_shape(int s, int r_white, int f) {
    const int r = 9 - r_white;
    int t = 0;
    // Step 1. Attacked by a white pawn (on rank 5 only when the push is attacked too).
    if (r < 6 && attack_w_min[s] == PAWN && (r != 5 || attack_w_min[s - 10] == PAWN)) {
        const int k = attack_b_min[s] == -PAWN ? 10 : 20;
        if (sq[s - 9] == -PAWN || sq[s - 11] == -PAWN)
            t += k + r;
        else
            t += k * r / 5;
    }
    // Step 2. Isolated and doubled.
    const int n = sbauern[f];
    const bool isolated = (sbauern[f - 1] == 0) & (sbauern[f + 1] == 0);
    char letter = isolated ? PAWN_ISOLATED : PAWN_NORMAL;
    t -= isolated ? FILE_PAWN_TERMS.isolated[n] : FILE_PAWN_TERMS.doubled[n];
    // Step 3. Backward.
    int u = t;
    if (!b_pawn_covers(s) && !b_pawn_covers(s - 10) && !b_pawn_covers(s + 10) &&
        (s < SQ_A7 || !b_pawn_covers(s - 20))) {
        letter = PAWN_BACKWARD;
        u = t + 10;
        if (w_pawn_covers(s - 10) || (w_pawn_covers(s - 20) && !b_pawn_covers(s - 20))) {
            if (wbauern[f] > 0) return {t + 25, letter, false};
            u = t + 35;
        }
    }
    // Step 4. A white pawn on the file: not passed.
    if (wbauern[f] > 0) return {u, letter, false};
    // Step 5. Passed unless a white pawn covers a square of its way down to rank 3.
    if (s >= SQ_A3) {
        for (int x = s; x >= SQ_A3; x -= 10)
            if (w_pawn_covers(x)) return {u, letter, false};
    }
    return {u, PAWN_PASSED, true};
}

// The terms of a black passed pawn, u its value so far.
static int b_passed_pawn(int s, int r_white, int f, int u) {
    const int m = materiel_10_0, E = 10 - m;
    const int r = 9 - r_white;
    // Step 1. Passed pawn.
    if (f > frei1) frei1 = f;
    if (f < frei2) frei2 = f;
    u -= first_pp_value;
    // Step 2. Rule of the square in a pure pawn ending.
    if (no_pieces_on_board()) {
        const int q = SQ_A1 - 1 + f;
        const int dp = 8 - r, dk = king_distance(sqwk, q);
        if (dp < dk - (wh_bl == WHITE ? 1 : 0)) u -= 200 + 80 * r;
    }
    // Step 3. Later passed pawns of the side count a third each.
    first_pp_value /= 3;
    // Step 4. Rank, growing toward the endgame.
    u -= r * 45 * E / 10;
    // Step 5. By rank: the way ahead free and covered.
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
    // Step 6. An own bishop diagonally ahead of it.
    if (s < SQ_A6 && (sq[s - 9] == -BISHOP || sq[s - 11] == -BISHOP)) u -= 30;
    // Step 7. Pawn support.
    if (b_pawn_covers(s) || b_pawn_covers(s - 10)) u -= r * 5 * E / 10;
    // Step 8. King distances in the endgame (each product divided on its own).
    if (m < 6) {
        const int D = E * r;
        u += abs_int(f - file_of(sqbk)) * D / 10;
        u += abs_int(r_white - 1 - rank_of(sqbk)) * D / 10;
        u -= abs_int(f - file_of(sqwk)) * D / 10;
        u -= abs_int(r_white - 2 - rank_of(sqwk)) * D / 10;
    }
    // Step 9. Blockaded by a white man.
    if (is_white_man(sq[s - 10]) && !b_pawn_covers(s - 10)) u += E * r * 20 / 10;
    return u;
}

int sbauerbewertung(int s, int r_white, int f) {
    const int t = b_pawn_head(s, r_white, f);
    const PawnShape shape = b_pawn_shape(s, r_white, f);
    pawnstatus[s] = shape.status;
    return shape.passed ? b_passed_pawn(s, r_white, f, t + shape.value) : t + shape.value;
}

// --- the pawn cache ---------------------------------------------------------------------------

static int square_bit(int s) { return 8 * (rank_of(s) - 1) + file_of(s) - 1; }

// The bits of the eight cells from cells that hold code, a-file first: each byte is compared at
// once (a byte equal to code becomes 0; adding 0x7F to its low bits leaves its top bit clear).
static unsigned cells_holding(const signed char* cells, signed char code) {
    constexpr uint64_t ONES = 0x0101010101010101, LOW = 0x7F7F7F7F7F7F7F7F,
                       TOPS = 0x8080808080808080, GATHER = 0x0102040810204080;
    uint64_t x;
    std::memcpy(&x, cells, sizeof x);
    x ^= ONES * static_cast<unsigned char>(code);
    const uint64_t zero = ~(((x & LOW) + LOW) | x) & TOPS;
    return static_cast<unsigned>(((zero >> 7) * GATHER) >> 56);  // byte i's flag to bit i
}
// The file counts and the bits of a list's pawns; false when a square comes twice.
static bool count_pawns(const signed char* list, int (&files)[FILE_SLOTS], uint64_t& bits) {
    bool once = true;
    bits = 0;
    for (int i = 0; i < PILI_SQUARES && list[i] != 0; ++i) {
        const int s = list[i];
        const uint64_t bit = uint64_t{1} << square_bit(s);
        ++files[file_of(s)];
        once &= (bits & bit) == 0;
        bits |= bit;
    }
    return once;
}
static constexpr uint64_t FILE_A_BITS = 0x0101010101010101, FILE_H_BITS = FILE_A_BITS << 7;
static uint64_t w_pawn_attacks(uint64_t b) {
    return ((b & ~FILE_A_BITS) << 7) | ((b & ~FILE_H_BITS) << 9);
}
static uint64_t b_pawn_attacks(uint64_t b) {
    return ((b & ~FILE_A_BITS) >> 9) | ((b & ~FILE_H_BITS) >> 7);
}

// Whether the board and the pawn entries of the attack tables show the lists' pawns: then the
// cached terms are those the pawns' routines would give. (They may not: an evaluation for the
// display can meet tables left from another position.)
static bool pawns_agree(uint64_t white, uint64_t black) {
    uint64_t on_w = 0, on_b = 0, by_w = 0, by_b = 0;
    for (int r = 0; r < 8; ++r) {
        const int row = SQ_A1 + 10 * r, shift = 8 * r;
        on_w |= static_cast<uint64_t>(cells_holding(sq + row, PAWN)) << shift;
        on_b |= static_cast<uint64_t>(cells_holding(sq + row, -PAWN)) << shift;
        by_w |= static_cast<uint64_t>(cells_holding(attack_w_min + row, PAWN)) << shift;
        by_b |= static_cast<uint64_t>(cells_holding(attack_b_min + row, -PAWN)) << shift;
    }
    return on_w == white && on_b == black && by_w == w_pawn_attacks(white) &&
           by_b == b_pawn_attacks(black);
}

uint32_t pawn_cache_slot(uint64_t white, uint64_t black) {
    constexpr uint64_t MIX_W = 0x9E3779B97F4A7C15, MIX_B = 0xC2B2AE3D27D4EB4F;
    return static_cast<uint32_t>(((white * MIX_W) ^ (black * MIX_B)) >> (64 - PAWN_CACHE_BITS));
}

static void fill_pawn_entry(PawnCacheEntry& e, uint64_t white, uint64_t black) {
    e = PawnCacheEntry{white, black, 0, 0, 0, 0, {}};
    for (const signed char* list : {piliwp, pilibp}) {
        for (int i = 0; i < PILI_SQUARES && list[i] != 0; ++i) {
            const int s = list[i];
            const PawnShape shape = list == piliwp ? w_pawn_shape(s, rank_of(s), file_of(s))
                                                   : b_pawn_shape(s, rank_of(s), file_of(s));
            const uint64_t bit = uint64_t{1} << square_bit(s);
            e.value += shape.value;
            if (shape.status == PAWN_ISOLATED || shape.status == PAWN_PASSED) e.status_low |= bit;
            if (shape.status == PAWN_BACKWARD || shape.status == PAWN_PASSED) e.status_high |= bit;
            if (shape.passed) e.passed |= bit;
        }
    }
}

// The status letter of the pawn on bit b of a cached entry.
static char cached_status(const PawnCacheEntry& e, int b) {
    static constexpr char LETTERS[4] = {PAWN_NORMAL, PAWN_ISOLATED, PAWN_BACKWARD, PAWN_PASSED};
    return LETTERS[((e.status_high >> b) & 1) * 2 + ((e.status_low >> b) & 1)];
}

// One white pawn: in full, or (with an entry) all but the cached terms, which the caller adds.
static int w_pawn(int s, const PawnCacheEntry* e) {
    const int r = rank_of(s), f = file_of(s);
    if (e == nullptr) return wbauerbewertung(s, r, f);
    const int t = w_pawn_head(s, r, f), b = square_bit(s);
    pawnstatus[s] = cached_status(*e, b);
    return (e->passed >> b) & 1 ? w_passed_pawn(s, r, f, t) : t;
}
static int b_pawn(int s, const PawnCacheEntry* e) {
    const int r = rank_of(s), f = file_of(s);
    if (e == nullptr) return sbauerbewertung(s, r, f);
    const int t = b_pawn_head(s, r, f), b = square_bit(s);
    pawnstatus[s] = cached_status(*e, b);
    return (e->passed >> b) & 1 ? b_passed_pawn(s, r, f, t) : t;
}

// The pawns of one side, in full or with a cache entry, then the bonus for passed pawns far
// apart (subtracted for Black).
static int w_pawn_sum(const PawnCacheEntry* e) {
    first_pp_value = pili_count(piliwq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int s = 0;
    for (int i = 0; i < PILI_SQUARES && piliwp[i] != 0; ++i)
        s += w_pawn(piliwp[i], e);
    if (frei1 > 0) {
        const int d = abs_int(frei1 - frei2);
        if (d > 1) {
            s += (d + 1) * 45;
            if (no_pieces_on_board()) s += d == 2 ? 300 : 800;
        }
    }
    return s;
}

static int b_pawn_sum(const PawnCacheEntry* e) {
    first_pp_value = pili_count(pilibq) > 0 ? 80 : 40;
    frei1 = NO_FREE_FILE_HIGH;
    frei2 = NO_FREE_FILE_LOW;
    int s = 0;
    for (int i = 0; i < PILI_SQUARES && pilibp[i] != 0; ++i)
        s += b_pawn(pilibp[i], e);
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
    uint64_t w = 0, b = 0;
    const bool lists_ok = count_pawns(piliwp, wbauern, w) & count_pawns(pilibp, sbauern, b);
    if (!pawn_cache_on || !lists_ok || !pawns_agree(w, b)) {
        const int white = w_pawn_sum(nullptr);
        const int black = b_pawn_sum(nullptr);
        return white + black;
    }
    PawnCacheEntry& e = pawn_cache[pawn_cache_slot(w, b)];
    if (e.white != w || e.black != b) fill_pawn_entry(e, w, b);
    const int white = w_pawn_sum(&e);
    const int black = b_pawn_sum(&e);
    return white + black + e.value;
}

}  // namespace vintrel
