// Pseudo-legal moves, attack tables and check detection in one walk over the men.
#include "movegen/generate.h"

#include <cstdio>
#include <cstring>

#include "frontend/records/output.h"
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

// One bounded store: a full list drops the move and counts it, never writes past the ply's slots.
static inline void store_move(int from, int to) {
    if (move_point >= MAX_MOVES) {
        ++list_full;
        return;
    }
    move_fr[ply][move_point] = static_cast<signed char>(from);
    move_to[ply][move_point] = static_cast<signed char>(to);
    ++move_point;
}

int pawncovered(int square) {
    if (!variant) return 0;
    const int c = sq[square];
    if (c > 1) return sq[square - 9] == PAWN || sq[square - 11] == PAWN;
    if (c < -1) return sq[square + 9] == -PAWN || sq[square + 11] == -PAWN;
    return 0;
}

void w_attack_quiet(int square) {
    if (!quiet) return;
    const int c = sq[square];
    if (c >= -1) return;  // only an enemy man on the square matters
    if (attack_b_min[square] == NO_BLACK_ATTACK) {
        quiet = 0;
        return;
    }
    const int attacker = attack_w_min[square];
    if (attacker < -c && !(attacker == KNIGHT && c == -BISHOP)) quiet = 0;
}

void b_attack_quiet(int square) {
    if (!quiet) return;
    const int c = sq[square];
    if (c <= 1) return;
    if (attack_w_min[square] == NO_WHITE_ATTACK) {
        quiet = 0;
        return;
    }
    const int attacker = -attack_b_min[square];
    if (attacker < c && !(attacker == KNIGHT && c == BISHOP)) quiet = 0;
}

// Whether the first checking man attacks along its line beyond the king.
static inline bool checker_is_slider() {
    const int c = sq[sq_checking_man];
    const int a = c < 0 ? -c : c;
    switch (a) {
        case ROOK: return rook[0] == 7;
        case BISHOP: return bishop[0] == 7;
        case QUEEN: return queen[0] == 7;
        case KNIGHT: return knight[0] == 7;
        default: return false;
    }
}

static inline void record_check(int step, int from, int king_square) {
    if (checking_direction1 == 0) {
        checking_direction1 = static_cast<signed char>(step);
        sq_checking_man = static_cast<signed char>(from);
        sq_checked_king = static_cast<signed char>(king_square);
    } else {
        checking_direction2 = static_cast<signed char>(step);
    }
}

// One man's walk, for one side and one mode: the side's attack table, the quiet test and the
// check on the way, in full mode the moves as well. What cannot change during the walk (the
// side, the mode, whether anything filters a move at all) is settled before it.
// The steps of a working move table, read up to its terminator.
struct TableSteps {
    const signed char* table;
    bool has(int i) const { return table[i + 1] != TABLE_END; }
    int at(int i) const { return table[i + 1]; }
    bool slides() const { return table[0] == 7; }
};

// The steps of a standard table, known to the compiler.
template <int N, bool SLIDES>
struct FixedSteps {
    const int (&step)[N];
    bool has(int i) const { return i < N; }
    int at(int i) const { return step[i]; }
    bool slides() const { return SLIDES; }
};

