// Piece activity (mobility, centre, en prise and trapped men, pins, cover) and rook placement.
// All counters are White's view: white men add, black men subtract.
#include <cstdint>
#include <cstring>

#include "eval/eval.h"
#include "eval/terms.h"
#include "movegen/generate.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
const SquareTable w_n_sq = by_ranks({
    {-9, -4, -1,  1,  1, -1, -4, -9},
    {-4,  2,  5,  7,  7,  5,  2, -4},
    {-1,  8, 14, 16, 16, 14,  8, -1},
    {-4,  4, 10, 12, 12, 10,  4, -4},
    {-7,  5,  8, 11, 11,  8,  5, -7},
    {-5,  3,  5,  7,  7,  5,  3, -5},
    {-3,  1,  2,  4,  4,  2,  1, -3},
    {-6, -4, -2,  0,  0, -2, -4, -6}});
const SquareTable b_n_sq = rank_mirrored(w_n_sq);
// clang-format on

inline constexpr int TRAPPED_ONE_ESCAPE = 50;  // an attacked man with one way out
inline constexpr int TRAPPED_NO_ESCAPE = 150;  // with none
inline constexpr int SLIDES = 7;               // range byte of a sliding move table

// The least attacker's code with a knight counted as a bishop, as the sliders compare them.
static int knight_as_bishop(int code) { return code == KNIGHT ? BISHOP : code; }
static int least_black(int x) { return knight_as_bishop(-attack_b_min[x]); }
static int least_white(int x) { return knight_as_bishop(attack_w_min[x]); }
static bool b_attacks(int x) { return attack_b_min[x] > NO_BLACK_ATTACK; }
static bool w_attacks(int x) { return attack_w_min[x] < NO_WHITE_ATTACK; }

// --- cover ----------------------------------------------------------------------------------

void w_covered_and_uncovered_pieces(int s) {
    const int c = sq[s];
    if (w_attacks(s)) {
        if (b_attacks(s)) {
            wcover -= 6;
            const int least = -attack_b_min[s];
            if (least < c) wcover -= (men_value[c] - men_value[least]) / 15;
        }
    } else {
        wcover -= 9;
        if (b_attacks(s)) wcover -= men_value[c] / 15;
    }
}

void b_covered_and_uncovered_pieces(int s) {
    const int c = -sq[s];
    if (b_attacks(s)) {
        if (w_attacks(s)) {
            wcover += 6;
            const int least = attack_w_min[s];
            if (least < c) wcover += (men_value[c] - men_value[least]) / 15;
        }
    } else {
        wcover += 9;
        if (w_attacks(s)) wcover += men_value[c] / 15;
    }
}

// --- one move ---------------------------------------------------------------------------------

// A square a man of code c moves to counts as free when the enemy cannot take there, or only
// with a man no cheaper than it while it is guarded.
static bool w_square_free(int t, int c) {
    return !b_attacks(t) || (-attack_b_min[t] >= c && w_attacks(t));
}
static bool b_square_free(int t, int c) {
    return !w_attacks(t) || (attack_w_min[t] >= -c && b_attacks(t));
}

void w_mobility(int t, int c) {
    ++mobility;
    if (w_square_free(t, c)) ++mobility_free_sq;
}

void b_mobility(int t, int c) {
    --mobility;
    if (b_square_free(t, c)) --mobility_free_sq;
}

// --- sliders ----------------------------------------------------------------------------------

// The counters of one man's pass, kept in locals while the board is walked and written back
// once: a store to a global would make every following board read a fresh load.
struct ManTally {
    int mob, free_sq, pin;
    ManTally() : mob(mobility), free_sq(mobility_free_sq), pin(wpin) {}
    void store() const {
        mobility = mob;
        mobility_free_sq = free_sq;
        wpin = pin;
    }
    // w_mobility and b_mobility on the tally.
    void w_move(int t, int c) {
        ++mob;
        if (w_square_free(t, c)) ++free_sq;
    }
    void b_move(int t, int c) {
        --mob;
        if (b_square_free(t, c)) --free_sq;
    }
    // An empty square a white man of code c (knight as bishop) reaches: the move, whether it
    // is free, and whether it is an escape for an en-prise count E below 2. Sums of flags
    // instead of branches: which squares are attacked does not follow a pattern. E is SAFE
    // unless the man is in danger, so the escape is only worked out then.
    void w_empty(int t, int c, int& E) {
        const int a = attack_b_min[t];
        const bool unattacked = a <= NO_BLACK_ATTACK, covered = attack_w_min[t] < NO_WHITE_ATTACK;
        ++mob;
        free_sq += unattacked | ((-a >= c) & covered);
        if (E < 2) E += unattacked | ((knight_as_bishop(-a) >= c) & covered);
    }
    void b_empty(int t, int c, int& E) {
        const int w = attack_w_min[t];
        const bool unattacked = w >= NO_WHITE_ATTACK, covered = attack_b_min[t] > NO_BLACK_ATTACK;
        --mob;
        free_sq -= unattacked | ((w >= c) & covered);
        if (E < 2) E += unattacked | ((knight_as_bishop(w) >= c) & covered);
    }
    // The same for a knight's leap: an escape where no pawn of the other side guards.
    void w_leap(int t, int& E) {
        const int a = attack_b_min[t];
        const bool unattacked = a <= NO_BLACK_ATTACK, covered = attack_w_min[t] < NO_WHITE_ATTACK;
        ++mob;
        free_sq += unattacked | ((-a >= KNIGHT) & covered);
        if (E < 2) E += unattacked | ((a != -PAWN) & covered);
    }
    void b_leap(int t, int& E) {
        const int w = attack_w_min[t];
        const bool unattacked = w >= NO_WHITE_ATTACK, covered = attack_b_min[t] > NO_BLACK_ATTACK;
        --mob;
        free_sq -= unattacked | ((w >= KNIGHT) & covered);
        if (E < 2) E += unattacked | ((w != PAWN) & covered);
    }
};

