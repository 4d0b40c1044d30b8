// Static exchange evaluation: the value of a capture sequence on one square, the threat on
// every own man before and after a trial move, and the quiet-position test.
#include "movegen/exchange.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "eval/eval.h"
#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/cells.h"
#include "search/search.h"

namespace vintrel {

namespace {

inline constexpr int SEE_NOISE = 50;     // a threat below this counts as none
inline constexpr int QUIET_MARGIN = 80;  // what a man may lose and still count as quiet

// Fixed shortcut amounts: a cheap attacker wins about this much, whatever the defence.
inline constexpr int QUEEN_BY_ROOK = 775;
inline constexpr int QUEEN_BY_PAWN = 1000;
inline constexpr int QUEEN_BY_MINOR = 900;
inline constexpr int ROOK_BY_PAWN = 450;
inline constexpr int MINOR_BY_PAWN = 250;

inline constexpr int SEE_RAYS = 8;       // lines 0..3 from the rook table, 4..7 from the bishop's
inline constexpr int SEE_LINE_CAP = 11;  // entries a line can hold
inline constexpr int NO_PICK = -1;
inline constexpr int KNIGHT_PICK = SEE_RAYS;  // the candidate is a knight, not a line front
inline constexpr int DIAGNOSTIC_MAGIC = 44;
inline constexpr int DIAGNOSTIC_SQUARE = 65;  // e5

inline constexpr int W_PAWN_STEP = 10, B_PAWN_STEP = -10;
inline constexpr int STANDARD_KNIGHT_BYTES = 9;  // eight leaps and the terminator
inline constexpr int STANDARD_LINE_BYTES = 5;    // four steps and the terminator

using Threat = ThreatVerdict;

bool is_line_step(int d) { return d != 0 && d != KNIGHT_LEAP; }
constexpr bool is_straight(int d) { return d == 1 || d == -1 || d == 10 || d == -10; }
bool is_trace_ply() { return fp && discztrace > 0 && ply <= discztrace; }

// The attackers of one square, each line in order of distance from it. A line's entries are
// cells[front[l]] up to cells[limit[l]]: the walks give each line SEE_LINE_CAP cells, the vector
// lookup packs them line after line.
struct Attackers {
    signed char cells[SEE_RAYS * SEE_LINE_CAP];  // piece codes, nearest first
    unsigned char front[SEE_RAYS];  // the line's front: entries before it are used
    unsigned char limit[SEE_RAYS];  // one past the line's last entry
    // The lines holding an entry, in line order: the rounds look only there.
    unsigned char lines[SEE_RAYS];
    int n_lines;
    int w_knights, b_knights, w_knights_used, b_knights_used;
    signed char end[SEE_RAYS];  // the last square each walk read
    bool collected;             // false: a shortcut answered before any line was walked
};

// What a code is to a line walk, by code + 8: most squares are empty or end the walk.
inline constexpr unsigned char STRAIGHT_SLIDER = 1, DIAGONAL_SLIDER = 2, A_KING = 4;
inline constexpr unsigned char LINE_KIND[16] = {
    0, A_KING, STRAIGHT_SLIDER | DIAGONAL_SLIDER, STRAIGHT_SLIDER, DIAGONAL_SLIDER, 0, 0, 0,
    0, 0, 0, 0, DIAGONAL_SLIDER, STRAIGHT_SLIDER, STRAIGHT_SLIDER | DIAGONAL_SLIDER, A_KING};
constexpr unsigned char line_kind(int code) { return LINE_KIND[code + 8]; }

// The kind of line a step follows, as a LINE_KIND bit, by step + 11: is_straight as a table.
inline constexpr int LINE_STEP_SPAN = 11;
inline constexpr unsigned char LINE_OF_STEP[2 * LINE_STEP_SPAN + 1] = {
    DIAGONAL_SLIDER, STRAIGHT_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER,
    DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER,
    STRAIGHT_SLIDER, DIAGONAL_SLIDER, STRAIGHT_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER,
    DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER, DIAGONAL_SLIDER,
    DIAGONAL_SLIDER, STRAIGHT_SLIDER, DIAGONAL_SLIDER};
constexpr unsigned char line_of(int step) { return LINE_OF_STEP[step + LINE_STEP_SPAN]; }
constexpr bool line_of_step_is_straight() {
    for (int d = -LINE_STEP_SPAN; d <= LINE_STEP_SPAN; ++d)
        if ((line_of(d) == STRAIGHT_SLIDER) != is_straight(d)) return false;
    return true;
}
static_assert(line_of_step_is_straight(), "LINE_OF_STEP must agree with is_straight");

// A queen, a rook on a rank or file, a bishop on a diagonal: it attacks along the line (d a
// unit step of tab_dir).
constexpr bool matches_line(int code, int d) { return (line_kind(code) & line_of(d)) != 0; }
// A rook on a diagonal or a bishop on a rank or file: it blocks the line without using it.
constexpr bool is_non_matching(int code, int d) {
    const unsigned char k = line_kind(code);
    return (k & (STRAIGHT_SLIDER | DIAGONAL_SLIDER)) != 0 && (k & line_of(d)) == 0;
}
// Both, for every code and unit step, as the men's kinds say.
constexpr bool line_tests_follow_the_kinds() {
    const int steps[] = {1, -1, 10, -10, 9, -9, 11, -11};
    for (int code = -KING; code <= KING; ++code) {
        const int k = code < 0 ? -code : code;
        for (const int d : steps) {
            const bool straight = is_straight(d);
            const bool matching =
                k == QUEEN || (k == ROOK && straight) || (k == BISHOP && !straight);
            const bool blocking = (k == ROOK && !straight) || (k == BISHOP && straight);
            if (matches_line(code, d) != matching || is_non_matching(code, d) != blocking)
                return false;
        }
    }
    return true;
}
static_assert(line_tests_follow_the_kinds(), "LINE_KIND and LINE_OF_STEP must agree with the men");

// Signed worth of a man: White positive, Black negative.
int signed_value(int code) { return code > 0 ? men_value[code] : -men_value[-code]; }

// Where the walks list line l's entries: SEE_LINE_CAP cells of its own.
inline signed char* line_cells(Attackers& a, int l) { return a.cells + l * SEE_LINE_CAP; }

// Walks one line from x on, c = sq[x] already read: sliders of the kind (either colour) are
// listed after the n entries already there and passed, empty squares passed, anything else
// ends it. Returns the length.
inline int walk_line(signed char* out, int n, int x, int c, int d, unsigned char kind,
                     signed char& end) {
    for (;;) {
        if (c != EMPTY) {
            if (!(line_kind(c) & kind)) {
                end = static_cast<signed char>(x);
                return n;
            }
            if (n < SEE_LINE_CAP) out[n++] = static_cast<signed char>(c);
        }
        x += d;
        c = sq[x];
    }
}

// Rank and file lines: rooks and queens of both colours are seen through each other.
inline void straight_line(Attackers& a, int l, int t, int d, int& lines) {
    const int first = sq[t + d];
    int n;
    if (line_kind(first) & A_KING) {
        line_cells(a, l)[0] = static_cast<signed char>(first);
        a.end[l] = static_cast<signed char>(t + d);
        n = 1;
    } else {
        n = walk_line(line_cells(a, l), 0, t + d, first, d, STRAIGHT_SLIDER, a.end[l]);
    }
    a.limit[l] = static_cast<unsigned char>(a.front[l] + n);
    if (n != 0) a.lines[lines++] = l;
}

// Diagonals: a pawn on the first square counts only when it attacks t.
inline void diagonal_line(Attackers& a, int k, int t, int d, int& lines) {
    const int first = sq[t + d];
    int n = 0;
    a.end[k] = static_cast<signed char>(t + d);
    if (line_kind(first) & A_KING) {
        line_cells(a, k)[0] = static_cast<signed char>(first);
        n = 1;
    } else if (first == PAWN || first == -PAWN) {
        if ((first == PAWN && d < 0) || (first == -PAWN && d > 0)) {
            line_cells(a, k)[0] = static_cast<signed char>(first);
            n = walk_line(line_cells(a, k), 1, t + 2 * d, sq[t + 2 * d], d, DIAGONAL_SLIDER,
                          a.end[k]);
        }
    } else {
        n = walk_line(line_cells(a, k), 0, t + d, first, d, DIAGONAL_SLIDER, a.end[k]);
    }
    a.limit[k] = static_cast<unsigned char>(a.front[k] + n);
    if (n != 0) a.lines[lines++] = k;
}

// The board's occupancy as bits, for the standard walks: bit OCCUPANCY_OFFSET + x of the words
// is sq[x] != EMPTY. Border cells count as occupied, so every walk meets one within eight steps;
// the cells below 0 (word 0) read as empty and those from 120 on as occupied, neither is reached.
inline constexpr int OCCUPANCY_WORDS = 4;
inline constexpr int OCCUPANCY_OFFSET = 64;

inline void read_occupancy(uint64_t* w) {
    w[0] = 0;
    w[3] = ~uint64_t{0};
#if defined(__AVX2__)
    const __m256i empty = _mm256_set1_epi8(EMPTY);
    const auto empties = [&](int x) -> uint64_t {
        const __m256i cells = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sq + x));
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(cells, empty)));
    };
    // Cells 88..119 in the last load: 96 onwards are its bits 8 up.
    w[1] = ~(empties(0) | empties(32) << 32);
    w[2] = ~(empties(64) | (empties(88) >> 8) << 32);