template <bool WHITE_SIDE, bool FULL, typename Steps>
static inline void walk_man(const Steps& steps, int from, int code) {
    signed char* const attack = WHITE_SIDE ? attack_w_min : attack_b_min;
    const int enemy_king = WHITE_SIDE ? sqbk : sqwk;
    const bool is_king = code == (WHITE_SIDE ? KING : -KING);
    const bool slides = steps.slides();
    // Off check, outside a double check and outside gridchess every move of a man is stored.
    const bool filtered = FULL && (checking_direction1 != 0 || only_kingmoves_from != 0 ||
                                   chess_variant == CODE_GRIDCHESS);
    // The list's end in a local: the walk's stores cannot then make the compiler read it again.
    signed char* const fr_out = move_fr[ply];
    signed char* const to_out = move_to[ply];
    int point = move_point;
    auto store = [&](int s) {
        if (point >= MAX_MOVES) {
            ++list_full;
            return;
        }
        fr_out[point] = static_cast<signed char>(from);
        to_out[point] = static_cast<signed char>(s);
        ++point;
    };
    for (int i = 0; steps.has(i); ++i) {
        const int d = steps.at(i);
        for (int s = from + d;; s += d) {
            const int target = sq[s];
            if (target == BORDER) break;
            if (WHITE_SIDE ? code < attack[s] : code > attack[s]) {
                attack[s] = static_cast<signed char>(code);
                if (WHITE_SIDE)
                    w_attack_quiet(s);
                else
                    b_attack_quiet(s);
                if (s == enemy_king) {
                    if (FULL)
                        make2_move_status = 1;
                    else
                        record_check(d, from, s);
                }
            }
            if (WHITE_SIDE ? target > 1 : target < -1) break;  // an own man: defended, not a move
            if (FULL) {
                if (is_king) {
                    const bool enemy_pawn_attacks =
                        WHITE_SIDE ? (sq[s + 9] == -PAWN || sq[s + 11] == -PAWN)
                                   : (sq[s - 9] == PAWN || sq[s - 11] == PAWN);
                    // Stepping on along the checking line stays in check only from a slider;
                    // a pawn, or a leaper of a variant, reaches no further than it already does.
                    if ((d == checking_direction1 && checker_is_slider()) ||
                        (d == checking_direction2 &&
                         sq[from - d] != (WHITE_SIDE ? -PAWN : PAWN)) ||
                        enemy_pawn_attacks)
                        break;
                    if (!(chess_variant == CODE_GRIDCHESS && grid[s] == grid[from])) store(s);
                } else if (!filtered ||
                           !((checking_direction1 != 0 && !sq_avoid_check[s]) ||
                             (only_kingmoves_from && from != only_kingmoves_from) ||
                             (chess_variant == CODE_GRIDCHESS && grid[s] == grid[from]))) {
                    store(s);
                }
            }
            if (target != EMPTY || !slides) break;
        }
    }
    move_point = static_cast<decltype(move_point)>(point);
}

// The man on from, unless it is to be skipped; a square without a man is reported.
static inline bool man_to_walk(int from, int& code) {
    if (chess_variant == 1 && pawncovered(from)) return false;
    code = sq[from];
    if (!is_man(code)) {
        printf(" ingen brik til ch1:%d", from);
        if (gen_moves_mode == ATTACK_MODE) printf(" gen_moves_mode equal only_attack");
        printf(" black queen=%d", pilibq[0]);
        shop();
        return false;
    }
    return true;
}

template <typename Steps>
static inline void walk_for_side_and_mode(const Steps& steps, int from, int code) {
    const bool full = gen_moves_mode == FULL_MODE;
    if (wh_bl == WHITE) {
        if (full)
            walk_man<true, true>(steps, from, code);
        else
            walk_man<true, false>(steps, from, code);
    } else {
        if (full)
            walk_man<false, true>(steps, from, code);
        else
            walk_man<false, false>(steps, from, code);
    }
}

void generate_moves_2(const signed char* table, int from) {
    int code = 0;
    if (man_to_walk(from, code)) walk_for_side_and_mode(TableSteps{table}, from, code);
}

// The standard tables' steps, in their order.
constexpr int ROOK_STEPS[4] = {-1, 10, 1, -10};
constexpr int BISHOP_STEPS[4] = {9, 11, -9, -11};
constexpr int KNIGHT_STEPS[8] = {8, 19, 21, 12, -8, -19, -21, -12};
constexpr int KING_STEPS[8] = {-1, 9, 10, 11, 1, -9, -10, -11};  // the queen's as well