// The walk past the second man: a king or queen behind it is worth a little more.
static int next_man_beyond(int t, int d) {
    t += d;
    while (sq[t] == EMPTY) t += d;
    return sq[t];
}

// The weight K of a line by its first man M1, a code own as the slider's side sees it (the
// other side's men negative): 0 nothing scored, -1 scored safely (10, the slider not in danger
// on the line), else the weight. P is the slider's code, a knight counting as a bishop.
static constexpr int line_weight(int P, int own, bool vertical) {
    if (own == -KNIGHT) return P > BISHOP ? 10 : -1;
    if (own < -1) return P <= -own ? -1 : (own == -PAWN ? 3 : 10);
    if (own == PAWN) return vertical ? 0 : 3;
    if (own == KNIGHT || own == BISHOP || own == ROOK || own == KING) {
        const bool queen_behind_own = P == QUEEN && own != KING;
        const bool rook_behind_rook = P == ROOK && own == ROOK;
        return (queen_behind_own || rook_behind_rook) ? 0 : 10;
    }
    return 0;
}

// line_weight for the bishop, rook and queen codes, read instead of a chain of tests whose
// outcome changes from line to line: [vertical][P - BISHOP][own + KING].
inline constexpr int SLIDER_KINDS = QUEEN - BISHOP + 1, LINE_CODES = 2 * KING + 1;
struct LineWeights {
    signed char k[2][SLIDER_KINDS][LINE_CODES];
};
static constexpr LineWeights line_weights() {
    LineWeights w{};
    for (int v = 0; v < 2; ++v)
        for (int P = BISHOP; P <= QUEEN; ++P)
            for (int own = -KING; own <= KING; ++own)
                w.k[v][P - BISHOP][own + KING] =
                    static_cast<signed char>(line_weight(P, own, v == 1));
    return w;
}
static constexpr LineWeights LINE_WEIGHT = line_weights();

// Steps 2 and 3 of a line of a slider of White (WHITE_MAN) or Black in direction d, from its
// first man M1 on t. Codes are read through S: own men have the sign S, the other side's -S.
template <bool WHITE_MAN>
static inline void score_behind_first(int t, int d, int P, int& E, ManTally& tally) {
    constexpr int S = WHITE_MAN ? 1 : -1;
    const int c1 = sq[t];
    // Step 2. What the first man M1 makes of the line. An own man that scores nothing ends it
    // here: then the man behind does not matter, and the walk to it is saved.
    const int own = S * c1;  // the first man's code as the slider's side sees it
    const bool enemy = own < -1, vertical = d == 10 || d == -10;
    const int K = P >= BISHOP && P <= QUEEN ? LINE_WEIGHT.k[vertical][P - BISHOP][own + KING]
                                            : line_weight(P, own, vertical);
    if (K == 0) return;
    // Step 3. The next man M2 on the line; only a piece of the other side is scored.
    t += d;
    while (sq[t] == EMPTY) t += d;
    const int t2 = t, c2 = -S * sq[t2];
    if (c2 < KNIGHT || c2 > KING) return;  // the border or not a piece of the other side
    const int n = knight_as_bishop(c2);
    if (enemy) {
        if (WHITE_MAN)
            tally.w_move(t2, P);
        else
            tally.b_move(t2, -P);
    }
    int k = K;
    if (k < 0) {  // the safe scoring: the slider is not in danger on this line
        k = 10;
        E = SAFE;
    }
    const bool guarded = WHITE_MAN ? b_attacks(t2) : w_attacks(t2);
    if (n > P) tally.pin += S * (n - P) * k;
    if (!guarded) tally.pin += S * (k + n);
    const int beyond = next_man_beyond(t2, d);
    if (beyond == -S * KING) tally.pin += S * 12;
    if (beyond == -S * QUEEN) tally.pin += S * 6;
}