#elif defined(__SSE2__)
    const __m128i empty = _mm_set1_epi8(EMPTY);
    const auto empties = [&](int x) -> uint64_t {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sq + x));
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells, empty)));
    };
    // Cells 104..119 in the last load: 112 onwards are its bits 8 up.
    w[1] = ~(empties(0) | empties(16) << 16 | empties(32) << 32 | empties(48) << 48);
    w[2] = ~(empties(64) | empties(80) << 16 | empties(96) << 32 | (empties(104) >> 8) << 48);
#else
    w[1] = w[2] = ~uint64_t{0};
    for (int x = 0; x < BOARD_CELLS; ++x)
        if (sq[x] == EMPTY) w[1 + x / 64] &= ~(uint64_t{1} << (x % 64));
#endif
}

// The 64 occupancy bits of cells p .. p + 63 (p from -64 to 127).
inline uint64_t occupancy_from(const uint64_t* w, int p) {
    const int q = p + OCCUPANCY_OFFSET;
    const int i = q >> 6, s = q & 63;
    return (w[i] >> s) | (w[i + 1] << 1 << (63 - s));
}

// The cells a step D reaches within a 64-bit window: k * |D| for k = 1, 2, ..., as bits of the
// window read from x + 1 on (D > 0, bit k*D - 1) or up to x - 1 (D < 0, bit 64 - k*|D|).
template <int D>
constexpr uint64_t window_steps() {
    constexpr int e = D > 0 ? D : -D;
    uint64_t bits = 0;
    for (int k = 1; k * e <= 64; ++k) bits |= uint64_t{1} << (D > 0 ? k * e - 1 : 64 - k * e);
    return bits;
}

// The first cell after x along D that is not empty (a man or the border), from the window of
// occupancy bits on that side of x. A long empty run beyond the window is walked square by
// square; only the longest lines need it.
template <int D>
inline int next_occupied(uint64_t window, int x) {
    constexpr int e = D > 0 ? D : -D;
    constexpr int in_window = 64 / e;  // steps the window holds
    const uint64_t hits = window & window_steps<D>();
    if (in_window < 8 && hits == 0) {  // eight steps always reach the border
        x += in_window * D;
        do x += D;
        while (sq[x] == EMPTY);
        return x;
    }
    return D > 0 ? x + 1 + __builtin_ctzll(hits) : x - 1 - __builtin_clzll(hits);
}

// The window next_occupied needs on x's side.
template <int D>
inline uint64_t window_of(const uint64_t* w, int x) {
    return D > 0 ? occupancy_from(w, x + 1) : occupancy_from(w, x - 64);
}

// What the first man on a standard line is to its walk: LISTED, and GOES_ON when the walk looks
// behind it. Next to t a king and a pawn that attacks t count; further off only the sliders of
// the line's kind. By code + 8, plus FRONT_NEXT_TO for a man next to t.
inline constexpr unsigned char LISTED = 1, GOES_ON = 2;
inline constexpr int FRONT_NEXT_TO = 16;
struct FrontRules {
    unsigned char by_code[2 * FRONT_NEXT_TO];
};
template <int D, bool DIAGONAL>
constexpr FrontRules front_rules() {
    constexpr unsigned char kind = DIAGONAL ? DIAGONAL_SLIDER : STRAIGHT_SLIDER;
    FrontRules r{};
    for (int code = -8; code < 8; ++code) {
        const unsigned char k = line_kind(code);
        const bool slider = (k & kind) != 0;
        const bool pawn = DIAGONAL && code == (D < 0 ? PAWN : -PAWN);  // a pawn that attacks t
        r.by_code[code + 8] = slider ? LISTED | GOES_ON : 0;
        r.by_code[FRONT_NEXT_TO + code + 8] =
            slider || pawn ? LISTED | GOES_ON : (k & A_KING) ? LISTED : 0;
    }
    return r;
}

// One line of the standard tables, its step known to the compiler: the walk of straight_line
// (or diagonal_line), the empty squares passed over by the occupancy bits (`window`: those on
// D's side of t).
template <int D, bool DIAGONAL>
inline void standard_line(Attackers& a, const uint64_t* occupancy, uint64_t window, int l, int t,
                          int& lines) {
    constexpr unsigned char kind = DIAGONAL ? DIAGONAL_SLIDER : STRAIGHT_SLIDER;
    static constexpr FrontRules rules = front_rules<D, DIAGONAL>();
    signed char* const out = line_cells(a, l);
    int x = next_occupied<D>(window, t);
    int c = sq[x];
    const unsigned char r = rules.by_code[c + 8 + FRONT_NEXT_TO * (x == t + D)];
    out[0] = static_cast<signed char>(c);  // kept only when LISTED
    int n = r & LISTED;
    if (r & GOES_ON) {
        for (;;) {
            x = next_occupied<D>(window_of<D>(occupancy, x), x);
            c = sq[x];
            if (!(line_kind(c) & kind)) break;
            if (n < SEE_LINE_CAP) out[n++] = static_cast<signed char>(c);
        }
    }
    a.end[l] = static_cast<signed char>(x);
    a.limit[l] = static_cast<unsigned char>(a.front[l] + n);
    a.lines[lines] = static_cast<unsigned char>(l);
    lines += n != 0;
}

// The standard knight's leaps (the knight table's, in its order), aligned for a vector load.
alignas(16) inline constexpr signed char STANDARD_LEAPS[STANDARD_KNIGHT_BYTES - 1] = {
    8, 19, 21, 12, -8, -19, -21, -12};

// Where the processor also compresses bytes, the standard lines and leaps are read in vector
// lookups instead of walked.
#if VINTREL_VECTOR_CELLS && defined(__AVX512VBMI2__)
#define VINTREL_VECTOR_ATTACKERS 1
#else
#define VINTREL_VECTOR_ATTACKERS 0
#endif