template <int N, bool SLIDES>
static void walk_standard(const int (&steps)[N], int from) {
    int code = 0;
    if (man_to_walk(from, code)) walk_for_side_and_mode(FixedSteps<N, SLIDES>{steps}, from, code);
}

// Whether a working table is the standard one (range, steps, terminator).
static bool is_standard(const signed char* table, const signed char* standard, int bytes) {
    return std::memcmp(table, standard, static_cast<size_t>(bytes)) == 0;
}

void pawnmove_into_array(int from, int to, int base) {
    if (checking_direction1 != 0 && !sq_avoid_check[to] && to != p[ply].ep_square) return;
    // Pawns obey the grid only in gridchess, like every other man there.
    if (chess_variant == CODE_GRIDCHESS && grid[to] == grid[from]) return;
    const bool seventh = wh_bl == WHITE ? from > 80 : from < 39;
    if (!seventh || base == 0) {
        store_move(from, to);
        return;
    }
    store_move(from, base);  // queen first
    if (chess_variant == CODE_SHATRANJ) return;  // every shatranj promotion is the same ferz
    const bool root_worse = (intern == WHITE && best_score[0] < draw_score) ||
                            (intern == BLACK && best_score[0] > draw_score);
    if (perft_all_promotions || tv_pat > 0 || root_worse) {
        store_move(from, base + 1);
        store_move(from, base + 2);
    }
    store_move(from, base + 3);
}

// One pawn, for one side: pushes (full mode, no double check), then the captures towards
// 9 x f and 11 x f with their attack entries, quiet tests and checks.
template <bool WHITE_SIDE>
static void walk_pawn(int from) {
    constexpr int f = WHITE_SIDE ? 1 : -1;
    constexpr int code = PAWN * f;
    const bool full_mode = gen_moves_mode == FULL_MODE;
    const bool full = full_mode && only_kingmoves_from == 0;
    const int enemy_king = WHITE_SIDE ? sqbk : sqwk;
    if (full && sq[from + 10 * f] == EMPTY) {
        pawnmove_into_array(from, from + 10 * f, 116);
        const bool home = WHITE_SIDE ? from <= 38 : from >= 81;
        if (chess_variant != CODE_SHATRANJ && home && sq[from + 20 * f] == EMPTY)
            pawnmove_into_array(from, from + 20 * f, 0);
    }
    constexpr int steps[2] = {9 * f, 11 * f};
    constexpr int bases[2] = {111, 121};
    for (int k = 0; k < 2; ++k) {
        const int t = from + steps[k];
        if (WHITE_SIDE) {
            attack_w_min[t] = static_cast<signed char>(code);
            w_attack_quiet(t);
        } else {
            attack_b_min[t] = static_cast<signed char>(code);
            b_attack_quiet(t);
        }
        if (t == enemy_king) {
            if (!full_mode)
                record_check(steps[k], from, t);
            else
                make2_move_status = 1;  // a pawn can take the king: the last move was illegal
        }
        if (full && ((WHITE_SIDE ? sq[t] < -1 : (sq[t] > 1 && sq[t] != BORDER)) ||
                     (t == p[ply].ep_square && t != 0)))
            pawnmove_into_array(from, t, bases[k]);
    }
}

// Every square between king and its target and between rook and its target is empty, apart
// from the two men themselves.
static bool castling_960_way_free(int king_sq, int rook_sq, int king_to, int rook_to) {
    const int spans[2][2] = {{king_sq, king_to}, {rook_sq, rook_to}};
    for (const auto& span : spans) {
        const int lo = span[0] < span[1] ? span[0] : span[1];
        const int hi = span[0] < span[1] ? span[1] : span[0];
        for (int s = lo; s <= hi; ++s)
            if (sq[s] != EMPTY && s != king_sq && s != rook_sq) return false;
    }
    return true;
}