// One line of a slider of White (WHITE_MAN) or Black from s in direction d.
template <bool WHITE_MAN>
static inline void slider_line(int s, int d, int P, int& E, ManTally& tally) {
    int t = s + d;
    // Step 1. The empty squares up to the first man: moves and escapes.
    while (sq[t] == EMPTY) {
        if (WHITE_MAN)
            tally.w_empty(t, P, E);
        else
            tally.b_empty(t, P, E);
        t += d;
    }
    if (sq[t] == BORDER) return;
    score_behind_first<WHITE_MAN>(t, d, P, E, tally);
}

// A step of a man whose table does not slide: the square itself, if empty.
template <bool WHITE_MAN>
static inline void step_square(int t, int P, int& E, ManTally& tally) {
    if (sq[t] != EMPTY) return;
    if (WHITE_MAN)
        tally.w_empty(t, P, E);
    else
        tally.b_empty(t, P, E);
}

// The queen's lines, rook lines in the even groups and bishop lines in the odd ones.
inline constexpr int QUEEN_LINES = LINE_COUNT;
inline constexpr int QUEEN_LINE_STEPS[QUEEN_LINES] = {-1, 9, 10, 11, 1, -9, -10, -11};
inline constexpr uint64_t ROOK_GROUPS = 0x00FF00FF00FF00FFull, BISHOP_GROUPS = ~ROOK_GROUPS,
                          QUEEN_GROUPS = ~0ull;

#if VINTREL_VECTOR_CELLS
// --- all lines of a standard slider at once ------------------------------------------------------
// A line's length and its first man are known only square by square, and which comes first
// changes from line to line: the walk above pays a mispredicted exit on most lines. Here the
// lines are read in one vector lookup, and only the rare line with a piece of the other side
// behind its first man is walked.

// From every board square, each queen line's squares outward, then its border cell.
static constexpr LineCells LINE_SQUARES = lines_from_every_square(QUEEN_LINE_STEPS);
static_assert(LINE_SQUARES.slot[SQ_A1][3 * LINE_SLOTS + 6] == SQ_H8 &&
                  LINE_SQUARES.slot[SQ_A1][3 * LINE_SLOTS + 7] == SQ_H8 + 11,
              "a1's long diagonal: seven squares to h8, then the border");

// The lines of the groups given, as slider_line walks them one by one.
template <bool WHITE_MAN>
static inline void vector_lines(int s, int P, uint64_t groups, int& E, ManTally& tally) {
    constexpr int S = WHITE_MAN ? 1 : -1;
    const __m512i slots = _mm512_load_si512(LINE_SQUARES.slot[s]);
    const __m512i codes = cells_at(sq, slots);
    const __m512i w = cells_at(attack_w_min, slots), b = cells_at(attack_b_min, slots);
    // The other side's least attacker and the own one, as codes of the slider's side (8: none).
    const __m512i zero = _mm512_setzero_si512();
    const __m512i enemy = WHITE_MAN ? _mm512_sub_epi8(zero, b) : w;
    const __m512i own = WHITE_MAN ? w : _mm512_sub_epi8(zero, b);
    const auto at_least = [](__m512i v, int c) {
        return _mm512_cmpge_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(c)));
    };

    // Step 1. The empty squares before each line's first man (lines not asked end at once).
    const uint64_t occupied = ~_mm512_cmpeq_epi8_mask(codes, _mm512_set1_epi8(EMPTY)) | ~groups;
    const uint64_t first = lowest_in_each_line(occupied);
    const uint64_t before = first - SLOT_0;
    const uint64_t unattacked = at_least(enemy, NO_WHITE_ATTACK);
    const uint64_t covered = ~at_least(own, NO_WHITE_ATTACK);
    const uint64_t no_cheaper = at_least(enemy, P);
    const uint64_t knight_no_cheaper =
        BISHOP >= P ? _mm512_cmpeq_epi8_mask(enemy, _mm512_set1_epi8(KNIGHT)) : 0;
    tally.mob += S * __builtin_popcountll(before);
    tally.free_sq += S * __builtin_popcountll(before & (unattacked | (no_cheaper & covered)));
    if (E < 2) {
        const uint64_t escape = unattacked | ((no_cheaper | knight_no_cheaper) & covered);
        const int e = E + __builtin_popcountll(before & escape);
        E = e < 2 ? e : 2;
    }
    // Steps 2 and 3. Only a piece of the other side behind the first man can score.
    const uint64_t behind = lowest_in_each_line((occupied & ~first) | SLOT_7);
    const __m512i seen = WHITE_MAN ? _mm512_sub_epi8(zero, codes) : codes;  // other side's > 0
    const uint64_t pieces = at_least(seen, KNIGHT) & ~at_least(seen, KING + 1);
    for (uint64_t lines = behind & pieces & groups; lines != 0; lines &= lines - 1) {
        const int d = QUEEN_LINE_STEPS[__builtin_ctzll(lines) / LINE_SLOTS];
        int t = s + d;
        while (sq[t] == EMPTY) t += d;
        score_behind_first<WHITE_MAN>(t, d, P, E, tally);
    }
}
#endif