#if VINTREL_VECTOR_ATTACKERS
// --- the standard attackers in vector lookups ------------------------------------------------
// The walks above pay a mispredicted exit on most lines, their lengths changing from square to
// square. Here one lookup reads all eight lines. Lane 8 * l + k holds the cell k + 1 steps from
// t along line l (the lines of standard_line, in its order: straight 0..3, diagonal 4..7); a
// line has at most seven squares, so from its border cell on, up to slot 7, every slot holds
// that border cell. Lane masks (a byte per line, a bit per slot) then find what standard_line
// finds: each line's first man, whether the walk goes on behind it, and the first man beyond
// that is no slider of the line's kind, where it stops. Each line's entries are the men from
// its first one up to the stop: compressed in lane order, they lie line after line.
static_assert(SEE_RAYS == LINE_COUNT, "one lane line per ray");
inline constexpr int SEE_LINE_STEPS[SEE_RAYS] = {-1, 10, 1, -10, 9, 11, -9, -11};
inline constexpr uint64_t STRAIGHT_LANES = 0x00000000FFFFFFFFull;  // lines 0..3
inline constexpr uint64_t DIAGONAL_LANES = ~STRAIGHT_LANES;        // lines 4..7
// The squares next to t from which a pawn attacks it: a white pawn below t (lines 6 and 7),
// a black one above (lines 4 and 5).
inline constexpr uint64_t WHITE_PAWN_SLOTS = SLOT_0 & 0xFFFF000000000000ull;
inline constexpr uint64_t BLACK_PAWN_SLOTS = SLOT_0 & 0x0000FFFF00000000ull;
static_assert(SEE_LINE_STEPS[4] > 0 && SEE_LINE_STEPS[5] > 0 && SEE_LINE_STEPS[6] < 0 &&
                  SEE_LINE_STEPS[7] < 0 && !is_straight(SEE_LINE_STEPS[4]) &&
                  is_straight(SEE_LINE_STEPS[0]) && is_straight(SEE_LINE_STEPS[3]),
              "the lane masks follow the lines' steps");
static_assert(SEE_RAYS * LINE_SLOTS == 64 && SEE_RAYS * SEE_LINE_CAP >= 64,
              "a vector of lanes, and room for all of them packed");

inline constexpr LineCells SEE_LINE_CELLS = lines_from_every_square(SEE_LINE_STEPS);
static_assert(SEE_LINE_CELLS.slot[SQ_A1][5 * LINE_SLOTS + 6] == SQ_H8 &&
                  SEE_LINE_CELLS.slot[SQ_A1][5 * LINE_SLOTS + 7] == SQ_H8 + 11,
              "a1's long diagonal: seven squares to h8, then the border");

inline constexpr uint64_t LEAP_LANES = (1ull << (STANDARD_KNIGHT_BYTES - 1)) - 1;
alignas(16) inline constexpr signed char LINE_NUMBERS[16] = {0, 1, 2, 3, 4, 5, 6, 7};

// Every slot of the lines that have a slot set.
inline uint64_t whole_lines(uint64_t x) {
    const uint64_t any = (((x & ~SLOT_7) + ~SLOT_7) | x) & SLOT_7;
    return (any >> 7) * 0xFF;
}
// The number of set slots in each line, a byte per line.
inline uint64_t count_in_each_line(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

void vector_attackers(int t, Attackers& a) {
    const auto equal = [](__m512i v, int c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(c)));
    };
    // The leaps: the other lanes read t itself and are masked off.
    const __m512i leaps = _mm512_add_epi8(_mm512_set1_epi8(static_cast<char>(t)),
                                          _mm512_maskz_loadu_epi8(LEAP_LANES, STANDARD_LEAPS));
    const __m512i leap_codes = cells_at(sq, leaps);
    a.w_knights = __builtin_popcountll(equal(leap_codes, KNIGHT) & LEAP_LANES);
    a.b_knights = __builtin_popcountll(equal(leap_codes, -KNIGHT) & LEAP_LANES);
    a.w_knights_used = a.b_knights_used = 0;
    a.collected = true;

    const __m512i lanes = _mm512_load_si512(SEE_LINE_CELLS.slot[t]);
    const __m512i codes = cells_at(sq, lanes);
    const __m512i kinds = _mm512_abs_epi8(codes);
    const uint64_t occupied = ~equal(codes, EMPTY);  // men and border cells
    const uint64_t sliders = equal(kinds, QUEEN) | (equal(kinds, ROOK) & STRAIGHT_LANES) |
                             (equal(kinds, BISHOP) & DIAGONAL_LANES);  // of the line's kind
    const uint64_t pawns = (equal(codes, PAWN) & WHITE_PAWN_SLOTS) |
                           (equal(codes, -PAWN) & BLACK_PAWN_SLOTS);  // attacking t
    const uint64_t kings = equal(kinds, KING) & SLOT_0;

    // The first man: listed when it attacks t, walked past when a slider may stand behind it.
    const uint64_t first = lowest_in_each_line(occupied);
    const uint64_t goes_on = first & (sliders | pawns);
    const uint64_t listed = goes_on | (first & kings);
    const uint64_t beyond_first = ~((first - SLOT_0) | first);
    const uint64_t stop = lowest_in_each_line((occupied & ~sliders & beyond_first) | SLOT_7);
    const uint64_t walked = whole_lines(goes_on);
    const uint64_t entries =
        (walked & (first | (occupied & beyond_first & (stop - SLOT_0)))) | (~walked & listed);
    const uint64_t ends = (walked & stop) | (~walked & first);  // the last cell each walk read

    _mm512_storeu_si512(a.cells, _mm512_maskz_compress_epi8(entries, codes));
    const uint64_t len = count_in_each_line(entries);
    const uint64_t limit = len * SLOT_0;  // each line's byte: the entries up to its own
    const uint64_t front = limit - len;
    std::memcpy(a.front, &front, sizeof a.front);
    std::memcpy(a.limit, &limit, sizeof a.limit);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a.end),
                     _mm512_castsi512_si128(_mm512_maskz_compress_epi8(ends, lanes)));
    const __mmask16 held = _mm_cmpneq_epi8_mask(_mm_cvtsi64_si128(static_cast<long long>(len)),
                                                _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a.lines),
                     _mm_maskz_compress_epi8(held, _mm_load_si128(
                                                       reinterpret_cast<const __m128i*>(LINE_NUMBERS))));
    a.n_lines = __builtin_popcount(held);
}
#endif