// fischerandom: the castlings of the rights kept, as the king taking its own rook. Whether the
// king passes an attacked square is judged with the enemy attack table (illegal_king_move).
static void generate_castlings_960() {
    const bool white = wh_bl == WHITE;
    const int king_sq = white ? sqwk : sqbk;
    const PositionRecord& rec = p[ply];
    const int rights[2] = {white ? rec.castle_w_short : rec.castle_b_short,
                           white ? rec.castle_w_long : rec.castle_b_long};
    const int rooks[2] = {castle_rook_square[white ? CASTLE_W_SHORT : CASTLE_B_SHORT],
                          castle_rook_square[white ? CASTLE_W_LONG : CASTLE_B_LONG]};
    for (int i = 0; i < 2; ++i) {
        if (rights[i] != 1 || rooks[i] == 0 || sq[rooks[i]] != ROOK * wh_bl) continue;
        int king_to = 0, rook_to = 0;
        castling_960_targets(king_sq, rooks[i], king_to, rook_to);
        if (castling_960_way_free(king_sq, rooks[i], king_to, rook_to))
            store_move(king_sq, rooks[i]);
    }
}

void generate_pawn_moves(int from) {
    if (chess_variant == 1 && pawncovered(from)) return;
    if (wh_bl == WHITE)
        walk_pawn<true>(from);
    else
        walk_pawn<false>(from);
}

static void generate_castlings() {
    if (chess_variant == CODE_FISCHERANDOM) {
        generate_castlings_960();
        return;
    }
    const int base = wh_bl == WHITE ? 0 : 70;  // black: every square + 70
    const int k = KING * wh_bl, r = ROOK * wh_bl;
    const PositionRecord& rec = p[ply];
    const int shortright = wh_bl == WHITE ? rec.castle_w_short : rec.castle_b_short;
    const int longright = wh_bl == WHITE ? rec.castle_w_long : rec.castle_b_long;
    auto empty = [&](int s) { return sq[s + base] == EMPTY; };
    // A right left set by a position string never moves an empty square or another man.
    if (sq[SQ_E1 + base] == k) {
        if (shortright == 1 && sq[SQ_H1 + base] == r && empty(SQ_F1) && empty(SQ_G1))
            store_move(SQ_E1 + base, SQ_G1 + base);
        if (longright == 1 && sq[SQ_A1 + base] == r && empty(SQ_D1) && empty(SQ_C1) &&
            empty(SQ_B1))
            store_move(SQ_E1 + base, SQ_C1 + base);
    } else if (chess_variant == CODE_WILDCASTLE && sq[SQ_D1 + base] == k) {
        if (shortright == 1 && sq[SQ_H1 + base] == r && empty(SQ_E1) && empty(SQ_F1) &&
            empty(SQ_G1))
            store_move(SQ_D1 + base, SQ_G1 + base);
        // d1-c1 would only repeat the plain king step, so the long right gives no castling here.
    }
}

// The most moves one man of a kind can have: a walk that has this much room left in the list
// stores without testing for a full list.
constexpr int MOST_PAWN_MOVES = 12, MOST_ROOK_MOVES = 14, MOST_BISHOP_MOVES = 13,
              MOST_LEAPER_MOVES = 8, MOST_QUEEN_MOVES = 27;

// The pass of standard chess: every working table the standard one, no man skipped or walked
// twice, no gridchess, and the enemy king (if any) on a square holding an enemy man. The check
// and the quiet test then only matter where a walk ends on an enemy man, and what the plain
// walk decides per man or per square (side, mode, filter) is settled once a pass. A man the
// pass does not know (its square holds another code, or the list is nearly full) is handed to
// the plain walk with the pass's state.
template <bool WHITE_SIDE, bool FULL, bool FILTERED>
struct StandardPass {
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
    signed char* const fr_out = move_fr[ply];
    signed char* const to_out = move_to[ply];
    long point = 0;  // long, like the walk's squares: no widening per store
    unsigned char still_quiet = quiet;
    bool king_hit = false;  // full mode: the enemy king can be captured