// The standard tables' lines (the steps D, the same lines as the groups GROUPS of the queen's):
// read at once where the processor can, else walked in their order with the steps compiled in.
template <bool WHITE_MAN, uint64_t GROUPS, int... D>
static inline void standard_lines(int s, int P, int& E, ManTally& tally) {
#if VINTREL_VECTOR_CELLS
    vector_lines<WHITE_MAN>(s, P, GROUPS, E, tally);
#else
    (slider_line<WHITE_MAN>(s, D, P, E, tally), ...);
#endif
}


// Whether the working table is the standard one of its kind, range and steps.
static bool is_standard_table(const signed char* table, const signed char* standard, size_t bytes) {
    return std::memcmp(table, standard, bytes) == 0;
}

// The lines or steps of a table that is not the standard one, read from the table.
template <bool WHITE_MAN>
[[gnu::noinline]] static void table_lines(const signed char* table, int s, int P, int& E,
                                          ManTally& tally) {
    if (table[0] == SLIDES) {
        for (int i = 1; table[i] != TABLE_END; ++i)
            slider_line<WHITE_MAN>(s, table[i], P, E, tally);
    } else {
        for (int i = 1; table[i] != TABLE_END; ++i)
            step_square<WHITE_MAN>(s + table[i], P, E, tally);
    }
}

template <bool WHITE_MAN>
static void check_directions(const signed char* table, int s) {
    constexpr int S = WHITE_MAN ? 1 : -1;
    ManTally tally;
    const int P = knight_as_bishop(S * sq[s]);
    const int m0 = tally.mob;
    gem_mobility = tally.mob;
    if (sq[s] == S * BISHOP) sum_centre[0] += S * ((2 * king_centrum[s] - 20) / 3);

    // Step 1. En prise: attacked and undefended, or attacked by a cheaper man.
    int E = SAFE;
    if (WHITE_MAN ? b_attacks(s) && (!w_attacks(s) || least_black(s) < P)
                  : w_attacks(s) && (!b_attacks(s) || least_white(s) < P))
        E = 0;

    // Step 2. The lines of the table.
    if (standard_steps && table == bishop && is_standard_table(table, nc_bishop, 6)) {
        standard_lines<WHITE_MAN, BISHOP_GROUPS, 9, 11, -9, -11>(s, P, E, tally);
    } else if (standard_steps && table == rook && is_standard_table(table, nc_rook, 6)) {
        standard_lines<WHITE_MAN, ROOK_GROUPS, -1, 10, 1, -10>(s, P, E, tally);
    } else if (standard_steps && table == queen && is_standard_table(table, nc_queen, 10)) {
        standard_lines<WHITE_MAN, QUEEN_GROUPS, -1, 9, 10, 11, 1, -9, -10, -11>(s, P, E, tally);
    } else {
        // Copies for the walk, whose line routine is not inlined there: were the fast paths'
        // counters passed out by reference, they would live in memory on those paths too.
        ManTally walked = tally;
        int escapes = E;
        table_lines<WHITE_MAN>(table, s, P, escapes, walked);
        tally = walked;
        E = escapes;
    }
    // Step 3. Attacked with fewer than two escapes: trapped.
    if (E == 1) tally.pin -= S * TRAPPED_ONE_ESCAPE;
    if (E == 0) tally.pin -= S * TRAPPED_NO_ESCAPE;
    // Step 4. Low mobility costs extra.
    diff_mobility = S * (tally.mob - m0);
    if (diff_mobility < 2) tally.mob += S * (2 * diff_mobility - 4);
    tally.store();
}

void w_check_directions(const signed char* table, int s) { check_directions<true>(table, s); }
void b_check_directions(const signed char* table, int s) { check_directions<false>(table, s); }

// --- knights ----------------------------------------------------------------------------------

// One leap of a knight of White (WHITE_MAN) or Black to t.
template <bool WHITE_MAN>
static inline void knight_leap(int t, int& E, ManTally& tally) {
    const int c = sq[t];
    if (c == EMPTY) {
        if (WHITE_MAN)
            tally.w_leap(t, E);
        else
            tally.b_leap(t, E);
    } else if (c == (WHITE_MAN ? -PAWN : PAWN)) {
        if (WHITE_MAN)
            tally.w_move(t, KNIGHT);
        else
            tally.b_move(t, -KNIGHT);
    } else if (WHITE_MAN ? is_black_man(c) : is_white_man(c)) {
        if (WHITE_MAN)
            tally.w_move(t, KNIGHT);
        else
            tally.b_move(t, -KNIGHT);
        E = SAFE;
    }
}