void collect_attackers(int t, Attackers& a) {
#if VINTREL_VECTOR_ATTACKERS
    if (exchange_vector_lookups && std::memcmp(knight + 1, nc_knight + 1, STANDARD_KNIGHT_BYTES) == 0 &&
        std::memcmp(rook + 1, nc_rook + 1, STANDARD_LINE_BYTES) == 0 &&
        std::memcmp(bishop + 1, nc_bishop + 1, STANDARD_LINE_BYTES) == 0) {
        vector_attackers(t, a);
        return;
    }
#endif
    int wn = 0, bn = 0;
    if (std::memcmp(knight + 1, nc_knight + 1, STANDARD_KNIGHT_BYTES) == 0) {
        // The standard leaps, known to the compiler: eight reads and no branch.
        for (const int d : STANDARD_LEAPS) {
            const int c = sq[t + d];
            wn += c == KNIGHT;
            bn += c == -KNIGHT;
        }
    } else {
        for (int i = 1; knight[i] != TABLE_END; ++i) {
            const int c = sq[t + knight[i]];
            if (c == KNIGHT) ++wn;
            if (c == -KNIGHT) ++bn;
        }
    }
    a.w_knights = wn;
    a.b_knights = bn;
    a.w_knights_used = a.b_knights_used = 0;
    int lines = 0;
    a.collected = true;
    for (int l = 0; l < SEE_RAYS; ++l)  // a variant may have fewer lines: the rest stay empty
        a.front[l] = a.limit[l] = static_cast<unsigned char>(l * SEE_LINE_CAP);
    if (std::memcmp(rook + 1, nc_rook + 1, STANDARD_LINE_BYTES) == 0 &&
        std::memcmp(bishop + 1, nc_bishop + 1, STANDARD_LINE_BYTES) == 0) {
        // The standard lines, their steps known to the compiler.
        uint64_t occupancy[OCCUPANCY_WORDS];
        read_occupancy(occupancy);
        const uint64_t up = window_of<1>(occupancy, t), down = window_of<-1>(occupancy, t);
        standard_line<-1, false>(a, occupancy, down, 0, t, lines);
        standard_line<10, false>(a, occupancy, up, 1, t, lines);
        standard_line<1, false>(a, occupancy, up, 2, t, lines);
        standard_line<-10, false>(a, occupancy, down, 3, t, lines);
        standard_line<9, true>(a, occupancy, up, 4, t, lines);
        standard_line<11, true>(a, occupancy, up, 5, t, lines);
        standard_line<-9, true>(a, occupancy, down, 6, t, lines);
        standard_line<-11, true>(a, occupancy, down, 7, t, lines);
    } else {
        for (int l = 0; l < 4 && rook[1 + l] != TABLE_END; ++l) straight_line(a, l, t, rook[1 + l], lines);
        for (int l = 0; l < 4 && bishop[1 + l] != TABLE_END; ++l)
            diagonal_line(a, 4 + l, t, bishop[1 + l], lines);
    }
    a.n_lines = lines;
}

bool front_is(const Attackers& a, int l, bool white) {
    if (a.front[l] >= a.limit[l]) return false;
    return white ? a.cells[a.front[l]] > 0 : a.cells[a.front[l]] < 0;
}

// The cheapest capturer of each side: a knight unless a line front is strictly cheaper, and of
// fronts of one worth the first line. Values are signed (Black negative), 0 with NO_PICK.
inline void pick_both(const Attackers& a, int& wp, int& wv, int& bp, int& bv) {
    wp = bp = NO_PICK;
    wv = bv = 0;
    if (a.w_knights_used < a.w_knights) {
        wp = KNIGHT_PICK;
        wv = men_value[KNIGHT];
    }
    if (a.b_knights_used < a.b_knights) {
        bp = KNIGHT_PICK;
        bv = -men_value[KNIGHT];
    }
    for (int k = 0; k < a.n_lines; ++k) {
        const int l = a.lines[k];
        if (a.front[l] >= a.limit[l]) continue;
        const int c = a.cells[a.front[l]];
        if (c > 0) {
            const int v = men_value[c];
            if (wp == NO_PICK || v < wv) {
                wp = l;
                wv = v;
            }
        } else {
            const int v = -men_value[-c];
            if (bp == NO_PICK || v > bv) {
                bp = l;
                bv = v;
            }
        }
    }
}

void use_pick(Attackers& a, int pick, bool white) {
    if (pick == KNIGHT_PICK)
        ++(white ? a.w_knights_used : a.b_knights_used);
    else if (pick != NO_PICK)
        ++a.front[pick];
}

// The first capturer's line hides an enemy man behind the man it just used. It prefers
// another line whose front is its own and not followed by an enemy; failing that, the
// hidden man becomes the second side's recapturer.
void hidden_recapture(Attackers& a, bool first_white, int& first_pick, int& first_value,
                      int& second_pick, int& second_value, bool diagnose) {
    const int l = first_pick;
    if (l == NO_PICK || l == KNIGHT_PICK || !front_is(a, l, !first_white)) return;
    for (int k = 0; k < SEE_RAYS; ++k) {
        if (diagnose && !first_white) printf(" x=%d ", k);
        if (k == l || !front_is(a, k, first_white)) continue;
        const int behind = a.front[k] + 1;
        if (behind < a.limit[k] && (a.cells[behind] > 0) != first_white) continue;
        --a.front[l];  // the first choice goes back
        first_pick = k;
        first_value = signed_value(a.cells[a.front[k]]);
        ++a.front[k];
        return;
    }
    second_pick = l;
    second_value = signed_value(a.cells[a.front[l]]);
    ++a.front[l];
}

// Shortcuts that trust the attack tables (no trial move, or the square is its destination).
int table_shortcut(int t, int c) {
    if (c <= -KNIGHT && attack_w_min[t] < QUEEN) {
        const int a = attack_w_min[t];
        if (c == -QUEEN) return a == ROOK ? QUEEN_BY_ROOK : a == PAWN ? QUEEN_BY_PAWN : QUEEN_BY_MINOR;
        if (c == -ROOK && a == PAWN) return ROOK_BY_PAWN;
        if ((c == -BISHOP || c == -KNIGHT) && a == PAWN) return MINOR_BY_PAWN;
    }
    if (c >= KNIGHT && attack_b_min[t] > -QUEEN && attack_b_min[t] <= -PAWN) {
        const int a = attack_b_min[t];
        if (c == QUEEN) return a == -ROOK ? QUEEN_BY_ROOK : a == -PAWN ? QUEEN_BY_PAWN : QUEEN_BY_MINOR;
        if (c == ROOK && a == -PAWN) return ROOK_BY_PAWN;
        if ((c == BISHOP || c == KNIGHT) && a == -PAWN) return MINOR_BY_PAWN;
    }
    return -1;
}

// Shortcuts from the board alone: a trial move elsewhere has made the tables stale.
int pawn_shortcut(int t, int c) {
    if (c <= -KNIGHT && (sq[t - 9] == PAWN || sq[t - 11] == PAWN))
        return c == -QUEEN ? QUEEN_BY_MINOR : c == -ROOK ? ROOK_BY_PAWN : MINOR_BY_PAWN;
    if (c >= KNIGHT && (sq[t + 9] == -PAWN || sq[t + 11] == -PAWN))
        return c == QUEEN ? QUEEN_BY_MINOR : c == ROOK ? ROOK_BY_PAWN : MINOR_BY_PAWN;
    return -1;
}

int trial_exchange_value(int s);

[[gnu::noinline]] int recomputed_threat(int s) {
    const int v = trial_exchange_value(s);
    return v < SEE_NOISE ? 0 : v;
}

// Kept small, the exchange out of line: most men keep their threat, and only a recompute
// needs the exchange's frame.
inline int threat_value(Threat r, int s) {
    if (r == Threat::keep) return start_SEE[s];
    if (r == Threat::zero) return 0;
    return recomputed_threat(s);
}

void record_worst(int s, int r) {
    if (r > sq_worst_score1) {
        sq_worst2 = sq_worst1;
        sq_worst_score2 = sq_worst_score1;
        sq_worst1 = static_cast<signed char>(s);
        sq_worst_score1 = r;
    } else if (r > sq_worst_score2) {
        sq_worst2 = static_cast<signed char>(s);
        sq_worst_score2 = r;
    }
}