    static bool own(int t) { return WHITE_SIDE ? t > 1 : t < -1; }
    static bool enemy(int t) { return WHITE_SIDE ? t < -1 : t > 1; }
    static bool improves(int code, int a) { return WHITE_SIDE ? code < a : code > a; }
    // The square's entry after the man of code attacks it: the cheaper of the two. Written
    // whether it changes or not, so no branch waits on the table.
    [[gnu::always_inline]] void mark(long s, int code) {
        const int a = attack[s];
        attack[s] = static_cast<signed char>(improves(code, a) ? code : a);
    }

    [[gnu::always_inline]] void store(int from, int to) {
        fr_out[point] = static_cast<signed char>(from);
        to_out[point] = static_cast<signed char>(to);
        ++point;
    }
    // Whether the check and double-check filter lets a move of a man other than the king pass.
    [[gnu::always_inline]] bool passes(int from, long to) const {
        return !FILTERED || !((dir1 != 0 && !sq_avoid_check[to]) ||
                              (kingmoves_from != 0 && from != kingmoves_from));
    }
    // A move written in the next slot and kept only if keep: no branch on whether the walk
    // ends in a capture. The slot is inside the list (a known man has room for all its moves);
    // one not kept is written over by the next move, or lies past the list's end.
    [[gnu::always_inline]] void put(int from, long to, bool keep) {
        fr_out[point] = static_cast<signed char>(from);
        to_out[point] = static_cast<signed char>(to);
        point += keep;
    }
    // w_attack_quiet / b_attack_quiet of a square holding the enemy man t, code just stored.
    [[gnu::always_inline]] void hit_enemy(long s, int t, int code, int d, int from) {
        // Once not quiet, never quiet again in the pass: the test is taken without a branch.
        const int attacker = WHITE_SIDE ? code : -code;
        const int victim = WHITE_SIDE ? -t : t;
        const bool loose = (other[s] == OTHER_NONE) |
                           ((attacker < victim) & !((attacker == KNIGHT) & (victim == BISHOP)));
        still_quiet = static_cast<unsigned char>(still_quiet & !loose);
        if (s == enemy_king) {
            if (FULL)
                king_hit = true;
            else
                record_check(d, from, static_cast<int>(s));
        }
    }
    // A square reached by a step, t its content (border, empty, own or enemy man): its attack
    // entry with no branch on what the step met, and an enemy man's tests. A border cell's
    // entry is read and written back as it was; one a knight's leap reaches past the tables
    // (FAR) is taken for cell 0.
    template <bool FAR = false>
    [[gnu::always_inline]] void reach(long s, int t, int code, int d, int from) {
        const bool on = t != BORDER;
        const long q = FAR && !on ? 0 : s;
        const int a = attack[q];
        const bool better = on & improves(code, a);
        attack[q] = static_cast<signed char>(better ? code : a);
        if (better & enemy(t)) hit_enemy(s, t, code, d, from);
    }
    [[gnu::always_inline]] void slide(int from, int code, long d) {
        long s = from + d;
        int t = sq[s];
        while (t == EMPTY) {
            mark(s, code);
            if (FULL) put(from, s, passes(from, s));
            s += d;
            t = sq[s];
        }
        // The walk's last square: border, own man (defended) or enemy man (a capture).
        reach(s, t, code, d, from);
        const bool ok = FULL && passes(from, s);
        if (FULL) put(from, s, enemy(t) & ok);
    }
    [[gnu::always_inline]] void leap(int from, int code, long d) {
        const long s = from + d;
        const int t = sq[s];
        reach<true>(s, t, code, d, from);
        const bool ok = FULL && passes(from, s);
        if (FULL) put(from, s, ((t == EMPTY) | enemy(t)) & ok);
    }