#if VINTREL_VECTOR_CELLS
// The standard leaps, the lanes of one vector lookup.
inline constexpr int KNIGHT_LEAPS = 8;
alignas(16) static constexpr signed char KNIGHT_LEAP_STEPS[KNIGHT_LEAPS] = {8,  19,  21,  12,
                                                                           -8, -19, -21, -12};

// The eight leaps at once, as knight_leap takes them one by one: which of them are moves and
// escapes changes from knight to knight, so the sums of flags save the branches.
template <bool WHITE_MAN>
static inline void vector_leaps(int s, int& E, ManTally& tally) {
    constexpr int S = WHITE_MAN ? 1 : -1;
    constexpr uint64_t LEAPS = (1ull << KNIGHT_LEAPS) - 1;
    // The other lanes read the knight's own square, and are masked off.
    const __m512i squares = _mm512_add_epi8(_mm512_set1_epi8(static_cast<char>(s)),
                                            _mm512_maskz_loadu_epi8(LEAPS, KNIGHT_LEAP_STEPS));
    const __m512i codes = cells_at(sq, squares);
    const __m512i w = cells_at(attack_w_min, squares);
    const __m512i b = cells_at(attack_b_min, squares);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i enemy = WHITE_MAN ? _mm512_sub_epi8(zero, b) : w;
    const __m512i own = WHITE_MAN ? w : _mm512_sub_epi8(zero, b);
    const __m512i seen = WHITE_MAN ? _mm512_sub_epi8(zero, codes) : codes;  // other side's > 0
    const auto at_least = [](__m512i v, int c) {
        return _mm512_cmpge_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(c)));
    };
    const auto equal = [](__m512i v, int c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(c)));
    };
    const uint64_t empty = equal(codes, EMPTY) & LEAPS;
    const uint64_t men = at_least(seen, PAWN) & LEAPS;  // men of the other side
    const uint64_t moves = empty | men;
    const uint64_t unattacked = at_least(enemy, NO_WHITE_ATTACK);
    const uint64_t covered = ~at_least(own, NO_WHITE_ATTACK);
    tally.mob += S * __builtin_popcountll(moves);
    tally.free_sq +=
        S * __builtin_popcountll(moves & (unattacked | (at_least(enemy, KNIGHT) & covered)));
    if ((men & ~equal(seen, PAWN)) != 0) {
        E = SAFE;  // a piece to take: a way out
    } else if (E < 2) {
        const uint64_t escape = unattacked | (~equal(enemy, PAWN) & covered);
        const int e = E + __builtin_popcountll(empty & escape);
        E = e < 2 ? e : 2;
    }
}
#endif

// The leaps of the knight table: the standard ones at once where the processor can, else
// compiled in and unrolled.
template <bool WHITE_MAN, int... D>
static inline void standard_leaps(int s, int& E, ManTally& tally) {
#if VINTREL_VECTOR_CELLS
    vector_leaps<WHITE_MAN>(s, E, tally);
#else
    (knight_leap<WHITE_MAN>(s + D, E, tally), ...);
#endif
}
template <bool WHITE_MAN>
static inline void knight_leaps(int s, int& E, ManTally& tally) {
    if (standard_steps && is_standard_table(knight, nc_knight, 10)) {
        standard_leaps<WHITE_MAN, 8, 19, 21, 12, -8, -19, -21, -12>(s, E, tally);
    } else {
        for (int i = 1; knight[i] != TABLE_END; ++i)
            knight_leap<WHITE_MAN>(s + knight[i], E, tally);
    }
}

void w_check_knight(int s) {
    ManTally tally;
    const int m0 = tally.mob, phase = materiel_10_0;
    gem_mobility = tally.mob;
    const int N = w_n_sq[s];
    sum_centre[0] += phase * N / 8;
    // Step 2. Outpost: no black pawn can attack the square now or on its file up to rank 6.
    if (N >= 8 && attack_b_min[s] != -PAWN) {
        bool outpost = true;
        for (int x = s + 10; x < SQ_A7; x += 10)
            if (attack_b_min[x] == -PAWN) outpost = false;
        if (outpost) {
            int N2 = N;
            if (attack_w_min[s] == PAWN)
                N2 += 12;
            else if (w_attacks(s))
                N2 += 6;
            if (!b_attacks(s)) N2 += 6;
            if (sq[s + 10] == -PAWN) N2 += 3;
            sum_centre[0] += phase * N2 / 8;
        }
    }
    // Step 3. En prise.
    int E = (b_attacks(s) && !w_attacks(s)) || attack_b_min[s] == -PAWN ? 0 : SAFE;
    // Step 4. The leaps.
    knight_leaps<true>(s, E, tally);
    // Step 5. Trapped.
    if (E == 1) tally.pin -= TRAPPED_ONE_ESCAPE;
    if (E == 0) tally.pin -= TRAPPED_NO_ESCAPE;
    // Step 6. Low mobility.
    diff_mobility = tally.mob - m0;
    if (diff_mobility < 2) tally.mob += 3 * diff_mobility - 6;
    tally.store();
}