// --- after a trial move: which threats the move can have changed ------------------------------
// A node's start values (start_SEE) are the exchanges on every own man before any trial move.
// A trial move f-t changes the board on two squares, so the exchange on an own man s can only
// change through a line or leap that joins s to f or to t; the rules below decide, from those
// two squares alone, whether the start value still holds (keep), the exchange must be taken
// afresh (recompute) or the man is no longer threatened at all (zero). Keeping is the point:
// an exchange costs a walk of eight lines, a verdict a few reads. The attack tables still
// describe the board before the move. Where a rule keeps a value that the move did change, it
// does so on purpose: the ordering wants the worst exposure cheaply, not exactly. For White
// (Black mirrors colours, tables and pawn directions; "ahead" and "behind" below are the sign
// of the step, so on a rank a step of +1 counts as ahead for White and behind for Black, and
// there the two colours' walks are not each other's mirror image):
//
// The mover itself (s = t): recompute when Black attacked t or f before the move (the man
//   may now stand en prise, or have escaped); else keep, which is 0 here: nothing attacked it.
// The king moved (its own walk first, then the rules by origin):
//   - it left a square next to s: recompute when s is attacked and the king did not land next
//     to s again (a defender went away); else walk from s toward f as below;
//   - it landed next to s, s attacked: recompute when s was threatened (the king may defend
//     it now); keep when the king was White's least attacker of t and f was not attacked (a
//     step between squares it covered already); keep when it stepped along the line to s
//     taking nothing; walk from s toward f when it stepped along that line and took a man;
//     else the rules by origin.
// By the origin f:
//   - f on no line or leap from s: nothing behind f can reach s, so the destination decides;
//   - f a knight's leap from s: recompute when s is attacked and the mover is a knight (a
//     defender left); else the destination decides;
//   - f on a line, the mover a pawn that defended s from f: recompute when s is attacked;
//   - else the origin walk, from s toward f:
//     - a pawn next to s that the line does not pass (an own pawn ahead, an enemy pawn behind)
//       means the line never mattered: the destination decides;
//     - before f, a knight, a king or a slider of the wrong kind blocks the line: the
//       destination decides; the mover met on the way (it came along the line toward s): keep
//       when it took nothing (it still covers s as before) or, s unattacked, when it took a
//       man that did not use this line (no attacker of s went);
//     - beyond f, the first slider of the line's kind now sees s through f: recompute when
//       it is Black's (a new attacker), or White's while s is attacked (a new defender);
//     - at the end, when the line held an enemy man or s is attacked, and the mover was a
//       slider of the line's kind: recompute (a defender left the line); else the destination
//       decides.
// By the destination t:
//   - t on no line or leap from s: keep;
//   - t a knight's leap from s: recompute when a knight arrived or a black knight was taken
//     there and s was threatened; else keep (leaps do not see past men);
//   - s not attacked: keep when nothing, a pawn or a knight was taken (no attacker of s can
//     have gone), a rook taken on a diagonal or a bishop on a rank or file (it did not attack
//     along that line); otherwise the destination walk;
//   - the destination walk, from s toward t:
//     - a pawn next to s: an own pawn that stepped there behind s recomputes when s is
//       attacked; an own pawn in front of s is read as at t when it is the mover, and like an
//       enemy pawn behind s blocks the line otherwise: keep;
//     - before t, anything but empty squares, sliders of the line's kind and the own king
//       blocks the line: keep;
//     - at t, an attacker of s taken (a queen, a pawn on s + 9 or s + 11, a slider of the
//       line's kind): recompute;
//     - at t, nothing or a knight taken: a queen arrived: recompute; a rook or bishop of the
//       line's kind: recompute when s was threatened (a defender came), zero when it was not
//       (s stays safe with one defender more); any other mover: look beyond t;
//     - at t, another man taken: a mover that does not use the line changes nothing for s:
//       keep; a slider of the line's kind recomputes when s is attacked, gives zero when s
//       was not threatened, and else looks beyond t;
//     - beyond t, the first man: a slider of the line's kind (of either side) now meets the
//       mover instead of s, or backs it up: recompute; the border or any other man: keep.
// One leaf is never reached with the standard men: the keep of an own pawn that stepped next
// to s behind it, which needs s unattacked and a capture the walk must look at, and every such
// capture on a square next to s attacked s.
//
// --- after a trial move: the origin walk, for either colour ------------------------------------
// S is 1 for a white man on s, -1 for a black one: "own", "enemy" and "ahead" (S x step > 0, the
// own pawns' direction) as the rules above say them.

Threat w_destination_rules(int s, int dt);
Threat b_destination_rules(int s, int dt);

// What the walk from s toward f found: a verdict, or that the destination decides.
enum class OriginWalk { keep, recompute, destination };

inline OriginWalk walk_from_origin(int S, int s, int step) {
    const int f = prefr, t = preto, m = sq[t];
    const bool attacked = S > 0 ? attack_b_min[s] >= -KING : attack_w_min[s] <= KING;
    const bool ahead = S * step > 0;
    bool enemy = false;
    int x = s + step;
    if (sq[x] == S * PAWN) {
        if (ahead) return OriginWalk::destination;
        x += step;
    } else if (sq[x] == -S * PAWN) {
        if (!ahead) return OriginWalk::destination;
        enemy = true;
        x += step;
    }
    // Up to f (which the trial move emptied), then beyond it.
    bool stopped = false;
    for (; x != f; x += step) {
        const int c = sq[x];
        if (c == EMPTY) continue;
        const int k = std::abs(c);
        if (c == BORDER || k == PAWN) {
            stopped = true;
            break;
        }
        if (k == KNIGHT || k == KING || is_non_matching(c, step)) return OriginWalk::destination;
        if (S * c < 0) enemy = true;
        if (x != t) continue;
        // The moved man came along this line toward s.
        if (pretobefore == EMPTY) return OriginWalk::keep;
        if (attacked) continue;
        if (pretobefore == -S * PAWN || pretobefore == -S * KNIGHT ||
            (pretobefore == -S * ROOK && !is_straight(step)) ||
            (pretobefore == -S * BISHOP && is_straight(step)))
            return OriginWalk::keep;
    }
    for (x = f + step; !stopped; x += step) {
        const int c = sq[x];
        if (c == EMPTY) continue;
        if (c == BORDER) break;
        if (!matches_line(c, step)) break;
        if (S * c < 0) return OriginWalk::recompute;  // a new attacker through f
        if (attacked) return OriginWalk::recompute;   // a new defender through f
    }
    if (!enemy && !attacked) return OriginWalk::destination;
    if (matches_line(m, step)) return OriginWalk::recompute;  // a defender left the line
    return OriginWalk::destination;
}

// One walk for both colours keeps the code small; it stays out of line, so the rules' quick
// answers need no frame of their own.
[[gnu::noinline]] Threat origin_walk(int S, int s, int step, int dt) {
    switch (walk_from_origin(S, s, step)) {
        case OriginWalk::keep: return Threat::keep;
        case OriginWalk::recompute: return Threat::recompute;
        default: return S > 0 ? w_destination_rules(s, dt) : b_destination_rules(s, dt);
    }
}
inline Threat w_origin_walk(int s, int step, int dt) { return origin_walk(1, s, step, dt); }
inline Threat b_origin_walk(int s, int step, int dt) { return origin_walk(-1, s, step, dt); }

// --- after a trial move: the rules for a white man on s ------------------------------------

Threat w_destination_walk(int s, int step);
Threat w_destination_rules(int s, int dt);

Threat w_destination_rules(int s, int dt) {
    const int t = preto, m = sq[t];
    if (dt == 0) return Threat::keep;
    if (dt == KNIGHT_LEAP)
        return ((pretobefore == -KNIGHT || m == KNIGHT) && start_SEE[s] > 0) ? Threat::recompute
                                                                           : Threat::keep;
    if (attack_b_min[s] >= -KING) return w_destination_walk(s, dt);
    switch (pretobefore) {
        case -ROOK: return is_straight(dt) ? w_destination_walk(s, dt) : Threat::keep;
        case -BISHOP: return is_straight(dt) ? Threat::keep : w_destination_walk(s, dt);
        case -QUEEN:
        case -KING: return w_destination_walk(s, dt);
        default: return Threat::keep;
    }
}