    void hand_over() {
        move_point = static_cast<int>(point);
        quiet = still_quiet;
        make2_move_status = king_hit ? 1 : 0;
    }
    void take_back() {
        point = move_point;
        still_quiet = quiet;
        king_hit = make2_move_status != 0;
    }
    // The plain walk of one man, on the pass's state.
    void plain(const signed char* table, int from) {
        hand_over();
        generate_moves_2(table, from);
        take_back();
    }
    // Whether the man on from is walked here: its own code there and room for all its moves.
    bool knows(int from, int code, int most) const {
        return sq[from] == code && (!FULL || point <= MAX_MOVES - most);
    }

    // Whether pawnmove_into_array's filter lets a pawn's move pass.
    [[gnu::always_inline]] bool pawn_passes(long to) const {
        return !FILTERED || dir1 == 0 || sq_avoid_check[to] || to == ep_square;
    }
    // pawnmove_into_array.
    [[gnu::always_inline]] void pawn_store(int from, int to, int base) {
        if (!pawn_passes(to)) return;
        const bool seventh = WHITE_SIDE ? from > 80 : from < 39;
        if (!seventh || base == 0) {
            store(from, to);
            return;
        }
        store(from, base);  // queen first
        if (chess_variant == CODE_SHATRANJ) return;
        const bool root_worse = (intern == WHITE && best_score[0] < draw_score) ||
                                (intern == BLACK && best_score[0] > draw_score);
        if (perft_all_promotions || tv_pat > 0 || root_worse) {
            store(from, base + 1);
            store(from, base + 2);
        }
        store(from, base + 3);
    }
    // walk_pawn.
    [[gnu::always_inline]] void pawn(int from) {
        const bool moves = FULL && (!FILTERED || kingmoves_from == 0);
        const bool seventh = WHITE_SIDE ? from > 80 : from < 39;
        if (moves && seventh) {
            // The promotions, seldom met: kept by branches.
            if (sq[from + 10 * F] == EMPTY) pawn_store(from, from + 10 * F, 116);
            pawn_capture<true>(from, 9 * F, 111, true);
            pawn_capture<true>(from, 11 * F, 121, true);
            return;
        }
        if (moves) {
            // The pushes are kept by flags, not branches. The pawns all together never fill
            // a list, so their slots are inside it.
            const long one = from + 10 * F, two = from + 20 * F;
            const bool home = WHITE_SIDE ? from <= 38 : from >= 81;
            const bool step = sq[one] == EMPTY;
            put(from, one, step & pawn_passes(one));
            const bool jump = step & home & (sq[two] == EMPTY) & (chess_variant != CODE_SHATRANJ);
            put(from, two, jump & pawn_passes(two));
        }
        pawn_capture<false>(from, 9 * F, 111, moves);
        pawn_capture<false>(from, 11 * F, 121, moves);
    }
    // One capture step of a pawn, with its attack entry, quiet test and check.
    template <bool PROMOTES>
    [[gnu::always_inline]] void pawn_capture(int from, int step, int base, bool moves) {
        const long t = from + step;
        const int target = sq[t];
        // attack[t], written from the pawn's square: so gcc's bounds warning sees no cell
        // outside the table.
        (attack + from)[step] = static_cast<signed char>(PAWN * F);
        const bool hit = enemy(target);
        if (hit) hit_enemy(t, target, PAWN * F, step, from);
        if (!moves) return;
        // t is never 0 (a pawn stands on the board), the en-passant square of none.
        const bool takes = hit | (t == ep_square);
        if (PROMOTES) {
            if (takes) pawn_store(from, static_cast<int>(t), base);
        } else {
            put(from, t, takes & pawn_passes(t));
        }
    }
    [[gnu::always_inline]] void own_king_walk(int from) {
        for (const int d : KING_STEPS) {
            const long s = from + d;
            const int t = sq[s];
            reach(s, t, KING * F, d, from);
            if (!FULL) continue;
            const bool enemy_pawn_attacks =
                WHITE_SIDE ? ((sq[s + 9] == -PAWN) | (sq[s + 11] == -PAWN))
                           : ((sq[s - 9] == PAWN) | (sq[s - 11] == PAWN));
            bool keep = ((t == EMPTY) | enemy(t)) & !enemy_pawn_attacks;
            // In check: stepping on along a slider's line, or away from a second checker that
            // is no pawn, stays in check.
            if (FILTERED && keep &&
                ((d == dir1 && checker_is_slider()) ||
                 (d == dir2 && sq[from - d] != (WHITE_SIDE ? -PAWN : PAWN))))
                keep = false;
            put(from, s, keep);
        }
    }
    // The men of one list: the standard steps, or the plain walk for a man the pass cannot vouch for.
    template <bool LEAPS, int N>
    [[gnu::always_inline]] void men(const signed char* list, int code, int most,
                                    const signed char* table, const int (&steps)[N]) {
        for (int i = 0; i < PILI_SQUARES && list[i] != 0 && !king_hit; ++i) {
            const int from = list[i];
            if (!knows(from, code, most)) {
                plain(table, from);
                continue;
            }
            for (const int d : steps) {
                if (LEAPS)
                    leap(from, code, d);
                else
                    slide(from, code, d);
            }
        }
    }