void b_check_knight(int s) {
    ManTally tally;
    const int m0 = tally.mob, phase = materiel_10_0;
    gem_mobility = tally.mob;
    const int N = b_n_sq[s];
    sum_centre[0] -= phase * N / 8;
    // Step 2. Outpost: no white pawn can attack the square now or on its file down to rank 3.
    if (N >= 8 && attack_w_min[s] != PAWN) {
        bool outpost = true;
        for (int x = s - 10; x > SQ_H2; x -= 10)
            if (attack_w_min[x] == PAWN) outpost = false;
        if (outpost) {
            int N2 = N;
            if (attack_b_min[s] == -PAWN)
                N2 += 12;
            else if (b_attacks(s))
                N2 += 6;
            if (!w_attacks(s)) N2 += 6;
            if (sq[s - 10] == PAWN) N2 += 3;
            sum_centre[0] -= phase * N2 / 8;
        }
    }
    // Step 3. En prise.
    int E = (w_attacks(s) && !b_attacks(s)) || attack_w_min[s] == PAWN ? 0 : SAFE;
    // Step 4. The leaps.
    knight_leaps<false>(s, E, tally);
    // Step 5. Trapped.
    if (E == 1) tally.pin += TRAPPED_ONE_ESCAPE;
    if (E == 0) tally.pin += TRAPPED_NO_ESCAPE;
    // Step 6. Low mobility.
    diff_mobility = m0 - tally.mob;
    if (diff_mobility < 2) tally.mob += 6 - 3 * diff_mobility;
    tally.store();
}

// --- rooks --------------------------------------------------------------------------------------

// What one scan along the rook's file found.
struct FileScan {
    bool open_end;  // reached the border
    int j;          // men passed
    int off2;       // own rooks (1) and queens (5) met before any other man
};

// The rook-pawn divisor: t counts the men between (a queen as one more than a rook).
static int pawn_divisor(int t) { return t == 1 ? 30 : 10 * (t + 1); }
static int men_between(const FileScan& sc) { return sc.j + (sc.off2 > 4 ? sc.off2 - 4 : sc.off2); }
static int open_file_bonus(int j, int off, int m) {
    int b = (50 - 4 * j) * m / 10;
    if (off > 0) b += off <= 5 ? 3 : (off == 6 ? 8 : 6);
    return b;
}