[[gnu::noinline]] Threat w_destination_walk(int s, int step) {
    const int t = preto, m = sq[t];
    const bool attacked = attack_b_min[s] >= -KING;
    int x = s + step;
    if (sq[x] == PAWN) {
        if (step < 0) {
            if (x == t) return attacked ? Threat::recompute : Threat::keep;
            x += step;
        } else if (x != t) {
            return Threat::keep;
        }
    } else if (sq[x] == -PAWN) {
        if (step < 0) return Threat::keep;
        x += step;
    }
    for (; x != t; x += step) {
        const int c = sq[x];
        if (c == EMPTY || c == KING || matches_line(c, step)) continue;
        return Threat::keep;
    }
    const int cap = pretobefore;
    if (cap == -QUEEN || (cap == -PAWN && (t == s + 9 || t == s + 11)) ||
        (cap == -BISHOP && !is_straight(step)) || (cap == -ROOK && is_straight(step)))
        return Threat::recompute;
    if (cap == EMPTY || cap == -KNIGHT) {
        if (m == QUEEN) return Threat::recompute;
        if (matches_line(m, step)) return start_SEE[s] != 0 ? Threat::recompute : Threat::zero;
    } else {
        if (!matches_line(m, step)) return Threat::keep;
        if (attacked) return Threat::recompute;
        if (start_SEE[s] == 0) return Threat::zero;
    }
    for (x = t + step;; x += step) {
        const int c = sq[x];
        if (c == EMPTY) continue;
        if (c == BORDER) return Threat::keep;
        return matches_line(c, step) ? Threat::recompute : Threat::keep;
    }
}

Threat w_origin_rules(int s, int df, int dt) {
    const int f = prefr, m = sq[preto];
    const bool attacked = attack_b_min[s] >= -KING;
    if (df == 0) return w_destination_rules(s, dt);
    if (df == KNIGHT_LEAP)
        return (attacked && m == KNIGHT) ? Threat::recompute : w_destination_rules(s, dt);
    if (m == PAWN)
        return (attacked && (s == f + 9 || s == f + 11)) ? Threat::recompute
                                                           : w_origin_walk(s, df, dt);
    return w_origin_walk(s, df, dt);
}

Threat w_king_move_rules(int s, int df, int dt) {
    const int f = prefr, t = preto;
    const bool f_next = is_line_step(df) && f == s + df;
    const bool t_next = is_line_step(dt) && t == s + dt;
    const bool attacked = attack_b_min[s] >= -KING;
    if (f_next) return (attacked && !t_next) ? Threat::recompute : w_origin_walk(s, df, dt);
    if (!t_next || !attacked) return w_origin_rules(s, df, dt);
    if (start_SEE[s] > 0) return Threat::recompute;
    if (attack_w_min[t] == KING && attack_b_min[f] < -KING) return Threat::keep;
    if (df == dt) return pretobefore == EMPTY ? Threat::keep : w_origin_walk(s, df, dt);
    return w_origin_rules(s, df, dt);
}

// --- after a trial move: the rules for a black man on s ------------------------------------

Threat b_destination_walk(int s, int step);
Threat b_destination_rules(int s, int dt);

Threat b_destination_rules(int s, int dt) {
    const int t = preto, m = sq[t];
    if (dt == 0) return Threat::keep;
    if (dt == KNIGHT_LEAP)
        return ((pretobefore == KNIGHT || m == -KNIGHT) && start_SEE[s] > 0) ? Threat::recompute
                                                                           : Threat::keep;
    if (attack_w_min[s] <= KING) return b_destination_walk(s, dt);
    switch (pretobefore) {
        case ROOK: return is_straight(dt) ? b_destination_walk(s, dt) : Threat::keep;
        case BISHOP: return is_straight(dt) ? Threat::keep : b_destination_walk(s, dt);
        case QUEEN:
        case KING: return b_destination_walk(s, dt);
        default: return Threat::keep;
    }
}

[[gnu::noinline]] Threat b_destination_walk(int s, int step) {
    const int t = preto, m = sq[t];
    const bool attacked = attack_w_min[s] <= KING;
    int x = s + step;
    if (sq[x] == -PAWN) {
        if (step > 0) {
            if (x == t) return attacked ? Threat::recompute : Threat::keep;
            x += step;
        } else if (x != t) {
            return Threat::keep;
        }
    } else if (sq[x] == PAWN) {
        if (step > 0) return Threat::keep;
        x += step;
    }
    for (; x != t; x += step) {
        const int c = sq[x];
        if (c == EMPTY || c == -KING || matches_line(c, step)) continue;
        return Threat::keep;
    }
    const int cap = pretobefore;
    if (cap == QUEEN || (cap == PAWN && (t == s - 9 || t == s - 11)) ||
        (cap == BISHOP && !is_straight(step)) || (cap == ROOK && is_straight(step)))
        return Threat::recompute;
    if (cap == EMPTY || cap == KNIGHT) {
        if (m == -QUEEN) return Threat::recompute;
        if (matches_line(m, step)) return start_SEE[s] != 0 ? Threat::recompute : Threat::zero;
    } else {
        if (!matches_line(m, step)) return Threat::keep;
        if (attacked) return Threat::recompute;
        if (start_SEE[s] == 0) return Threat::zero;
    }
    for (x = t + step;; x += step) {
        const int c = sq[x];
        if (c == EMPTY) continue;
        if (c == BORDER) return Threat::keep;
        return matches_line(c, step) ? Threat::recompute : Threat::keep;
    }
}

Threat b_origin_rules(int s, int df, int dt) {
    const int f = prefr, m = sq[preto];
    const bool attacked = attack_w_min[s] <= KING;
    if (df == 0) return b_destination_rules(s, dt);
    if (df == KNIGHT_LEAP)
        return (attacked && m == -KNIGHT) ? Threat::recompute : b_destination_rules(s, dt);
    if (m == -PAWN)
        return (attacked && (s == f - 9 || s == f - 11)) ? Threat::recompute
                                                           : b_origin_walk(s, df, dt);
    return b_origin_walk(s, df, dt);
}

Threat b_king_move_rules(int s, int df, int dt) {
    const int f = prefr, t = preto;
    const bool f_next = is_line_step(df) && f == s + df;
    const bool t_next = is_line_step(dt) && t == s + dt;
    const bool attacked = attack_w_min[s] <= KING;
    if (f_next) return (attacked && !t_next) ? Threat::recompute : b_origin_walk(s, df, dt);
    if (!t_next || !attacked) return b_origin_rules(s, df, dt);
    if (start_SEE[s] > 0) return Threat::recompute;
    if (attack_b_min[t] == -KING && attack_w_min[f] > KING) return Threat::keep;
    if (df == dt) return pretobefore == EMPTY ? Threat::keep : b_origin_walk(s, df, dt);
    return b_origin_rules(s, df, dt);
}

// Passed-pawn walks: a pawn of the opponent on q with no own pawn ahead of it on its file or
// the neighbouring files makes the node not quiet.
bool w_faces_passed_pawn(int q) {
    if (sq[q] != -PAWN) return false;
    for (;;) {
        if (q < 39) return true;  // reached the second rank
        q -= W_PAWN_STEP;
        if (sq[q] == PAWN || sq[q + 1] == PAWN || sq[q - 1] == PAWN) return false;
    }
}