    [[gnu::always_inline]] void run() {
        const signed char* const pawns = WHITE_SIDE ? piliwp : pilibp;
        // The pawns come first: all of them together never fill a list.
        static_assert(PILI_SQUARES * MOST_PAWN_MOVES <= MAX_MOVES, "the pawns fill a list");
        for (int i = 0; i < PILI_SQUARES && pawns[i] != 0 && !king_hit; ++i) pawn(pawns[i]);
        men<false>(WHITE_SIDE ? piliwr : pilibr, ROOK * F, MOST_ROOK_MOVES, rook, ROOK_STEPS);
        men<false>(WHITE_SIDE ? piliwb : pilibb, BISHOP * F, MOST_BISHOP_MOVES, bishop,
                   BISHOP_STEPS);
        men<true>(WHITE_SIDE ? piliwn : pilibn, KNIGHT * F, MOST_LEAPER_MOVES, knight,
                  KNIGHT_STEPS);
        const int own_king = WHITE_SIDE ? sqwk : sqbk;
        if (own_king != 0 && !king_hit) {
            if (!knows(own_king, KING * F, MOST_LEAPER_MOVES))
                plain(king, own_king);
            else
                own_king_walk(own_king);
        }
        men<false>(WHITE_SIDE ? piliwq : pilibq, QUEEN * F, MOST_QUEEN_MOVES, queen, KING_STEPS);
        hand_over();
        if (FULL && kingmoves_from == 0 && !king_hit) generate_castlings();
    }
};

// Whether this pass may be the standard one (see StandardPass).
static bool standard_pass_applies() {
    if (!standard_steps || chess_variant == 1 || chess_variant == CODE_GRIDCHESS ||
        chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP)
        return false;
    const bool white = wh_bl == WHITE;
    const int enemy_king = white ? sqbk : sqwk;
    const int k = sq[enemy_king];
    if (enemy_king != 0 && !(white ? k < -1 : k > 1)) return false;
    return is_standard(rook, nc_rook, 6) && is_standard(bishop, nc_bishop, 6) &&
           is_standard(knight, nc_knight, 10) && is_standard(king, nc_king, 10) &&
           is_standard(queen, nc_queen, 10);
}

template <bool WHITE_SIDE>
static void standard_pass(bool full, bool filtered) {
    if (!full)
        StandardPass<WHITE_SIDE, false, false>().run();
    else if (!filtered)
        StandardPass<WHITE_SIDE, true, false>().run();
    else
        StandardPass<WHITE_SIDE, true, true>().run();
}