// One scan of a white rook's file from s in direction d (+10 up, -10 down).
static FileScan w_rook_scan(int s, int d, int off, int& n) {
    const int m = materiel_10_0, r = rank_of(s), bp = pili_count(pilibp);
    FileScan sc{false, 0, 0};
    for (int x = s + d;; x += d) {
        const int c = sq[x];
        if (c == BORDER) {
            sc.open_end = true;
            return sc;
        }
        // Penetration into ranks 6 to 8, before any man has been passed.
        if (x > SQ_H5 && sc.j == 0 && sc.off2 == 0 && (c == EMPTY || is_black_man(c))) {
            const int a = attack_b_min[x], w = attack_w_min[x];
            const bool unsafe = (a <= -PAWN && a >= -BISHOP) ||
                                (a == -ROOK && w > BISHOP && off < 1) ||
                                ((a == -QUEEN || a == -KING) && w == NO_WHITE_ATTACK && off < 1);
            if (!unsafe) {
                int T = rank_of(x) == 7 ? 18 : 8;
                if (rank_of(x) >= 7 && rank_of(sqbk) == 8) T += 5;
                if (c != EMPTY) T += 4;
                ++n;
                vrook += m * (T + bp) / (10 * n);
            }
        }
        if (c == EMPTY) continue;
        if (c == QUEEN || c == ROOK) {
            if (sc.j == 0)
                sc.off2 += c == QUEEN ? 5 : 1;
            else
                ++sc.j;
        } else if (c == KNIGHT || c == BISHOP || c == KING) {
            ++sc.j;
        } else if (c <= -KNIGHT) {
            if (c == -QUEEN || c == -KING) vrook += 8;
            if ((c == -KNIGHT || c == -BISHOP) && sc.j == 0 && sc.off2 == 0 &&
                attack_b_min[x] != -PAWN)
                vrook += 5;
            ++sc.j;
        } else {
            // A pawn ends the scan.
            const int t = men_between(sc), u = pawn_divisor(t), pr = rank_of(x);
            if (c == PAWN) {
                if (pawnstatus[x] == PAWN_PASSED) {
                    vrook += d / 2 + 20 + pr * 5 * (10 - m) / u;
                } else {
                    if (pawnstatus[x] == PAWN_BACKWARD) vrook += 3;
                    if (d > 0) vrook += 2 * abs_int(pr - r) - 6 - t;
                    // The pawn's way up: the first square a black pawn guards.
                    int k = 0, occupied = 0;
                    for (int y = x + 10; sq[y] != BORDER; y += 10) {
                        ++k;
                        if (sq[y] != EMPTY) ++occupied;
                        if (attack_b_min[y] == -PAWN) {
                            if (!(attack_w_min[y] != PAWN && sq[y + 9] == -PAWN &&
                                  sq[y + 11] == -PAWN)) {
                                vrook += 15 - k - 4 * occupied;
                                if (sq[y + 9] == -PAWN && sq[y - 1] != EMPTY) vrook += 2;
                                if (sq[y + 11] == -PAWN && sq[y + 1] != EMPTY) vrook += 2;
                            }
                            break;
                        }
                        if (sq[y] == PAWN || sq[y] == -PAWN) break;
                    }
                }
            } else {
                if (pawnstatus[x] == PAWN_PASSED) {
                    vrook += (45 - 5 * pr) * (10 - m) / u - d / 2 + 20;
                } else {
                    if (pawnstatus[x] == PAWN_ISOLATED || pawnstatus[x] == PAWN_BACKWARD) vrook += 3;
                    if (d > 0) vrook += 3 * (pr - t);
                    if (attack_b_min[x] == NO_BLACK_ATTACK)
                        vrook += 6 - t;
                    else if (attack_b_min[x] != -PAWN)
                        vrook += 3 - t;
                }
            }
            return sc;
        }
    }
}

void vrook_value(int s) {
    const int m = materiel_10_0, r = rank_of(s), f = file_of(s), bp = pili_count(pilibp);
    // Step 1. Centre files while pieces remain.
    vrook += m > 3 ? -3 - abs_int(4 - f) : -10;
    // Step 2. Advanced ranks.
    if (r == 7) {
        vrook += (bp + 55) * (m + 3) / 20;
        if (rank_of(sqbk) == 8) vrook += 10;
    } else if (r == 6 || r == 8) {
        vrook += (bp + 35) * (m + r - 5) / 20;
    }
    // Step 3. Behind the rook: own rooks and queens backing it, and whether the file is clear.
    int off = 0;
    bool clear_behind = false;
    for (int x = s - 10;; x -= 10) {
        const int c = sq[x];
        if (c == BORDER) {
            clear_behind = true;
            break;
        }
        if (c == ROOK)
            off += 1;
        else if (c == QUEEN)
            off += 5;
        else if (c != EMPTY)
            break;
    }
    // Steps 4 and 5. Up the file, then down when needed; the open-file bonus.
    int n = 0;  // penetration bonuses so far, over both scans
    const FileScan up = w_rook_scan(s, 10, off, n);
    if (clear_behind) {
        if (up.open_end)
            vrook += open_file_bonus(up.j, off, m);
        else
            w_rook_scan(s, -10, off, n);
        return;
    }
    const FileScan down = w_rook_scan(s, -10, up.off2, n);
    if (up.open_end && down.open_end) vrook += open_file_bonus(down.j, up.off2, m);
}