bool b_faces_passed_pawn(int q) {
    if (sq[q] != PAWN) return false;
    for (;;) {
        if (q > 80) return true;  // reached the seventh rank
        q -= B_PAWN_STEP;
        if (sq[q] == -PAWN || sq[q + 1] == -PAWN || sq[q - 1] == -PAWN) return false;
    }
}

unsigned char settle_quiet(unsigned char q) {
    quiet = q;
    return q;
}

}  // namespace

// --- the exchange value ---------------------------------------------------------------------

namespace {

int exchange_value(int t, Attackers& a) {
    a.collected = false;
    const int c = sq[t];
    if (!is_man(c)) return 0;
    // Step 1. Shortcuts: a lesser attacker wins a fixed amount.
    const int shortcut = (prefr == 0 || t == preto) ? table_shortcut(t, c) : pawn_shortcut(t, c);
    if (shortcut >= 0) return shortcut;

    // Step 2-3. The man on t and every attacker, line by line.
    const int target = c > 0 ? men_value[c] : -men_value[-c];
    collect_attackers(t, a);
    const bool diagnose = magic == DIAGNOSTIC_MAGIC && t == DIAGNOSTIC_SQUARE;

    // Step 4. The side not owning the man captures first. `value` is the balance so far
    // (negative favours White); the bounds let either side stop when going on would lose.
    const bool white_first = target <= 0;
    int value = 0, piece = target;
    int upper = white_first ? 0 : target;
    int lower = white_first ? target : 0;

    // Step 5. One capture per side a round.
    for (;;) {
        int wp, wv, bp, bv;
        pick_both(a, wp, wv, bp, bv);
        if (diagnose && wp != NO_PICK && wv == 1) printf("\n wwwwwwwwwwwwwwwwwwwwwwwwwmin=1 ");
        if (wp == NO_PICK && bp == NO_PICK) return std::abs(white_first ? upper : lower);
        use_pick(a, wp, true);
        use_pick(a, bp, false);
        if (white_first && bp == NO_PICK)
            hidden_recapture(a, true, wp, wv, bp, bv, diagnose);
        else if (!white_first && wp == NO_PICK)
            hidden_recapture(a, false, bp, bv, wp, wv, diagnose);

        for (int turn = 0; turn < 2; ++turn) {
            const bool white_turn = (turn == 0) == white_first;
            if (white_turn) {
                if (diagnose)
                    printf("\n w-cap wmin=%d piece=%d accwmin=%d accbmin=%d value=%d \n", wv,
                           piece, upper, lower, value);
                if (wp != NO_PICK) {
                    value += piece;
                    piece = wv;
                }
                if (value > lower) {
                    if (value >= upper) return std::abs(upper);
                    lower = value;
                }
            } else {
                if (diagnose)
                    printf("\n b-cap bmin=%d piece=%d accwmin=%d accbmin=%d value=%d ", bv,
                           piece, upper, lower, value);
                if (bp != NO_PICK) {
                    value += piece;
                    piece = bv;
                }
                if (value < upper) {
                    if (value <= lower) return std::abs(lower);
                    upper = value;
                }
            }
        }
    }
}

// --- the same exchange after trial moves of one node ----------------------------------------
// While a node's moves are ordered its board is fixed; a trial move changes only its origin
// (emptied) and its destination. An exchange computed on s after a trial move from f is
// therefore the exchange after any other trial move from f whose destination the computation
// never read: it read s, each line up to the square where its walk stopped, and the leap
// squares (the diagonal neighbours when a shortcut answered). Kept for the standard move
// tables only, where tab_dir names every line and leap the walks follow.

struct ThreatMemo {
    uint32_t stamp;  // the node it belongs to; 0 never
    signed char s, f;
    bool collected;
    signed char end[SEE_RAYS];
    int value;
};
inline constexpr int THREAT_MEMO_SLOTS = 1024;
ThreatMemo threat_memo[THREAT_MEMO_SLOTS];
uint32_t memo_stamp = 0;
bool memo_on = false;
signed char line_of_step[2 * KNIGHT_LEAP + 1];  // line index by step + 21; -1 none

bool standard_table(const signed char* table, const signed char* standard) {
    for (int i = 1; i < MOVE_TABLE_BYTES; ++i) {
        if (table[i] != standard[i]) return false;
        if (table[i] == TABLE_END) return true;
    }
    return true;
}

// Whether computing the entry read square x.
bool memo_read(const ThreatMemo& m, int x) {
    if (x == m.s) return true;
    const int d = tab_dir[m.s][x];
    if (d == 0) return false;
    if (!m.collected) return x == m.s + 9 || x == m.s + 11 || x == m.s - 9 || x == m.s - 11;
    if (d == KNIGHT_LEAP) return true;
    const int l = line_of_step[d + KNIGHT_LEAP];
    if (l < 0) return true;
    // x and the walk's end are whole steps from s along the line: compare them along it.
    return d > 0 ? x <= m.end[l] : x >= m.end[l];
}

int trial_exchange_value(int s) {
    if (!memo_on || prefr == 0 || s == preto) return find_SEE_value(s);
    ThreatMemo& m = threat_memo[(s * 101 + prefr) & (THREAT_MEMO_SLOTS - 1)];
    if (m.stamp == memo_stamp && m.s == s && m.f == prefr && !memo_read(m, preto)) return m.value;
    Attackers a;
    const int v = exchange_value(s, a);
    ThreatMemo fresh;
    fresh.stamp = memo_stamp;
    fresh.s = static_cast<signed char>(s);
    fresh.f = prefr;
    fresh.collected = a.collected;
    if (a.collected)
        std::memcpy(fresh.end, a.end, sizeof fresh.end);
    else
        std::memset(fresh.end, 0, sizeof fresh.end);
    fresh.value = v;
    if (!memo_read(fresh, preto)) m = fresh;  // a value that depends on preto is not kept
    return v;
}

}  // namespace

int find_SEE_value(int t) {
    Attackers a;
    return exchange_value(t, a);
}

void new_exchange_position() {
    memo_on = trial_exchange_memo && magic != DIAGNOSTIC_MAGIC && standard_table(knight, nc_knight) &&
              standard_table(rook, nc_rook) && standard_table(bishop, nc_bishop);
    if (!memo_on) return;
    if (++memo_stamp == 0) {  // after 2^32 nodes: start the stamps afresh
        for (ThreatMemo& m : threat_memo) m.stamp = 0;
        memo_stamp = 1;
    }
    for (signed char& l : line_of_step) l = -1;
    for (int l = 0; l < 4; ++l) {
        line_of_step[rook[1 + l] + KNIGHT_LEAP] = static_cast<signed char>(l);
        line_of_step[bishop[1 + l] + KNIGHT_LEAP] = static_cast<signed char>(4 + l);
    }
}

// --- threat values before a trial move ------------------------------------------------------

void w_find_start_SEE(int s) {
    const int attacker = attack_b_min[s];
    const int defender = attack_w_min[s];
    // Nothing attacks it: no threat, and a zero never ranks among the worst.
    if (attacker == NO_BLACK_ATTACK) {
        start_SEE[s] = 0;
        return;
    }
    int r;
    if (defender < NO_WHITE_ATTACK) {
        // Taking would cost the attacker more than the man and its defender are worth.
        if (men_value[sq[s]] + men_value[defender] <= men_value[-attacker])
            r = 0;
        else
            r = find_SEE_value(s);
    } else if (attacker == -KNIGHT || attacker == -KING) {
        r = men_value[sq[s]];
    } else {
        r = find_SEE_value(s);
    }
    if (r < SEE_NOISE) r = 0;
    start_SEE[s] = r;
    record_worst(s, r);
}

