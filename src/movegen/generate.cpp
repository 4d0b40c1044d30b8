// Pseudo-legal moves, attack tables and check detection in one walk over the men.
#include "movegen/generate.h"

#include <cstdio>
#include <cstring>

#include "frontend/records/output.h"
#include "position/cells.h"
#include "position/variants.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
const signed char grid[BOARD_CELLS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 2, 2, 3, 3, 4, 4, 0,
    0, 1, 1, 2, 2, 3, 3, 4, 4, 0,
    0, 5, 5, 6, 6, 7, 7, 8, 8, 0,
    0, 5, 5, 6, 6, 7, 7, 8, 8, 0,
    0, 9, 9,10,10,11,11,12,12, 0,
    0, 9, 9,10,10,11,11,12,12, 0,
    0,13,13,14,14,15,15,16,16, 0,
    0,13,13,14,14,15,15,16,16, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

int pawncovered(int square) {
    if (!variant) return 0;
    const int c = sq[square];
    if (c > 1) return sq[square - 9] == PAWN || sq[square - 11] == PAWN;
    if (c < -1) return sq[square + 9] == -PAWN || sq[square + 11] == -PAWN;
    return 0;
}

namespace {

// The steps of a move table: where they are, how many, whether a walk repeats them.
struct Steps {
    const signed char* step;
    int count;
    bool slides;
};

// The standard tables' steps, in their order (the queen's are the king's).
constexpr signed char ROOK_STEPS[] = {-1, 10, 1, -10};
constexpr signed char BISHOP_STEPS[] = {9, 11, -9, -11};
constexpr signed char KNIGHT_STEPS[] = {8, 19, 21, 12, -8, -19, -21, -12};
constexpr signed char KING_STEPS[] = {-1, 9, 10, 11, 1, -9, -10, -11};
// The standard pass walks a rook's lines as the even ones of the queen's order and a
// bishop's as the odd ones (Pass::standard_man): true of the standard orders.
constexpr bool lines_interleave() {
    for (int i = 0; i < 4; ++i)
        if (ROOK_STEPS[i] != KING_STEPS[2 * i] || BISHOP_STEPS[i] != KING_STEPS[2 * i + 1])
            return false;
    return true;
}
static_assert(lines_interleave(), "rook and bishop lines in the queen's order");

// A working table's steps, read up to its terminator.
Steps table_steps(const signed char* table) {
    int n = 0;
    while (n + 1 < MOVE_TABLE_BYTES && table[n + 1] != TABLE_END) ++n;
    return {table + 1, n, table[0] == SLIDING_RANGE};
}

// Whether a working table is the standard one (range, steps, terminator).
bool is_standard(const signed char* table, const signed char* standard, int bytes) {
    return std::memcmp(table, standard, static_cast<size_t>(bytes)) == 0;
}

// A white pawn on h2 or below may step twice, one on a7 or above promotes; black's the other way.
constexpr int RANK_STEP = 10;
constexpr int LAST_OF_RANK_2 = SQ_H1 + RANK_STEP;
constexpr int FIRST_OF_RANK_7 = SQ_A8 - RANK_STEP;

// The most moves one man of a kind can have with the standard tables.
constexpr int MOST_PAWN_MOVES = 12, MOST_ROOK_MOVES = 14, MOST_BISHOP_MOVES = 13,
              MOST_KNIGHT_MOVES = 8, MOST_KING_MOVES = 8, MOST_QUEEN_MOVES = 27,
              MOST_CASTLINGS = 2;

// A pass writes its moves here first, each into the next slot whether it keeps it or not (no
// branch on what a step met), and hands the kept ones to the ply's list: so nothing is written
// into a list past its last move. The pass of the standard tables never needs more room than
// full lists of men can use; the pass of any tables tests each store.
constexpr int SCRATCH_MOVES = 1024;
constexpr int MOST_MAN_MOVES = 32;  // a whole vector's worth, at least any man's moves
static_assert(MOST_MAN_MOVES >= MOST_QUEEN_MOVES && MOST_MAN_MOVES >= MOST_PAWN_MOVES);
static_assert(PILI_SQUARES * (MOST_PAWN_MOVES + MOST_ROOK_MOVES + MOST_BISHOP_MOVES +
                              MOST_KNIGHT_MOVES + MOST_QUEEN_MOVES) +
                      MOST_KING_MOVES + MOST_CASTLINGS + MOST_MAN_MOVES <=
                  SCRATCH_MOVES,
              "room for the standard pass");
signed char scratch_fr[SCRATCH_MOVES], scratch_to[SCRATCH_MOVES];

// One chunk of a list, size fixed: a few vector moves.
template <int SIZE>
[[gnu::always_inline]] inline void copy_chunk(signed char* to, const signed char* from, int at) {
    std::memcpy(to + at, from + at, SIZE);
}
// n bytes from the scratch list to a ply's, none past them: 16 at a time, the last 16 (which
// overlap the ones before) ending at n; a short list by two overlapping halves. A plain loop
// of copies would be turned into a call of the library's memcpy, whose dispatch costs more
// than the copy: here no chunk's place is a plain step from the one before.
[[gnu::always_inline]] inline void copy_moves(signed char* to, const signed char* from, int n) {
    constexpr int CHUNK = 16;
    if (n >= CHUNK) {
        for (int i = 0;; i += CHUNK) {
            const int at = i + CHUNK <= n ? i : n - CHUNK;
            copy_chunk<CHUNK>(to, from, at);
            if (at == n - CHUNK) return;
        }
    }
    if (n >= 8) {
        copy_chunk<8>(to, from, 0);
        copy_chunk<8>(to, from, n - 8);
    } else if (n >= 4) {
        copy_chunk<4>(to, from, 0);
        copy_chunk<4>(to, from, n - 4);
    } else if (n >= 2) {
        copy_chunk<2>(to, from, 0);
        copy_chunk<2>(to, from, n - 2);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

// Whether the first checking man attacks along its line beyond the king.
bool checker_is_slider() {
    const int c = sq[sq_checking_man];
    switch (c < 0 ? -c : c) {
        case ROOK: return rook[0] == SLIDING_RANGE;
        case BISHOP: return bishop[0] == SLIDING_RANGE;
        case QUEEN: return queen[0] == SLIDING_RANGE;
        case KNIGHT: return knight[0] == SLIDING_RANGE;
        default: return false;
    }
}

void record_check(int step, int from, int king_square) {
    if (checking_direction1 == 0) {
        checking_direction1 = static_cast<signed char>(step);
        sq_checking_man = static_cast<signed char>(from);
        sq_checked_king = static_cast<signed char>(king_square);
    } else {
        checking_direction2 = static_cast<signed char>(step);
    }
}

void report_no_man(int from) {
    printf(" ingen brik til ch1:%d", from);
    if (gen_moves_mode == ATTACK_MODE) printf(" gen_moves_mode equal only_attack");
    printf(" black queen=%d", pilibq[0]);
    shop();
}

// Every square between king and its target and between rook and its target is empty, apart
// from the two men themselves.
bool castling_960_way_free(int king_sq, int rook_sq, int king_to, int rook_to) {
    const int spans[2][2] = {{king_sq, king_to}, {rook_sq, rook_to}};
    for (const auto& span : spans) {
        const int lo = span[0] < span[1] ? span[0] : span[1];
        const int hi = span[0] < span[1] ? span[1] : span[0];
        for (int s = lo; s <= hi; ++s)
            if (sq[s] != EMPTY && s != king_sq && s != rook_sq) return false;
    }
    return true;
}

// The castling candidates of the side to move (no attack tests), into fr/to; their number.
// fischerandom: the castlings of the rights kept, as the king taking its own rook; whether the
// king passes an attacked square is judged later with the enemy attack table (illegal_king_move).
int castlings(int fr[MOST_CASTLINGS], int to[MOST_CASTLINGS]) {
    const bool white = wh_bl == WHITE;
    const PositionRecord& rec = p[ply];
    const int shortright = white ? rec.castle_w_short : rec.castle_b_short;
    const int longright = white ? rec.castle_w_long : rec.castle_b_long;
    int n = 0;
    if (chess_variant == CODE_FISCHERANDOM) {
        const int king_sq = white ? sqwk : sqbk;
        const int rights[2] = {shortright, longright};
        const int rooks[2] = {castle_rook_square[white ? CASTLE_W_SHORT : CASTLE_B_SHORT],
                              castle_rook_square[white ? CASTLE_W_LONG : CASTLE_B_LONG]};
        for (int i = 0; i < 2; ++i) {
            if (rights[i] != 1 || rooks[i] == 0 || sq[rooks[i]] != ROOK * wh_bl) continue;
            int king_to = 0, rook_to = 0;
            castling_960_targets(king_sq, rooks[i], king_to, rook_to);
            if (castling_960_way_free(king_sq, rooks[i], king_to, rook_to)) {
                fr[n] = king_sq;
                to[n++] = rooks[i];
            }
        }
        return n;
    }
    const int base = white ? 0 : SQ_A8 - SQ_A1;  // black: every square of the eighth rank
    const int k = KING * wh_bl, r = ROOK * wh_bl;
    auto empty = [&](int s) { return sq[s + base] == EMPTY; };
    // A right left set by a position string never moves an empty square or another man.
    if (sq[SQ_E1 + base] == k) {
        if (shortright == 1 && sq[SQ_H1 + base] == r && empty(SQ_F1) && empty(SQ_G1)) {
            fr[n] = SQ_E1 + base;
            to[n++] = SQ_G1 + base;
        }
        if (longright == 1 && sq[SQ_A1 + base] == r && empty(SQ_D1) && empty(SQ_C1) &&
            empty(SQ_B1)) {
            fr[n] = SQ_E1 + base;
            to[n++] = SQ_C1 + base;
        }
    } else if (chess_variant == CODE_WILDCASTLE && sq[SQ_D1 + base] == k) {
        if (shortright == 1 && sq[SQ_H1 + base] == r && empty(SQ_E1) && empty(SQ_F1) &&
            empty(SQ_G1)) {
            fr[n] = SQ_D1 + base;
            to[n++] = SQ_G1 + base;
        }
        // d1-c1 would only repeat the plain king step, so the long right gives no castling here.
    }
    return n;
}

enum PassMode { ATTACKS, MOVES, MOVES_FILTERED };

#if VINTREL_VECTOR_CELLS
// --- a standard slider, all its lines at once ---------------------------------------------------
// No square lies on two lines of one man, so its table entries can be written at once, and its
// moves are the lanes' order: the walk's mispredicted exit per line is saved.

constexpr int LINE_LANES = LINE_COUNT * LINE_SLOTS;
constexpr int BOARD_SQUARES = 64, TABLE_LANES = 2 * LINE_LANES;  // a board table in two vectors
constexpr int BORDER_SLOT = LINE_SLOTS - 1;  // a line's last slot: always a border cell
constexpr int QUEEN_STEPS[LINE_COUNT] = {KING_STEPS[0], KING_STEPS[1], KING_STEPS[2],
                                         KING_STEPS[3], KING_STEPS[4], KING_STEPS[5],
                                         KING_STEPS[6], KING_STEPS[7]};
constexpr LineCells QUEEN_LINE_CELLS = lines_from_every_square(QUEEN_STEPS);

constexpr int square_index(int s) { return (s / 10 - 2) * 8 + s % 10 - 1; }

// The other way round: from each square, for each board-table cell the slot of its queen
// lines that reaches it (a border slot for cells on no line, which are never written).
struct LineSlots {
    alignas(64) unsigned char slot_of[BOARD_SQUARES][TABLE_LANES];
};
constexpr LineSlots slots_of_cells() {
    LineSlots t{};
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        if (!on_board_cell(s)) continue;
        unsigned char* const slot_of = t.slot_of[square_index(s)];
        for (int c = 0; c < TABLE_LANES; ++c) slot_of[c] = BORDER_SLOT;
        for (int k = 0; k < LINE_LANES; ++k) {
            const int x = QUEEN_LINE_CELLS.slot[s][k];
            if (on_board_cell(x)) slot_of[x] = static_cast<unsigned char>(k);
        }
    }
    return t;
}
constexpr LineSlots QUEEN_LINE_SLOTS = slots_of_cells();
static_assert(QUEEN_LINE_SLOTS.slot_of[square_index(SQ_A1)][SQ_H8] == 3 * LINE_SLOTS + 6 &&
                  QUEEN_LINE_SLOTS.slot_of[square_index(SQ_A1)][SQ_H8 + 1] == BORDER_SLOT,
              "a1's long diagonal: h8 seven squares out");

// The moves too, in the walk's order, where the processor can compress a vector's bytes.
#ifdef __AVX512VBMI2__
#define VECTOR_MOVES 1
#else
#define VECTOR_MOVES 0
#endif

// The slots of the lines whose bits are set (bit g: line g).
constexpr uint64_t line_slots(unsigned lines) {
    uint64_t m = 0;
    for (int g = 0; g < LINE_COUNT; ++g)
        if (lines & (1u << g)) m |= 0xFFull << (g * LINE_SLOTS);
    return m;
}
#endif


// Landing marks of every square: none, and all (see Pass::landing).
struct Landing {
    unsigned char cell[BOARD_CELLS];
};
constexpr Landing landing_marks(unsigned char mark) {
    Landing l{};
    for (unsigned char& c : l.cell) c = mark;
    return l;
}
constexpr Landing NO_LANDING = landing_marks(0), ALL_LANDING = landing_marks(1);
constexpr const unsigned char (&NOWHERE)[BOARD_CELLS] = NO_LANDING.cell;
constexpr const unsigned char (&EVERYWHERE)[BOARD_CELLS] = ALL_LANDING.cell;

// One pass over the side's men, for one side and one mode (attacks only; moves; moves with
// the check, double-check or grid filter). What cannot change during the pass is settled
// before it: the side, the mode, whether a move may be filtered at all.
//
// STANDARD: every working table the standard one, standard rules (no man skipped or walked
// twice, no grid, every pawn may step twice), both kings on squares holding their own codes.
// The steps are compiled in, the check and the quiet test only matter where a step meets an
// enemy man, and the moves are kept by flags; a list square holding another man than its
// list's makes the pass give up, to be taken again by the rules as written. Otherwise the
// pass reads the working tables and the variants' rules, and asks for the enemy king's square
// wherever an attack lands, as the rules are written.
template <bool WHITE_SIDE, int MODE, bool STANDARD>
struct Pass {
    static constexpr bool FULL = MODE != ATTACKS;
    static constexpr bool FILTERED = MODE == MOVES_FILTERED;
    static constexpr int F = WHITE_SIDE ? 1 : -1;
    static constexpr signed char OTHER_NONE = WHITE_SIDE ? NO_BLACK_ATTACK : NO_WHITE_ATTACK;
    // The tables by name, not by pointer: the compiler then knows that a store to one leaves
    // the others (and the pass's own state) as they were.
    signed char (&attack)[ATTACK_CELLS] = WHITE_SIDE ? attack_w_min : attack_b_min;
    const signed char (&other)[ATTACK_CELLS] = WHITE_SIDE ? attack_b_min : attack_w_min;
    const int enemy_king = WHITE_SIDE ? sqbk : sqwk;
    const int ep_square = p[ply].ep_square;
    const int dir1 = checking_direction1, dir2 = checking_direction2;  // fixed in full mode
    const int kingmoves_from = only_kingmoves_from;
    // Where the filtered standard pass lets a man other than the king land: on the check's
    // line in check, nowhere out of a double check (no list square holds a king, or the pass
    // gives up), anywhere else. One load per move then, no logic.
    const unsigned char* const landing = kingmoves_from != 0 ? NOWHERE
                                         : dir1 != 0        ? sq_avoid_check
                                                            : EVERYWHERE;
    const bool grid_rule = !STANDARD && chess_variant == CODE_GRIDCHESS;
    const bool checker_slides = FILTERED && dir1 != 0 && checker_is_slider();
    long point = 0;  // long, like the walk's squares: no widening per store
    unsigned char still_quiet = quiet;
    bool king_hit = false;  // full mode: the enemy king can be captured

    static bool enemy(int t) { return WHITE_SIDE ? t < -1 : t > 1; }
    static bool improves(int code, int a) { return WHITE_SIDE ? code < a : code > a; }

    // The move into the scratch list's next slot, counted only if keep. The pass of any tables
    // stores by a branch, and never past the scratch list; the standard pass writes the to-byte
    // here and the from-byte with the man's others (from_bytes).
    [[gnu::always_inline]] void put(int from, long to, bool keep) {
        if (!STANDARD) {
            if (!keep) return;
            if (point < SCRATCH_MOVES) {
                scratch_fr[point] = static_cast<signed char>(from);
                scratch_to[point] = static_cast<signed char>(to);
            }
            ++point;
            return;
        }
        scratch_to[point] = static_cast<signed char>(to);
        point += keep;
    }
    // The standard pass writes a man's from-bytes at once when its walk ends, all the same:
    // as many as the most moves a man can have, from the first slot of its moves on.
    [[gnu::always_inline]] void from_bytes(long start, int from) {
        if (FULL && STANDARD)
            std::memset(scratch_fr + start, static_cast<signed char>(from), MOST_MAN_MOVES);
    }
    // Whether the check, double-check and grid filters let a move of a man other than the
    // king pass (to on the board).
    [[gnu::always_inline]] bool passes(int from, long to) const {
        if (FILTERED && STANDARD) return landing[to] != 0;
        return !FILTERED || !((dir1 != 0 && !sq_avoid_check[to]) ||
                              (kingmoves_from != 0 && from != kingmoves_from) ||
                              (grid_rule && grid[to] == grid[from]));
    }

    // The enemy king's square attacked: a check in attack mode, the last move illegal in full.
    [[gnu::always_inline]] void king_reached(long s, int d, int from) {
        if (FULL)
            king_hit = true;
        else
            record_check(d, from, static_cast<int>(s));
    }
    // The quiet test of an enemy man t on s whose entry the man of code has just improved;
    // once not quiet, never quiet again in the pass, so the test is taken without a branch.
    [[gnu::always_inline]] void quiet_test(long s, int t, int code) {
        const int attacker = WHITE_SIDE ? code : -code;
        const int victim = WHITE_SIDE ? -t : t;
        const bool loose = (other[s] == OTHER_NONE) |
                           ((attacker < victim) & !((attacker == KNIGHT) & (victim == BISHOP)));
        still_quiet = static_cast<unsigned char>(still_quiet & !loose);
    }
    // The attack entry of an empty square s: the cheaper of the two, written whether it
    // changes or not, so no branch waits on the table.
    [[gnu::always_inline]] void mark(long s, int code, int d, int from) {
        const int a = attack[s];
        const bool better = improves(code, a);
        attack[s] = static_cast<signed char>(better ? code : a);
        if (!STANDARD && better && s == enemy_king) king_reached(s, d, from);
    }
    // A square reached by a step, t its content (border, empty, own or enemy man): its attack
    // entry with no branch on what the step met, and an enemy man's tests. A border cell's
    // entry is read and written back as it was; one a step of another table's may reach past
    // the table (FAR) is taken for cell 0.
    template <bool FAR>
    [[gnu::always_inline]] void reach(long s, int t, int code, int d, int from) {
        const bool on = t != BORDER;
        const long q = FAR && !on ? 0 : s;
        const int a = attack[q];
        const bool better = on & improves(code, a);
        attack[q] = static_cast<signed char>(better ? code : a);
        if (STANDARD) {
            if (better & enemy(t)) {
                quiet_test(s, t, code);
                if (s == enemy_king) king_reached(s, d, from);
            }
        } else {
            if (better && enemy(t)) quiet_test(s, t, code);
            if (better && s == enemy_king) king_reached(s, d, from);
        }
    }

    // One step direction d of a man other than the own king.
    [[gnu::always_inline]] void slide(int from, int code, long d) {
        long s = from + d;
        int t = sq[s];
        while (t == EMPTY) {
            mark(s, code, static_cast<int>(d), from);
            if (FULL) put(from, s, passes(from, s));
            s += d;
            t = sq[s];
        }
        // The walk's last square: border, own man (defended) or enemy man (a capture).
        reach<!STANDARD>(s, t, code, static_cast<int>(d), from);
        if (FULL) {
            if (STANDARD) {
                const bool ok = passes(from, s);
                put(from, s, enemy(t) & ok);
            } else {
                put(from, s, enemy(t) && passes(from, s));
            }
        }
    }
    [[gnu::always_inline]] void leap(int from, int code, long d) {
        const long s = from + d;
        const int t = sq[s];
        reach<!STANDARD>(s, t, code, static_cast<int>(d), from);
        if (FULL) {
            const bool free = (t == EMPTY) | enemy(t);
            if (STANDARD) {
                const bool ok = passes(from, s);
                put(from, s, free & ok);
            } else {
                put(from, s, free && passes(from, s));
            }
        }
    }
    // A man other than the own king, with a table's steps read as the walk goes.
    [[gnu::always_inline]] void man(int from, int code, const Steps& steps) {
        for (int i = 0; i < steps.count; ++i) {
            if (steps.slides)
                slide(from, code, steps.step[i]);
            else
                leap(from, code, steps.step[i]);
        }
    }
    // A man of the standard tables, its steps compiled in: the knight's leaps, or the sliders'
    // eight lines in the queen's order, of which a rook walks the even ones (its own order)
    // and a bishop the odd ones.
    static constexpr unsigned LEAPS = 0, ROOK_LINES = 0x55, BISHOP_LINES = 0xaa,
                              QUEEN_LINES = 0xff;
    [[gnu::always_inline]] void standard_man(int from, int code, unsigned lines) {
        if (lines == LEAPS) {
            for (const int d : KNIGHT_STEPS) leap(from, code, d);
            return;
        }
#if VINTREL_VECTOR_CELLS
        if (STANDARD && (!FULL || VECTOR_MOVES))
            return vector_lines(from, code, line_slots(lines));
#endif
        if (lines & 1) slide(from, code, KING_STEPS[0]);
        if (lines & 2) slide(from, code, KING_STEPS[1]);
        if (lines & 4) slide(from, code, KING_STEPS[2]);
        if (lines & 8) slide(from, code, KING_STEPS[3]);
        if (lines & 16) slide(from, code, KING_STEPS[4]);
        if (lines & 32) slide(from, code, KING_STEPS[5]);
        if (lines & 64) slide(from, code, KING_STEPS[6]);
        if (lines & 128) slide(from, code, KING_STEPS[7]);
    }

#if VINTREL_VECTOR_CELLS
    // The walk of a standard slider's lines (their slots given), as slide does it: each empty
    // square and the first man of each line take the man's code where it is cheaper; an enemy
    // man whose entry it improves takes the quiet test and, the king, a check. The moves, in
    // the walk's order, are the lanes' order.
    [[gnu::always_inline]] void vector_lines(int from, int code, uint64_t slots) {
        const unsigned char* const line_cells = QUEEN_LINE_CELLS.slot[from];
        const __m512i cells = _mm512_load_si512(line_cells);
        const __m512i codes = cells_at(sq, cells);
        const uint64_t empty = _mm512_cmpeq_epi8_mask(codes, _mm512_set1_epi8(EMPTY));
        const uint64_t border = _mm512_cmpeq_epi8_mask(codes, _mm512_set1_epi8(BORDER));
        // Each line's first cell not empty (its last slot always is), and the run before it.
        const uint64_t stops = ~empty;
        const uint64_t first = lowest_in_each_line(stops);
        const uint64_t reached = ((first - SLOT_0) | (first & ~border)) & slots;
        const uint64_t enemies =
            (WHITE_SIDE ? _mm512_cmplt_epi8_mask(codes, _mm512_set1_epi8(EMPTY))
                        : _mm512_cmpgt_epi8_mask(codes, _mm512_set1_epi8(BORDER))) &
            first & slots;
        // Before the entries change: the tests ask whether this man improves them.
        for (uint64_t e = enemies; e != 0; e &= e - 1) {
            const int k = __builtin_ctzll(e);
            const long s = line_cells[k];
            if (!improves(code, attack[s])) continue;
            quiet_test(s, sq[s], code);
            if (s == enemy_king) king_reached(s, KING_STEPS[k / LINE_SLOTS], from);
        }
#if VECTOR_MOVES
        if (FULL) {
            uint64_t kept = ((first - SLOT_0) | (first & enemies)) & slots;
            if (FILTERED) {
                const __m512i lands =
                    cells_at(reinterpret_cast<const signed char*>(landing), cells);
                kept &= _mm512_test_epi8_mask(lands, lands);
            }
            // A man's moves fit in half a vector, for which the scratch list keeps room.
            static_assert(sizeof(__m256i) <= MOST_MAN_MOVES, "room for half a vector");
            const __m512i moves = _mm512_maskz_compress_epi8(kept, cells);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(scratch_to + point),
                                _mm512_castsi512_si256(moves));
            point += __builtin_popcountll(kept);
        }
#endif
        // The reached slots spread back onto the table's cells, which take code where cheaper.
        constexpr uint64_t HIGH_CELLS = (1ull << (ATTACK_CELLS - LINE_LANES)) - 1;
        const unsigned char* const slot_of = QUEEN_LINE_SLOTS.slot_of[square_index(from)];
        const __m512i hit = _mm512_movm_epi8(reached);
        const uint64_t hit_low = _mm512_movepi8_mask(
            _mm512_permutexvar_epi8(_mm512_load_si512(slot_of), hit));
        const uint64_t hit_high = _mm512_movepi8_mask(_mm512_permutexvar_epi8(
            _mm512_load_si512(slot_of + LINE_LANES), hit));
        const __m512i c = _mm512_set1_epi8(static_cast<char>(code));
        const __m512i low = _mm512_loadu_si512(attack);
        const __m512i high = _mm512_maskz_loadu_epi8(HIGH_CELLS, attack + LINE_LANES);
        const auto cheaper = [&](__m512i a) {
            return WHITE_SIDE ? _mm512_cmpgt_epi8_mask(a, c) : _mm512_cmplt_epi8_mask(a, c);
        };
        _mm512_mask_storeu_epi8(attack, hit_low & cheaper(low), c);
        _mm512_mask_storeu_epi8(attack + LINE_LANES, hit_high & HIGH_CELLS & cheaper(high), c);
    }
#endif

    // One line d of the own king (code: its square's), which no check filter binds but its
    // own: a step on along a slider's checking line, or away from a second checker that is no
    // pawn, or onto a square an enemy pawn attacks stays in check and is not stored (nor is the
    // rest of its line). ONE_STEP: a standard king's step, kept by a flag.
    template <bool ONE_STEP>
    [[gnu::always_inline]] void king_line(int from, int code, int d, bool slides) {
        for (long s = from + d;; s += d) {
            const int t = sq[s];
            reach<!ONE_STEP>(s, t, code, d, from);
            if (!FULL) {
                if (ONE_STEP || t != EMPTY || !slides) break;
                continue;
            }
            const bool free = (t == EMPTY) | enemy(t);
            if (!ONE_STEP && !free) break;  // off the board or an own man
            const bool pawn_attacks =
                WHITE_SIDE ? ((sq[s + 9] == -PAWN) | (sq[s + 11] == -PAWN))
                           : ((sq[s - 9] == PAWN) | (sq[s - 11] == PAWN));
            bool stays = pawn_attacks;
            if (FILTERED)
                stays = stays || (d == dir1 && checker_slides) ||
                        (d == dir2 && sq[from - d] != (WHITE_SIDE ? -PAWN : PAWN));
            if (ONE_STEP) {
                put(from, s, free & !stays);
                break;
            }
            if (stays) break;
            put(from, s, !(grid_rule && grid[s] == grid[from]));
            if (t != EMPTY || !slides) break;
        }
    }
    [[gnu::always_inline]] void own_king(int from, int code, const Steps& steps) {
        for (int i = 0; i < steps.count; ++i)
            king_line<false>(from, code, steps.step[i], steps.slides);
    }
    [[gnu::always_inline]] void standard_king(int from) {
        for (const int d : KING_STEPS) king_line<true>(from, KING * F, d, false);
    }

    // Whether the pawn move's filters let it pass (the en-passant capture answers any check).
    [[gnu::always_inline]] bool pawn_passes(int from, long to) const {
        return !FILTERED || ((dir1 == 0 || sq_avoid_check[to] || to == ep_square) &&
                             !(grid_rule && grid[to] == grid[from]));
    }
    // A pawn's move to the last rank: the queen first, rook and bishop only where they may
    // matter (a stalemate met in this search, or the root side doing worse than a draw), the
    // knight last; shatranj promotes to the ferz alone.
    void promote(int from, long to, int base) {
        if (!pawn_passes(from, to)) return;
        put(from, base, true);
        if (chess_variant == CODE_SHATRANJ) return;
        const bool root_worse = (intern == WHITE && best_score[0] < draw_score) ||
                                (intern == BLACK && best_score[0] > draw_score);
        if (perft_all_promotions || tv_pat > 0 || root_worse) {
            put(from, base + 1, true);
            put(from, base + 2, true);
        }
        put(from, base + 3, true);
    }
    // One capture step of a pawn: its attack entry (border cells included), quiet test and check.
    template <bool PROMOTES>
    [[gnu::always_inline]] void pawn_capture(int from, int step, int base, bool moves) {
        const long t = from + step;
        const int target = sq[t];
        // attack[t], written from the pawn's square: so gcc's bounds warning sees no cell
        // outside the table.
        (attack + from)[step] = static_cast<signed char>(PAWN * F);
        const bool hit = enemy(target);
        if (hit) quiet_test(t, target, PAWN * F);
        if (STANDARD ? hit && t == enemy_king : t == enemy_king) king_reached(t, step, from);
        if (!moves) return;
        // t is never 0 (a pawn stands on the board), the en-passant square of none.
        const bool takes = hit | (t == ep_square);
        if (PROMOTES) {
            if (takes) promote(from, t, base);
        } else if (STANDARD) {
            const bool ok = pawn_passes(from, t);
            put(from, t, takes & ok);
        } else {
            put(from, t, takes && pawn_passes(from, t));
        }
    }
    // Pushes (moves, no double check), then the captures towards 9 x f and 11 x f.
    [[gnu::always_inline]] void pawn(int from) {
        const bool moves = FULL && (!FILTERED || kingmoves_from == 0);
        const bool seventh = WHITE_SIDE ? from >= FIRST_OF_RANK_7 : from <= LAST_OF_RANK_2;
        if (moves && seventh) {
            // The promotions, seldom met: kept by branches.
            if (sq[from + 10 * F] == EMPTY) promote(from, from + 10 * F, PROMOTE_BY_10);
            pawn_capture<true>(from, 9 * F, PROMOTE_BY_9, true);
            pawn_capture<true>(from, 11 * F, PROMOTE_BY_11, true);
            return;
        }
        if (moves) {
            const long one = from + 10 * F, two = from + 20 * F;
            const bool home = WHITE_SIDE ? from <= LAST_OF_RANK_2 : from >= FIRST_OF_RANK_7;
            const bool step = sq[one] == EMPTY;
            const bool jump = step & home & (sq[two] == EMPTY) &
                              (STANDARD || chess_variant != CODE_SHATRANJ);
            if (STANDARD) {
                const bool ok_one = pawn_passes(from, one), ok_two = pawn_passes(from, two);
                put(from, one, step & ok_one);
                put(from, two, jump & ok_two);
            } else {
                put(from, one, step && pawn_passes(from, one));
                put(from, two, jump && pawn_passes(from, two));
            }
        }
        pawn_capture<false>(from, 9 * F, PROMOTE_BY_9, moves);
        pawn_capture<false>(from, 11 * F, PROMOTE_BY_11, moves);
    }

    // The man on from, unless the rules skip it or no man stands there (reported).
    [[gnu::always_inline]] bool walked(int from, int& code) const {
        if (chess_variant == 1 && pawncovered(from)) return false;
        code = sq[from];
        if (is_man(code)) return true;
        report_no_man(from);
        return false;
    }

    // The men of one list of the standard pass, each of the list's own code; false at a
    // square that holds any other.
    template <int KIND, unsigned LINES>
    [[gnu::always_inline]] bool standard_list(const signed char* list) {
        for (int i = 0; i < PILI_SQUARES && list[i] != 0 && !king_hit; ++i) {
            const int from = list[i];
            if (sq[from] != KIND * F) return false;
            const long start = point;
            standard_man(from, KIND * F, LINES);
            from_bytes(start, from);
        }
        return true;
    }

    // The whole pass. The standard one gives up (false) on a list square that does not hold
    // a man of the side other than its king, which it leaves to the rules as written.
    bool run() {
        const signed char* const pawns = WHITE_SIDE ? piliwp : pilibp;
        for (int i = 0; i < PILI_SQUARES && pawns[i] != 0 && !king_hit; ++i) {
            if (!STANDARD && chess_variant == 1 && pawncovered(pawns[i])) continue;
            const long start = point;
            pawn(pawns[i]);
            from_bytes(start, pawns[i]);
        }
        // Rooks, bishops, knights, the king, queens: one loop, so each walk is compiled once.
        enum { ROOKS, BISHOPS, KNIGHTS, THE_KING, QUEENS, KINDS };
        const int king_sq = WHITE_SIDE ? sqwk : sqbk;
        const signed char king_list[2] = {
            static_cast<signed char>(STANDARD || chess_variant != 1 ? king_sq : 0), 0};
        const signed char* const lists[KINDS] = {WHITE_SIDE ? piliwr : pilibr,
                                                 WHITE_SIDE ? piliwb : pilibb,
                                                 WHITE_SIDE ? piliwn : pilibn, king_list,
                                                 WHITE_SIDE ? piliwq : pilibq};
        static constexpr unsigned LINES[KINDS] = {ROOK_LINES, BISHOP_LINES, LEAPS, LEAPS,
                                                  QUEEN_LINES};
        Steps steps[KINDS] = {};
        if (!STANDARD) {
            const signed char* const tables[KINDS] = {rook, bishop, knight, king, queen};
            for (int k = 0; k < KINDS; ++k) steps[k] = table_steps(tables[k]);
        }
        // chancellor, archbishop: each queen walks again with the knight's steps.
        const bool twice =
            !STANDARD && (chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP);
        if (STANDARD) {
            if (!standard_list<ROOK, ROOK_LINES>(lists[ROOKS])) return false;
            if (!standard_list<BISHOP, BISHOP_LINES>(lists[BISHOPS])) return false;
            if (!standard_list<KNIGHT, LEAPS>(lists[KNIGHTS])) return false;
            if (king_sq != 0 && !king_hit) {
                const long start = point;
                standard_king(king_sq);
                from_bytes(start, king_sq);
            }
            if (!standard_list<QUEEN, QUEEN_LINES>(lists[QUEENS])) return false;
        }
#pragma GCC unroll 1
        for (int k = 0; k < (STANDARD ? 0 : KINDS); ++k) {
            const signed char* const list = lists[k];
            for (int i = 0; i < PILI_SQUARES && list[i] != 0 && !king_hit; ++i) {
                const int from = list[i];
                if (STANDARD) {
                    const int code = sq[from];
                    if (k == THE_KING) {
                        standard_king(from);
                    } else {
                        if (code == KING * F || !is_man(code)) return false;
                        standard_man(from, code, LINES[k]);
                    }
                    continue;
                }
                const int walks = k == QUEENS && twice ? 2 : 1;
                for (int w = 0; w < walks && !king_hit; ++w) {
                    int code = 0;
                    if (!walked(from, code)) continue;
                    const Steps& st = steps[w == 0 ? k : KNIGHTS];
                    if (code == KING * F)
                        own_king(from, code, st);
                    else
                        man(from, code, st);
                }
            }
        }
        if (FULL && kingmoves_from == 0 && !king_hit && (STANDARD || chess_variant != 1)) {
            int fr[MOST_CASTLINGS], to[MOST_CASTLINGS];
            const int n = castlings(fr, to);
            for (int i = 0; i < n; ++i) {
                const long start = point;
                put(fr[i], to[i], true);
                from_bytes(start, fr[i]);
            }
        }
        // The kept moves to the ply's list, as many as it holds; the rest are counted.
        const int kept = point < MAX_MOVES ? static_cast<int>(point) : MAX_MOVES;
        list_full += static_cast<int>(point) - kept;
        if (FULL) {
            copy_moves(move_fr[ply], scratch_fr, kept);
            copy_moves(move_to[ply], scratch_to, kept);
        }
        move_point = kept;
        quiet = still_quiet;
        make2_move_status = king_hit ? 1 : 0;
        return true;
    }
};

// The verdict of note_move_tables: every working table the standard one.
bool standard_tables = false;

// Whether the pass may be the standard one (see Pass).
bool standard_pass_applies(bool white) {
    if (!standard_steps || chess_variant == 1 || chess_variant == CODE_GRIDCHESS ||
        chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP ||
        chess_variant == CODE_SHATRANJ)
        return false;
    const int own_king = white ? sqwk : sqbk, enemy_king = white ? sqbk : sqwk;
    if (own_king != 0 && sq[own_king] != KING * wh_bl) return false;
    const int k = sq[enemy_king];
    if (enemy_king != 0 && !(white ? k < -1 : k > 1)) return false;
    return standard_tables;
}

// The standard pass for side, mode and filter; false when it gave up.
template <bool WHITE_SIDE>
bool standard_pass(bool full, bool filtered) {
    if (!full) return Pass<WHITE_SIDE, ATTACKS, true>().run();
    if (!filtered) return Pass<WHITE_SIDE, MOVES, true>().run();
    return Pass<WHITE_SIDE, MOVES_FILTERED, true>().run();
}
// The pass of any tables. Every list of moves goes through the filters, which let all pass
// off check, out of a double check and outside gridchess: one walk less to compile.
template <bool WHITE_SIDE>
void table_pass(bool full) {
    if (!full)
        Pass<WHITE_SIDE, ATTACKS, false>().run();
    else
        Pass<WHITE_SIDE, MOVES_FILTERED, false>().run();
}

template <bool WHITE_SIDE>
void pass_of_side(bool standard, bool full) {
    const bool filtered = full && (checking_direction1 != 0 || only_kingmoves_from != 0);
    if (standard) {
        // What the standard pass may have written before it gave up is written again.
        const signed char dir1 = checking_direction1, dir2 = checking_direction2,
                          checker = sq_checking_man, king_square = sq_checked_king;
        if (standard_pass<WHITE_SIDE>(full, filtered)) return;
        checking_direction1 = dir1, checking_direction2 = dir2;
        sq_checking_man = checker, sq_checked_king = king_square;
        signed char* const table = WHITE_SIDE ? attack_w_min : attack_b_min;
        const signed char* const tmpl = WHITE_SIDE ? attack_w_nul : attack_b_nul;
        for (int s = FIRST_SQUARE; s < ATTACK_CELLS; ++s) table[s] = tmpl[s];
    }
    table_pass<WHITE_SIDE>(full);
}

}  // namespace

void generate_moves() {
    const bool white = wh_bl == WHITE;
    signed char* table = white ? attack_w_min : attack_b_min;
    const signed char* tmpl = white ? attack_w_nul : attack_b_nul;
    for (int s = FIRST_SQUARE; s < ATTACK_CELLS; ++s) table[s] = tmpl[s];
    move_point = 0;
    make2_move_status = 0;  // each pass gives its own verdict; a stale one would empty every list
    only_kingmoves_from = 0;
    const bool full = gen_moves_mode == FULL_MODE;
    if (checking_direction2 != 0 && full) only_kingmoves_from = white ? sqwk : sqbk;
    const bool standard = standard_pass_applies(white);
    if (white)
        pass_of_side<true>(standard, full);
    else
        pass_of_side<false>(standard, full);
}

void note_move_tables() {
    standard_tables = is_standard(rook, nc_rook, 6) && is_standard(bishop, nc_bishop, 6) &&
                      is_standard(knight, nc_knight, 10) && is_standard(king, nc_king, 10) &&
                      is_standard(queen, nc_queen, 10);
}

void turn_sqavoid(int mark) {
    if (checking_direction1 == 0) return;
    for (int s = sq_checking_man; s != sq_checked_king; s += checking_direction1) {
        if (s < FIRST_SQUARE || s > LAST_SQUARE) {
            printf(" x<a1 or x>h8 x=%d sqking=%d dir1=%d", s, sq_checked_king, checking_direction1);
            break;  // never walk off the board
        }
        sq_avoid_check[s] = static_cast<unsigned char>(mark);
    }
}

void enemy_attack_pass() {
    wh_bl = static_cast<signed char>(-wh_bl);
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    generate_moves();
    turn_sqavoid(1);
    wh_bl = static_cast<signed char>(-wh_bl);
}

void make_move_array_basis() {
    gen_moves_mode = FULL_MODE;
    generate_moves();
    turn_sqavoid(0);
    mobilitet[ply] = move_point;
    realmoves[ply] = make2_move_status == 1 ? REALMOVES_NO_VERDICT : move_point;
    move_pointer[ply] = 0;
    move_fr[ply][move_point] = END_OF_LIST;
}

int illegal_king_move(int from, int to) {
    const bool white = wh_bl == WHITE;
    auto attacked = [&](int s) {
        return white ? attack_b_min[s] > NO_BLACK_ATTACK : attack_w_min[s] < NO_WHITE_ATTACK;
    };
    if (to > LAST_SQUARE || from != (white ? sqwk : sqbk)) return 0;
    if (is_castling_960(from, to)) {
        // Not in check and no square of the king's way attacked, its target included.
        int king_to = 0, rook_to = 0;
        castling_960_targets(from, to, king_to, rook_to);
        const int step = king_to >= from ? 1 : -1;
        for (int s = from;; s += step) {
            if (attacked(s)) return 1;
            if (s == king_to) return 0;
        }
    }
    if (attacked(to)) return 1;
    const int base = white ? 0 : SQ_A8 - SQ_A1;
    if (from == SQ_E1 + base && to == SQ_G1 + base)
        return attacked(SQ_E1 + base) || attacked(SQ_F1 + base);
    if (from == SQ_E1 + base && to == SQ_C1 + base)
        return attacked(SQ_E1 + base) || attacked(SQ_D1 + base);
    if (chess_variant == CODE_WILDCASTLE && from == SQ_D1 + base && to == SQ_G1 + base)
        return attacked(SQ_D1 + base) || attacked(SQ_E1 + base) || attacked(SQ_F1 + base);
    return 0;
}

}  // namespace vintrel