// One scan of a black rook's file from s in direction d (-10 toward rank 1 first). Mirrors the
// white scan, except for the two own-pawn rules marked below.
static FileScan b_rook_scan(int s, int d, int off, int& n) {
    const int m = materiel_10_0, r = 9 - rank_of(s), f = file_of(s), wp = pili_count(piliwp);
    FileScan sc{false, 0, 0};
    for (int x = s + d;; x += d) {
        const int c = sq[x];
        if (c == BORDER) {
            sc.open_end = true;
            return sc;
        }
        // Penetration into ranks 3 to 1, before any man has been passed.
        if (x < SQ_A4 && sc.j == 0 && sc.off2 == 0 && (c == EMPTY || is_white_man(c))) {
            const int a = attack_w_min[x], b = attack_b_min[x];
            const bool unsafe = (a >= PAWN && a <= BISHOP) ||
                                (a == ROOK && b < -BISHOP && off < 1) ||
                                ((a == QUEEN || a == KING) && b == NO_BLACK_ATTACK && off < 1);
            if (!unsafe) {
                int T = rank_of(x) == 2 ? 18 : 8;
                if (rank_of(x) <= 2 && rank_of(sqwk) == 1) T += 5;
                if (c != EMPTY) T += 4;
                ++n;
                vrook -= m * (T + wp) / (10 * n);
            }
        }
        if (c == EMPTY) continue;
        if (c == -QUEEN || c == -ROOK) {
            if (sc.j == 0)
                sc.off2 += c == -QUEEN ? 5 : 1;
            else
                ++sc.j;
        } else if (c == -KNIGHT || c == -BISHOP || c == -KING) {
            ++sc.j;
        } else if (c >= KNIGHT) {
            if (c == QUEEN || c == KING) vrook -= 8;
            if ((c == KNIGHT || c == BISHOP) && sc.j == 0 && sc.off2 == 0 &&
                attack_w_min[x] != PAWN)
                vrook -= 5;
            ++sc.j;
        } else {
            // A pawn ends the scan. dd: +10 toward rank 1 (Black's "up"), -10 toward rank 8.
            const int dd = -d;
            const int t = men_between(sc), u = pawn_divisor(t), pr = 9 - rank_of(x);
            if (c == -PAWN) {
                if (pawnstatus[x] == PAWN_PASSED) {
                    vrook -= dd / 2 + 20 + pr * 5 * (10 - m) / u;
                } else {
                    if (pawnstatus[x] == PAWN_BACKWARD) vrook -= 3;
                    // Asymmetric on purpose: t is subtracted here as in the white rule.
                    if (dd > 0) vrook += 6 - 2 * abs_int(pr - r) - t;
                    // Asymmetric on purpose: no white counterpart. The pawn's way is open.
                    if (sq[x - 10] == EMPTY && (rank_of(x) != 7 || sq[x - 20] == EMPTY))
                        vrook += t - (7 - abs_int(4 - f));
                    // The pawn's way down: the first square a white pawn guards.
                    int k = 0, occupied = 0;
                    for (int y = x - 10; sq[y] != BORDER; y -= 10) {
                        ++k;
                        if (sq[y] != EMPTY) ++occupied;
                        if (attack_w_min[y] == PAWN) {
                            if (!(attack_b_min[y] != -PAWN && sq[y - 9] == PAWN &&
                                  sq[y - 11] == PAWN)) {
                                vrook -= 15 - k - 4 * occupied;
                                if (sq[y - 11] == PAWN && sq[y - 1] != EMPTY) vrook -= 2;
                                if (sq[y - 9] == PAWN && sq[y + 1] != EMPTY) vrook -= 2;
                            }
                            break;
                        }
                        if (sq[y] == PAWN || sq[y] == -PAWN) break;
                    }
                }
            } else {
                if (pawnstatus[x] == PAWN_PASSED) {
                    vrook -= (45 - 5 * pr) * (10 - m) / u - dd / 2 + 20;
                } else {
                    if (pawnstatus[x] == PAWN_ISOLATED || pawnstatus[x] == PAWN_BACKWARD) vrook -= 3;
                    if (dd > 0) vrook -= 3 * (pr - t);
                    if (attack_w_min[x] == NO_WHITE_ATTACK)
                        vrook -= 6 - t;
                    else if (attack_w_min[x] != PAWN)
                        vrook -= 3 - t;
                }
            }
            return sc;
        }
    }
}

void vrookblack_value(int s) {
    const int m = materiel_10_0, r = 9 - rank_of(s), f = file_of(s), wp = pili_count(piliwp);
    // Step 1. Centre files while pieces remain.
    vrook -= m > 3 ? -3 - abs_int(4 - f) : -10;
    // Step 2. Advanced ranks (counted from Black's side).
    if (r == 7) {
        vrook -= (wp + 55) * (m + 3) / 20;
        if (rank_of(sqwk) == 1) vrook -= 10;
    } else if (r == 6 || r == 8) {
        vrook -= (wp + 35) * (m + r - 5) / 20;
    }
    // Step 3. Behind the rook.
    int off = 0;
    bool clear_behind = false;
    for (int x = s + 10;; x += 10) {
        const int c = sq[x];
        if (c == BORDER) {
            clear_behind = true;
            break;
        }
        if (c == -ROOK)
            off += 1;
        else if (c == -QUEEN)
            off += 5;
        else if (c != EMPTY)
            break;
    }
    // Steps 4 and 5. Toward rank 1, then toward rank 8 when needed; the open-file bonus.
    int n = 0;
    const FileScan up = b_rook_scan(s, -10, off, n);
    if (clear_behind) {
        if (up.open_end)
            vrook -= open_file_bonus(up.j, off, m);
        else
            b_rook_scan(s, 10, off, n);
        return;
    }
    const FileScan down = b_rook_scan(s, 10, up.off2, n);
    if (up.open_end && down.open_end) vrook -= open_file_bonus(down.j, up.off2, m);
}

}  // namespace vintrel