void b_find_start_SEE(int s) {
    const int attacker = attack_w_min[s];
    const int defender = attack_b_min[s];
    // Nothing attacks it: no threat, and a zero never ranks among the worst.
    if (attacker == NO_WHITE_ATTACK) {
        start_SEE[s] = 0;
        return;
    }
    int r;
    if (defender > NO_BLACK_ATTACK) {
        // Taking would cost the attacker more than the man and its defender are worth.
        if (men_value[-sq[s]] + men_value[-defender] <= men_value[attacker])
            r = 0;
        else
            r = find_SEE_value(s);
    } else if (attacker == KNIGHT || attacker == KING) {
        r = men_value[-sq[s]];
    } else {
        r = find_SEE_value(s);
    }
    if (r < SEE_NOISE) r = 0;
    start_SEE[s] = r;
    record_worst(s, r);
}

// --- threat values after a trial move -------------------------------------------------------

static inline Threat w_threat_rules(int s) {
    const int f = prefr, t = preto;
    const int df = tab_dir[s][f], dt = tab_dir[s][t];  // the lines or leaps from s to f and t
    Threat r;
    if (s == t)
        r = (attack_b_min[t] >= -KING || attack_b_min[f] >= -KING) ? Threat::recompute
                                                                   : Threat::keep;
    else if (df == 0 && dt == 0)
        r = Threat::keep;  // neither square is on a line or a leap from s
    else if (sq[t] == KING)
        r = w_king_move_rules(s, df, dt);
    else
        r = w_origin_rules(s, df, dt);
    return r;
}

int w_threat_after(int s) { return threat_value(w_threat_rules(s), s); }

void w_find_SEE(int s) {
    if (sw_worst == 0 && (s == sq_worst1 || s == sq_worst2)) return;  // asked for already
    const int v = w_threat_after(s);
    if (v > w_worst_SEE) w_worst_SEE = v;
}

static inline Threat b_threat_rules(int s) {
    const int f = prefr, t = preto;
    const int df = tab_dir[s][f], dt = tab_dir[s][t];  // the lines or leaps from s to f and t
    Threat r;
    if (s == t)
        r = (attack_w_min[t] <= KING || attack_w_min[f] <= KING) ? Threat::recompute
                                                                 : Threat::keep;
    else if (df == 0 && dt == 0)
        r = Threat::keep;  // neither square is on a line or a leap from s
    else if (sq[t] == -KING)
        r = b_king_move_rules(s, df, dt);
    else
        r = b_origin_rules(s, df, dt);
    return r;
}

int b_threat_after(int s) { return threat_value(b_threat_rules(s), s); }

ThreatVerdict w_threat_verdict(int s) { return static_cast<ThreatVerdict>(w_threat_rules(s)); }
ThreatVerdict b_threat_verdict(int s) { return static_cast<ThreatVerdict>(b_threat_rules(s)); }

void b_find_SEE(int s) {
    if (sw_worst == 0 && (s == sq_worst1 || s == sq_worst2)) return;  // asked for already
    const int v = b_threat_after(s);
    if (v > w_worst_SEE) w_worst_SEE = v;
    if (w_worst_SEE == 310 && tv_nodes < 55 && is_trace_ply()) fprintf(fp, " worst310 sq:%d ", s);
}

// --- the quiet test -------------------------------------------------------------------------

void new_is_w_piece_quiet(int s) {
    const int attacker = attack_b_min[s];
    const int defender = attack_w_min[s];
    const int man = men_value[sq[s]];
    if (attacker < -KING) {
        quiet = 1;
    } else if (defender < NO_WHITE_ATTACK) {
        if (man + QUIET_MARGIN + men_value[defender] <= men_value[-attacker])
            quiet = 1;
        else if (find_SEE_value(s) > QUIET_MARGIN)
            quiet = 0;
    } else if (attacker == -KNIGHT || attacker == -KING) {
        quiet = 0;
    } else if (men_value[-attacker] < man - QUIET_MARGIN) {
        quiet = 0;
    } else if (find_SEE_value(s) > QUIET_MARGIN) {
        quiet = 0;
    }
}

void new_is_b_piece_quiet(int s) {
    const int attacker = attack_w_min[s];
    const int defender = attack_b_min[s];
    const int man = men_value[-sq[s]];
    if (attacker > KING) {
        quiet = 1;
    } else if (defender > NO_BLACK_ATTACK) {
        if (man + QUIET_MARGIN + men_value[-defender] <= men_value[attacker])
            quiet = 1;
        else if (find_SEE_value(s) > QUIET_MARGIN)
            quiet = 0;
    } else if (attacker == KNIGHT || attacker == KING) {
        quiet = 0;
    } else if (men_value[attacker] < man - QUIET_MARGIN) {
        quiet = 0;
    } else if (find_SEE_value(s) > QUIET_MARGIN) {
        quiet = 0;
    }
}

unsigned char quiet_position() {
    // Step 1. Generation already found an enemy man en prise.
    if (quiet == 0) return 0;
    // Step 2. The pieces of the side to move, queens first; pawns and the king are not asked.
    quiet = 1;
    if (wh_bl == WHITE) {
        const signed char* lists[4] = {piliwq, piliwr, piliwb, piliwn};
        for (int k = 0; k < 4 && quiet == 1; ++k)
            for (int i = 0; lists[k][i] != 0 && quiet == 1; ++i) new_is_w_piece_quiet(lists[k][i]);
    } else {
        const signed char* lists[4] = {pilibq, pilibr, pilibb, pilibn};
        for (int k = 0; k < 4 && quiet == 1; ++k)
            for (int i = 0; lists[k][i] != 0 && quiet == 1; ++i) new_is_b_piece_quiet(lists[k][i]);
    }
    if (quiet == 0) return 0;
    if (bishoppair == 15) return settle_quiet(1);
    // The moves of the opponent that led here: ply - 1, ply - 3, ply - 5.
    if (ply < 1) return settle_quiet(1);
    const int m = ply_1;
    auto faces_passed_pawn = [](int q) {
        return wh_bl == WHITE ? w_faces_passed_pawn(q) : b_faces_passed_pawn(q);
    };
    // Step 4. A freshly pushed passed pawn.
    int q = move_to[m][move_pointer[m]];
    if (q > LAST_SQUARE) return settle_quiet(0);  // a promotion
    if (faces_passed_pawn(q)) return settle_quiet(0);
    // Step 5-6. The same for the opponent's move before.
    if (bishoppair == 14 || ply < 3) return settle_quiet(1);
    q = move_to[m - 2][move_pointer[m - 2]];
    if (q <= LAST_SQUARE && faces_passed_pawn(q)) return settle_quiet(0);
    // Step 7-8. A pawn two moves back on its seventh rank whose promotion square is contested.
    if (ply < 5) return settle_quiet(1);
    q = move_to[m - 4][move_pointer[m - 4]];
    if (wh_bl == WHITE) {
        if (q >= FIRST_SQUARE && q <= 38 && sq[q] == -PAWN && sq[q - 10] == EMPTY &&
            attack_w_min[q - 10] < NO_WHITE_ATTACK)
            return settle_quiet(0);
    } else {
        if (q >= 81 && q <= LAST_SQUARE && sq[q] == PAWN && sq[q + 10] == EMPTY &&
            attack_b_min[q + 10] > NO_BLACK_ATTACK)
            return settle_quiet(0);
    }
    return settle_quiet(1);
}

}  // namespace vintrel