void generate_moves() {
    const bool white = wh_bl == WHITE;
    signed char* table = white ? attack_w_min : attack_b_min;
    const signed char* tmpl = white ? attack_w_nul : attack_b_nul;
    for (int s = FIRST_SQUARE; s < ATTACK_CELLS; ++s) table[s] = tmpl[s];
    move_point = 0;
    make2_move_status = 0;  // each pass gives its own verdict; a stale one would empty every list
    only_kingmoves_from = 0;
    if (checking_direction2 != 0 && gen_moves_mode == FULL_MODE)
        only_kingmoves_from = white ? sqwk : sqbk;
    if (standard_pass_applies()) {
        const bool full = gen_moves_mode == FULL_MODE;
        const bool filtered = full && (checking_direction1 != 0 || only_kingmoves_from != 0);
        if (white)
            standard_pass<true>(full, filtered);
        else
            standard_pass<false>(full, filtered);
        return;
    }

    const signed char* pawns = white ? piliwp : pilibp;
    const signed char* rooks = white ? piliwr : pilibr;
    const signed char* bishops = white ? piliwb : pilibb;
    const signed char* knights = white ? piliwn : pilibn;
    const signed char* queens = white ? piliwq : pilibq;

    for (int i = 0; i < PILI_SQUARES && pawns[i] != 0 && !make2_move_status; ++i)
        generate_pawn_moves(pawns[i]);
    // Standard tables (checked once a pass) are walked with their steps compiled in.
    const bool on = standard_steps;
    const bool std_rook = on && is_standard(rook, nc_rook, 6);
    const bool std_bishop = on && is_standard(bishop, nc_bishop, 6);
    const bool std_knight = on && is_standard(knight, nc_knight, 10);
    const bool std_king = on && is_standard(king, nc_king, 10);
    const bool std_queen = on && is_standard(queen, nc_queen, 10);
    for (int i = 0; i < PILI_SQUARES && rooks[i] != 0 && !make2_move_status; ++i) {
        if (std_rook)
            walk_standard<4, true>(ROOK_STEPS, rooks[i]);
        else
            generate_moves_2(rook, rooks[i]);
    }
    for (int i = 0; i < PILI_SQUARES && bishops[i] != 0 && !make2_move_status; ++i) {
        if (std_bishop)
            walk_standard<4, true>(BISHOP_STEPS, bishops[i]);
        else
            generate_moves_2(bishop, bishops[i]);
    }
    for (int i = 0; i < PILI_SQUARES && knights[i] != 0 && !make2_move_status; ++i) {
        if (std_knight)
            walk_standard<8, false>(KNIGHT_STEPS, knights[i]);
        else
            generate_moves_2(knight, knights[i]);
    }
    const int own_king = white ? sqwk : sqbk;
    if (chess_variant != 1 && own_king != 0 && !make2_move_status) {
        if (std_king)
            walk_standard<8, false>(KING_STEPS, own_king);
        else
            generate_moves_2(king, own_king);
    }
    for (int i = 0; i < PILI_SQUARES && queens[i] != 0 && !make2_move_status; ++i) {
        if (std_queen)
            walk_standard<8, true>(KING_STEPS, queens[i]);
        else
            generate_moves_2(queen, queens[i]);
        if ((chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP) &&
            !make2_move_status)
            generate_moves_2(knight, queens[i]);
    }
    if (gen_moves_mode == FULL_MODE && only_kingmoves_from == 0 && chess_variant != 1 &&
        !make2_move_status)
        generate_castlings();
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
    const int base = white ? 0 : 70;
    if (from == SQ_E1 + base && to == SQ_G1 + base)
        return attacked(SQ_E1 + base) || attacked(SQ_F1 + base);
    if (from == SQ_E1 + base && to == SQ_C1 + base)
        return attacked(SQ_E1 + base) || attacked(SQ_D1 + base);
    if (chess_variant == CODE_WILDCASTLE && from == SQ_D1 + base && to == SQ_G1 + base)
        return attacked(SQ_D1 + base) || attacked(SQ_E1 + base) || attacked(SQ_F1 + base);
    return 0;
}

}  // namespace vintrel
