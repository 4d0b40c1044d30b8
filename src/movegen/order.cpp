// Move ordering: a value and a material estimate for every move of a ply, the skip value for
// moves not to search, and the selectivity mark of selective plies.
#include "movegen/order.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/records/output.h"
#include "movegen/check.h"
#include "movegen/exchange.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// clang-format off
const int centrum[BOARD_CELLS] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  4,  8, 12, 12,  8,  4,  0,  0,   // rank 1
    0,  4,  8, 12, 16, 16, 12,  8,  4,  0,
    0,  8, 12, 16, 20, 20, 16, 12,  8,  0,
    0, 12, 16, 20, 24, 24, 20, 16, 12,  0,
    0, 12, 16, 20, 24, 24, 20, 16, 12,  0,
    0,  8, 12, 16, 20, 20, 16, 12,  8,  0,
    0,  4,  8, 12, 16, 16, 12,  8,  4,  0,
    0,  0,  4,  8, 12, 12,  8,  4,  0,  0,   // rank 8
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// clang-format on

namespace {

inline constexpr int WEIGHT = 7;  // default of the three tunable weights; also their divisor
inline constexpr int MAGIC_WEIGHTS = 400;  // magic from here on sets the weights
inline constexpr int MAX_WEIGHT = 19;
inline constexpr int RECAPTURE_BONUS = 100;
inline constexpr int MAGIC_RECAPTURE_LOW = 300, MAGIC_RECAPTURE_HIGH = 349;
inline constexpr int MAGIC_NO_HASH_MOVE = 10;
inline constexpr int BISHOPPAIR_ZERO_VALUES = 21;  // experiment: search in list order
inline constexpr int BISHOPPAIR_FULL_ANALYSIS = 23;  // experiment: full analysis after hash move
inline constexpr int MAGIC_ONE_PAWN_ATTACK = 14;
inline constexpr int HASH_DROP_MARGIN = 100;
inline constexpr int PROMOTION_MOVER_VALUE = 300;
inline constexpr int WORST_SQUARES_ENOUGH = 250;  // the scan stops once this much is en prise
inline constexpr int PAWN_ENDGAME_MATERIEL = 3500;  // below: a free pawn march is selected
inline constexpr int SCAN_KINDS = 5;  // the scans' lists: queens, rooks, bishops, knights, pawns

// Selectivity marks.
inline constexpr int MARK_PROMOTING = 5, MARK_FREE_PAWN = 4, MARK_FORK = 3, MARK_PAWN_ATTACK = 2;
inline constexpr int MARK_CAPTURE = 20, MARK_CHECK = 50;
inline constexpr int CAPTURE_MARGIN = 74;

// Ordering terms (White's point of view; Black's are negated).
inline constexpr int CHECK_SEL = 750, CHECK_DEEP = 350, CHECK_FULL = 250;
inline constexpr int CASTLE_BONUS = 30, KING_FORWARD = 15, KING_OPENING = 15;
inline constexpr int DEVELOPMENT = 10, PASSER_BLOCKED = 30;
inline constexpr int W_PAWN_ADVANCE = 70;
inline constexpr int B_PAWN_ADVANCE = 75;  // not White's 70: the asymmetry is intended
inline constexpr int QUEEN_SAFE = 200, FORK_BREAK = 300;
inline constexpr int KILLER1 = 60, KILLER2 = 40;
inline constexpr int PROMOTE_QUEEN = 100, PROMOTE_KNIGHT = 90, PROMOTE_OTHER = 50;
inline constexpr int PROMOTE_UNGUARDED = 500;
inline constexpr int ATTACKED_TARGET = 20;  // minus the attacker's code: 13..18 points

// State of the node being ordered.
int phase = 10;  // non-king material in tenths of the start
int w_centre = WEIGHT, w_pawn = WEIGHT, w_capture = WEIGHT;
int k1_fr = 0, k1_to = 0, k2_fr = 0, k2_to = 0;
bool full_analysis = true, hash_met = false;
bool sel_ply = false;    // is_this_a_sel_ply[ply] == 1: checks are known from the marks
bool selecting = false;  // sel_ply_now == 1: only marked moves are kept
int check_term = CHECK_FULL;  // a check's term off a selective ply (deeper: CHECK_DEEP)
int table_fr = -1, table_to = -1;  // the table's move; -1: none to put first (magic 10)
int origin_from = 0, origin_term = 0;  // the reduced form's origin term of the last mover

int weight_of(int w) { return (w < 0 || w > MAX_WEIGHT) ? WEIGHT : w; }
bool is_trace_ply() { return fp && discztrace > 0 && ply <= discztrace; }
bool in_sel_window() { return ply < first_sel_ply + ant_sel_ply; }
char file_letter(int s) { return static_cast<char>('a' + s % 10 - 1); }
char rank_digit(int s) { return static_cast<char>('0' + s / 10 - 1); }

void trace_skipped_capture(int from, int to, int men, int mat) {
    fprintf(fp, " %1c%1c", file_letter(from), rank_digit(from));
    fprintf(fp, "%1c%1c skippes", file_letter(to), rank_digit(to));
    fprintf(fp, "(men=%d score=%d ", men, best_score[ply]);
    fprintf(fp, "w=%d b=%d ", w_materiel[ply], b_materiel[ply]);
    fprintf(fp, "mat=%d)", mat);
}

int check_test(int from, int to) {
    if (is_move_a_check(from, to)) return MARK_CHECK;
    tv_non_sel_move += 1;
    return 0;
}

// The scans' lists in their order, and the worst threat below which each is still asked (the
// queens always; set per node, as the men's values are the variant's).
signed char* const W_SCAN_LISTS[SCAN_KINDS] = {piliwq, piliwr, piliwb, piliwn, piliwp};
signed char* const B_SCAN_LISTS[SCAN_KINDS] = {pilibq, pilibr, pilibb, pilibn, pilibp};
int scan_below[SCAN_KINDS] = {INT_MAX, 0, 0, 0, 0};

// The list entry of every man of the side to move, by square: set while the node's threats
// are taken, man by man, so a trial move finds its mover's entry without a search.
signed char* entry_at[BOARD_CELLS];

// Where the mover's square is kept (its list entry, or the king's square); a trial move
// writes its destination there and its origin back, the list order untouched.

signed char* mover_entry(int f, int m) {
    if (m == KING) return &sqwk;
    if (m == -KING) return &sqbk;
    return entry_at[f];
}

// --- Men nothing can threaten ------------------------------------------------------------------
// Before a trial move the attack tables name every enemy man that can capture on a square. The
// move only opens the lines through its origin: an own man no enemy attacks is attacked after
// it only if the origin was the one man between it and an enemy slider of the line. Otherwise
// its exchange finds no capturer and is 0 whatever the rules decide (its start value is 0 too),
// and a 0 never raises the worst, so the scan passes it by. The tables see every capturer the
// exchange sees only where the men move by the standard tables and every man is walked, each
// by its own list; a trace or the exchange's diagnostic print wants every man asked.
inline constexpr int PAWN_FREEZE_VARIANT = 1;  // men a pawn guards are not walked there
inline constexpr int EXCHANGE_DIAGNOSTIC_MAGIC = 44;
inline constexpr int STANDARD_LINE_BYTES = 6, STANDARD_ROUND_BYTES = 10;  // range, steps, end

bool tables_see_every_capturer() {
    const auto standard = [](const signed char* table, const signed char* model, size_t bytes) {
        return std::memcmp(table, model, bytes) == 0;
    };
    return chess_variant != PAWN_FREEZE_VARIANT && standard(knight, nc_knight, STANDARD_ROUND_BYTES) &&
           standard(bishop, nc_bishop, STANDARD_LINE_BYTES) &&
           standard(rook, nc_rook, STANDARD_LINE_BYTES) &&
           standard(queen, nc_queen, STANDARD_ROUND_BYTES) &&
           standard(king, nc_king, STANDARD_ROUND_BYTES);
}

// The men a trial move asks, one bit for each list entry (slot k x PLACE_SPAN + i for place i
// of the list of kind k, so the bits go in the scans' order): per node those an enemy man
// attacks (all of them when the rule is off), less the two worst squares; per origin the men
// it uncovers; per move the mover.
inline constexpr int PLACE_SPAN = 12;  // a list's places, its terminator included
static_assert(PILI_SQUARES <= PLACE_SPAN && SCAN_KINDS * PLACE_SPAN <= 64, "slots fit a word");
uint64_t ask_mask = 0, listed_mask = 0;
unsigned char slot_at[BOARD_CELLS];  // an own man's slot
signed char* slot_entry[SCAN_KINDS * PLACE_SPAN];  // the list entry of each slot
bool pass_men_by = false;  // the node's rule; off: every man is asked
int uncovered_from = 0;    // the origin uncovered_mask belongs to; 0 none yet
uint64_t uncovered_mask = 0;
inline constexpr int SLIDER_KINDS = 3;  // the scans' first lists: queens, rooks, bishops
inline constexpr int ROOK_KIND = 1, BISHOP_KIND = 2;

// Every list entry of the side holds a man of the list's kind (the tables walked it as one).
template <bool WHITE_SIDE>
bool lists_hold_their_kinds() {
    static constexpr int KIND_CODE[SCAN_KINDS] = {QUEEN, ROOK, BISHOP, KNIGHT, PAWN};
    signed char* const* const lists = WHITE_SIDE ? W_SCAN_LISTS : B_SCAN_LISTS;
    for (int k = 0; k < SCAN_KINDS; ++k)
        for (const signed char* e = lists[k]; *e != 0; ++e)
            if (sq[*e] != (WHITE_SIDE ? KIND_CODE[k] : -KIND_CODE[k])) return false;
    return true;
}

// The own men a move from f uncovers: each first behind f on a line from an enemy slider that
// attacks f (the king too may be the mover). An unattacked origin uncovers none.
template <bool WHITE_MEN>
void find_uncovered(int f) {
    const auto own = [](int c) { return WHITE_MEN ? is_white_man(c) : is_black_man(c); };
    signed char* const* const enemy_lists = WHITE_MEN ? B_SCAN_LISTS : W_SCAN_LISTS;
    uncovered_from = f;
    uncovered_mask = 0;
    if (WHITE_MEN ? attack_b_min[f] == NO_BLACK_ATTACK : attack_w_min[f] == NO_WHITE_ATTACK)
        return;
    for (int k = 0; k < SLIDER_KINDS; ++k)
        for (const signed char* e = enemy_lists[k]; *e != 0; ++e) {
            const int d = tab_dir[f][*e];
            if (d == 0 || d == KNIGHT_LEAP) continue;
            const bool straight = d == 1 || d == -1 || d == 10 || d == -10;
            if ((k == ROOK_KIND && !straight) || (k == BISHOP_KIND && straight)) continue;
            int x = f + d;
            while (sq[x] == EMPTY) x += d;
            if (x != *e) continue;  // another man stands between
            int y = f - d;
            while (sq[y] == EMPTY) y -= d;
            if (!own(sq[y]) || sq[y] == (WHITE_MEN ? KING : -KING)) continue;
            if (*slot_entry[slot_at[y]] != y) {  // a man no list names: ask all
                uncovered_mask = listed_mask;
                return;
            }
            uncovered_mask |= uint64_t{1} << slot_at[y];
        }
}

// The node's lists: every own man's entry and place, its start threat, the masks.
template <bool WHITE_MEN>
void prepare_scan_masks(bool rule) {
    signed char* const* const lists = WHITE_MEN ? W_SCAN_LISTS : B_SCAN_LISTS;
    pass_men_by = rule && lists_hold_their_kinds<!WHITE_MEN>();
    uncovered_from = 0;
    ask_mask = listed_mask = 0;
    for (int k = 0; k < SCAN_KINDS; ++k) {
        for (int i = 0; lists[k][i] != 0; ++i) {
            const int s = lists[k][i];
            const int slot = k * PLACE_SPAN + i;
            entry_at[s] = slot_entry[slot] = &lists[k][i];
            slot_at[s] = static_cast<unsigned char>(slot);
            if (WHITE_MEN)
                w_find_start_SEE(s);
            else
                b_find_start_SEE(s);
            const bool attacked = WHITE_MEN ? attack_b_min[s] != NO_BLACK_ATTACK
                                            : attack_w_min[s] != NO_WHITE_ATTACK;
            listed_mask |= uint64_t{1} << slot;
            ask_mask |= uint64_t{!pass_men_by || attacked} << slot;
        }
    }
    for (const int w : {static_cast<int>(sq_worst1), static_cast<int>(sq_worst2)})
        if (w != 0) ask_mask &= ~(uint64_t{1} << slot_at[w]);  // asked before the lists
}

// The list phase of a scan: the asked men kind by kind, in list order, while a man of the kind
// could still be the worst. Men not asked have no threat, so the worst and the stops are the
// scan's over every man. Black's trace names each man asked while the worst is 310.
template <bool WHITE_MEN>
int scan_asked_men(int f, int m, int worst, bool trace) {
    uint64_t bits = ask_mask;
    if (pass_men_by) bits |= uncovered_mask;  // the trial move took them before it changed the board
    if (m != KING && m != -KING) bits |= uint64_t{1} << slot_at[f];  // now on t
    while (bits != 0) {
        const int slot = __builtin_ctzll(bits);
        const int k = slot / PLACE_SPAN;
        if (worst >= scan_below[k]) {
            bits &= ~uint64_t{0} << ((k + 1) * PLACE_SPAN);  // the rest of the kind
            continue;
        }
        bits &= bits - 1;
        const int s = *slot_entry[slot];
        worst = std::max(worst, WHITE_MEN ? w_threat_after(s) : b_threat_after(s));
        if (!WHITE_MEN && trace && worst == 310) fprintf(fp, " worst310 sq:%d ", s);
    }
    return worst;
}

// --- White -----------------------------------------------------------------------------------

// The exposure of White's men after the trial move: the two worst squares first, then the
// kinds from queens down while a man of the next kind could still be the worst. The worst so
// far stays in a register; w_worst_SEE gets it at the end.
void w_exposure_scan() {
    int worst = 0;
    const int worst1 = sq_worst1, worst2 = sq_worst2;
    sw_worst = 1;
    const int worst_squares[2] = {worst1, worst2};
    for (const int w : worst_squares) {
        if (w == 0 || !is_white_man(sq[w])) continue;
        worst = std::max(worst, w_threat_after(w));
        if (worst > WORST_SQUARES_ENOUGH) {
            sw_worst = 0;
            w_worst_SEE = worst;
            return;
        }
    }
    sw_worst = 0;
    w_worst_SEE = scan_asked_men<true>(prefr, sq[preto], worst, false);
}

// Plays f-t on the board and the mover's list, measures White's worst exposure, takes it back.
int w_trial_move(int f, int t, int m) {
    if (pass_men_by && f != uncovered_from) find_uncovered<true>(f);
    const signed char captured = sq[t];
    sq[t] = static_cast<signed char>(m);
    sq[f] = EMPTY;
    signed char* const entry = mover_entry(f, m);
    if (entry) *entry = static_cast<signed char>(t);
    prefr = static_cast<signed char>(f);
    preto = static_cast<signed char>(t);
    pretobefore = captured;
    // The mover's own entry: the scan recomputes it whenever t or f was attacked, and any x-ray
    // through f would have attacked f, so a separate estimate here would only be thrown away.
    start_SEE[t] = 0;
    w_exposure_scan();
    if (entry) *entry = static_cast<signed char>(f);
    sq[f] = static_cast<signed char>(m);
    sq[t] = captured;
    prefr = 0;
    return w_worst_SEE;
}

// What the mover escapes from on f (computed once per man).
int w_origin_value(int f, int mover_value) {
    const int a = attack_b_min[f];
    if (a == NO_BLACK_ATTACK) return 0;
    int o = a + ATTACKED_TARGET;
    const int d = attack_w_min[f];
    if (d == NO_WHITE_ATTACK)
        o += mover_value;
    else if (men_value[-a] < men_value[d] + mover_value)
        o += find_SEE_value(f);
    return o;
}

// The exchange on t with the mover standing there; the board only, lists untouched.
int w_target_exchange(int f, int t, int m) {
    const signed char captured = sq[t];
    sq[t] = static_cast<signed char>(m);
    sq[f] = EMPTY;
    const int s = find_SEE_value(t);
    sq[f] = static_cast<signed char>(m);
    sq[t] = captured;
    return s;
}

int w_king_placement(int f, int t) {
    int v = -phase;
    if (phase > 5 && t - f >= 6) v -= KING_FORWARD + phase;
    if (f == SQ_E1 && (t == SQ_C1 || t == SQ_G1)) v += CASTLE_BONUS;
    return v;
}

// The ordering value of the move f-to_byte; premat gets its material estimate.
int w_move_value(int f, int to_byte, int& premat) {
    int t = to_byte;
    const int m = sq[f];
    int value = 0;
    premat = 0;

    // Step 1. King moves into attack and castlings through it are illegal.
    bool castling = false;
    if (f == sqwk) {
        bool illegal = t <= LAST_SQUARE && attack_b_min[t] > NO_BLACK_ATTACK;
        if (is_castling_960(f, t)) {
            castling = true;
            illegal = illegal_king_move(f, t) != 0;
        } else if (f == SQ_E1 && t == SQ_G1) {
            castling = true;
            illegal = illegal || attack_b_min[SQ_E1] > NO_BLACK_ATTACK ||
                      attack_b_min[SQ_F1] > NO_BLACK_ATTACK;
        } else if (f == SQ_E1 && t == SQ_C1) {
            castling = true;
            illegal = illegal || attack_b_min[SQ_E1] > NO_BLACK_ATTACK ||
                      attack_b_min[SQ_D1] > NO_BLACK_ATTACK;
        }
        if (illegal) {
            // With values zeroed the move is searched and refuted there, and counted then.
            if (bishoppair != BISHOPPAIR_ZERO_VALUES) --realmoves[ply];
            return -SKIP_VALUE;
        }
    }
    // Step 2. A selective ply keeps only the moves sel_move marks.
    int mark = 0;
    if (t <= LAST_SQUARE && selecting) {
        if (any_sel_moves != 0) mark = sel_move(f, t);
        if (mark == 0) return -SKIP_VALUE;
    }
    if (castling) return w_king_placement(f, castling_king_target(f, t));
    // Step 3. The table's move goes first.
    if (f == table_fr && to_byte == table_to) {
        hash_met = true;
        if (bishoppair != BISHOPPAIR_FULL_ANALYSIS) full_analysis = false;
        if (info_out && ply == 1) printf("hash-pre-hit=");
        return HASH_MOVE_VALUE;
    }
    // Step 4. Promotions.
    bool promotion = false;
    if (t > LAST_SQUARE) {
        int step = 0, piece = QUEEN;
        unpack_promotion(t, step, piece);
        t = f + step;
        value = piece == QUEEN ? PROMOTE_QUEEN : piece == KNIGHT ? PROMOTE_KNIGHT : PROMOTE_OTHER;
        if (attack_b_min[t] == NO_BLACK_ATTACK) value += PROMOTE_UNGUARDED;
        promotion = true;
    }
    // Step 5. Centralisation.
    const int centre = centrum[t] - centrum[f];
    value += w_centre == WEIGHT ? centre : (centre * w_centre) / WEIGHT;
    // Step 6. Checks.
    if (sel_ply) {
        if (mark == MARK_CHECK) value += CHECK_SEL;
    } else if (!promotion &&
               (is_white_man(m) ? node_move_is_check(m, f, t) : is_move_a_check(f, t))) {
        value += check_term;
    }
    // Step 7. King placement.
    if (m == KING) value += w_king_placement(f, t);
    // Step 8. Development off the first rank.
    if (phase > 7 && f <= SQ_H1 && t > SQ_H1) value += DEVELOPMENT;
    // Step 9. Pawns: attacks on pieces and advances.
    if (m == PAWN) {
        if (sq[t + 9] < -PAWN) value += (-sq[t + 9] * 4 * w_pawn) / (WEIGHT * WEIGHT);
        if (sq[t + 11] < -PAWN) value += (-sq[t + 11] * 4 * w_pawn) / (WEIGHT * WEIGHT);
        if (t > 68) {
            value += W_PAWN_ADVANCE + tabrow[t];
            if (t <= 80 && (sq[t + 9] == -PAWN || sq[t + 10] == -PAWN || sq[t + 11] == -PAWN))
                value -= PASSER_BLOCKED;
        }
    }
    // Step 10. A queen that only the enemy king attacks, with a lesser man guarding it.
    if (m == QUEEN && attack_b_min[t] == -KING && attack_w_min[t] <= ROOK) value += QUEEN_SAFE;
    // Step 11. Recapture on the square the opponent just moved to.
    if (t == preval_to) value += pre_val();
    // Step 12-13. Exchange terms.
    if (m == KING) {
        if (phase > 6 && t != SQ_G1 && t != SQ_C1 && t != SQ_B1) value -= KING_OPENING;
        if (full_analysis) {
            value -= w_trial_move(f, t, m);
            premat = -w_worst_SEE;
        }
    } else if (full_analysis) {
        if (attack_b_min[t] > NO_BLACK_ATTACK) value -= attack_b_min[t] + ATTACKED_TARGET;
        if (!promotion) {  // a promotion's trial result is not used
            value -= w_trial_move(f, t, m);
            premat = -w_worst_SEE;
        }
    } else {
        if (in_sel_window()) {
            if (f != origin_from) {
                origin_from = f;
                origin_term = w_origin_value(f, promotion ? PROMOTION_MOVER_VALUE : men_value[m]);
            }
            value += origin_term;
        }
        if (attack_b_min[t] > NO_BLACK_ATTACK) {
            value -= attack_b_min[t] + ATTACKED_TARGET;
            const int s = w_target_exchange(f, t, m);
            value -= s;
            premat = -s;
        }
    }
    // Step 14. Captures; a pawn taking a pawn that forked a piece.
    const int c = sq[t];
    if (is_black_man(c)) {
        value += men_value[-c] + (-c * w_capture) / WEIGHT;
        premat += men_value[-c];
        if (m == PAWN && c == -PAWN) {
            const int guarded = sq[t - 9] > sq[t - 11] ? sq[t - 9] : sq[t - 11];
            if (guarded >= KNIGHT && guarded <= QUEEN)
                value += FORK_BREAK + men_value[guarded] / 2;
        }
    }
    // Step 15. Killers.
    if (f == k1_fr && to_byte == k1_to)
        value += KILLER1;
    else if (f == k2_fr && to_byte == k2_to)
        value += KILLER2;
    return value;
}

// --- Black -----------------------------------------------------------------------------------

// The trace's mark of a 310 exposure, asked once per node.
bool trace_worst310 = false;

// The same for Black's men; each man asked is traced when the worst so far is 310.
void b_exposure_scan() {
    int worst = 0;
    const int worst1 = sq_worst1, worst2 = sq_worst2;
    const bool trace = trace_worst310;
    const auto ask = [&worst, trace](int s) {
        worst = std::max(worst, b_threat_after(s));
        if (trace && worst == 310) fprintf(fp, " worst310 sq:%d ", s);
    };
    sw_worst = 1;
    const int worst_squares[2] = {worst1, worst2};
    for (const int w : worst_squares) {
        if (w == 0 || !is_black_man(sq[w])) continue;
        ask(w);
        if (worst > WORST_SQUARES_ENOUGH) {
            sw_worst = 0;
            w_worst_SEE = worst;
            return;
        }
    }
    sw_worst = 0;
    w_worst_SEE = scan_asked_men<false>(prefr, sq[preto], worst, trace);
}

int b_trial_move(int f, int t, int m) {
    if (pass_men_by && f != uncovered_from) find_uncovered<false>(f);
    const signed char captured = sq[t];
    sq[t] = static_cast<signed char>(m);
    sq[f] = EMPTY;
    signed char* const entry = mover_entry(f, m);
    if (entry) *entry = static_cast<signed char>(t);
    prefr = static_cast<signed char>(f);
    preto = static_cast<signed char>(t);
    pretobefore = captured;
    // The mover's own entry: the scan recomputes it whenever t or f was attacked, and any x-ray
    // through f would have attacked f, so a separate estimate here would only be thrown away.
    start_SEE[t] = 0;
    b_exposure_scan();
    if (entry) *entry = static_cast<signed char>(f);
    sq[f] = static_cast<signed char>(m);
    sq[t] = captured;
    prefr = 0;
    return w_worst_SEE;
}

int b_origin_value(int f, int mover_value) {
    const int a = attack_w_min[f];
    if (a == NO_WHITE_ATTACK) return 0;
    int o = a - ATTACKED_TARGET;
    const int d = attack_b_min[f];
    if (d == NO_BLACK_ATTACK)
        o -= mover_value;
    else if (men_value[a] < men_value[-d] + mover_value)
        o -= find_SEE_value(f);
    return o;
}

int b_target_exchange(int f, int t, int m) {
    const signed char captured = sq[t];
    sq[t] = static_cast<signed char>(m);
    sq[f] = EMPTY;
    const int s = find_SEE_value(t);
    sq[f] = static_cast<signed char>(m);
    sq[t] = captured;
    return s;
}

int b_king_placement(int f, int t) {
    int v = phase;
    if (phase > 5 && f - t >= 6) v += KING_FORWARD + phase;
    if (f == SQ_E8 && (t == SQ_C8 || t == SQ_G8)) v -= CASTLE_BONUS;
    return v;
}

// The ordering value of the move f-to_byte; premat gets its material estimate.
int b_move_value(int f, int to_byte, int& premat) {
    int t = to_byte;
    const int m = sq[f];
    int value = 0;
    premat = 0;

    // Step 1. King moves into attack and castlings through it are illegal.
    bool castling = false;
    if (f == sqbk) {
        bool illegal = t <= LAST_SQUARE && attack_w_min[t] < NO_WHITE_ATTACK;
        if (is_castling_960(f, t)) {
            castling = true;
            illegal = illegal_king_move(f, t) != 0;
        } else if (f == SQ_E8 && t == SQ_G8) {
            castling = true;
            illegal = illegal || attack_w_min[SQ_E8] < NO_WHITE_ATTACK ||
                      attack_w_min[SQ_F8] < NO_WHITE_ATTACK;
        } else if (f == SQ_E8 && t == SQ_C8) {
            castling = true;
            illegal = illegal || attack_w_min[SQ_E8] < NO_WHITE_ATTACK ||
                      attack_w_min[SQ_D8] < NO_WHITE_ATTACK;
        }
        if (illegal) {
            // With values zeroed the move is searched and refuted there, and counted then.
            if (bishoppair != BISHOPPAIR_ZERO_VALUES) --realmoves[ply];
            return SKIP_VALUE;
        }
    }
    // Step 2. A selective ply keeps only the moves sel_move marks.
    int mark = 0;
    if (t <= LAST_SQUARE && selecting) {
        if (any_sel_moves != 0) mark = sel_move(f, t);
        if (mark == 0) return SKIP_VALUE;
    }
    if (castling) return b_king_placement(f, castling_king_target(f, t));
    // Step 3. The table's move goes first.
    if (f == table_fr && to_byte == table_to) {
        hash_met = true;
        if (bishoppair != BISHOPPAIR_FULL_ANALYSIS) full_analysis = false;
        if (info_out && ply == 1) printf("hash-pre-hit=");
        return -HASH_MOVE_VALUE;
    }
    // Step 4. Promotions.
    bool promotion = false;
    if (t > LAST_SQUARE) {
        int step = 0, piece = QUEEN;
        unpack_promotion(t, step, piece);
        t = f - step;
        value = piece == QUEEN ? -PROMOTE_QUEEN : piece == KNIGHT ? -PROMOTE_KNIGHT : -PROMOTE_OTHER;
        if (attack_w_min[t] == NO_WHITE_ATTACK) value -= PROMOTE_UNGUARDED;
        promotion = true;
    }
    // Step 5. Centralisation.
    const int centre = centrum[t] - centrum[f];
    value -= w_centre == WEIGHT ? centre : (centre * w_centre) / WEIGHT;
    // Step 6. Checks.
    if (sel_ply) {
        if (mark == MARK_CHECK) value -= CHECK_SEL;
    } else if (!promotion &&
               (is_black_man(m) ? node_move_is_check(m, f, t) : is_move_a_check(f, t))) {
        value -= check_term;
    }
    // Step 7. King placement.
    if (m == -KING) value += b_king_placement(f, t);
    // Step 8. Development off the eighth rank.
    if (phase > 7 && f >= SQ_A8 && t < SQ_A8) value -= DEVELOPMENT;
    // Step 9. Pawns: attacks on pieces and advances.
    if (m == -PAWN) {
        if (sq[t - 9] > PAWN) value -= (sq[t - 9] * 4 * w_pawn) / (WEIGHT * WEIGHT);
        if (sq[t - 11] > PAWN) value -= (sq[t - 11] * 4 * w_pawn) / (WEIGHT * WEIGHT);
        if (t < 51) {
            value += -B_PAWN_ADVANCE + tabrow[t];
            if (t > 38 && (sq[t - 9] == PAWN || sq[t - 10] == PAWN || sq[t - 11] == PAWN))
                value += PASSER_BLOCKED;
        }
    }
    // Step 10. A queen that only the enemy king attacks, with a lesser man guarding it.
    if (m == -QUEEN && attack_w_min[t] == KING && attack_b_min[t] >= -ROOK) value -= QUEEN_SAFE;
    // Step 11. Recapture on the square the opponent just moved to.
    if (t == preval_to) value -= pre_val();
    // Step 12-13. Exchange terms.
    if (m == -KING) {
        if (phase > 6 && t != SQ_G8 && t != SQ_C8 && t != SQ_B8) value += KING_OPENING;
        if (full_analysis) {
            value += b_trial_move(f, t, m);
            premat = w_worst_SEE;
        }
    } else if (full_analysis) {
        if (attack_w_min[t] < NO_WHITE_ATTACK) value += ATTACKED_TARGET - attack_w_min[t];
        if (!promotion) {  // a promotion's trial result is not used
            value += b_trial_move(f, t, m);
            premat = w_worst_SEE;
        }
    } else {
        if (in_sel_window()) {
            if (f != origin_from) {
                origin_from = f;
                origin_term = b_origin_value(f, promotion ? PROMOTION_MOVER_VALUE : men_value[-m]);
            }
            value += origin_term;
        }
        if (attack_w_min[t] < NO_WHITE_ATTACK) {
            value += ATTACKED_TARGET - attack_w_min[t];
            const int s = b_target_exchange(f, t, m);
            value += s;
            premat = s;
        }
    }
    // Step 14. Captures; a pawn taking a pawn that forked a piece.
    const int c = sq[t];
    if (is_white_man(c)) {
        value -= men_value[c] + (c * w_capture) / WEIGHT;
        premat -= men_value[c];
        if (m == -PAWN && c == PAWN) {
            const int guarded = sq[t + 9] < sq[t + 11] ? sq[t + 9] : sq[t + 11];
            if (guarded <= -KNIGHT && guarded >= -QUEEN)
                value -= FORK_BREAK + men_value[-guarded] / 2;
        }
    }
    // Step 15. Killers.
    if (f == k1_fr && to_byte == k1_to)
        value -= KILLER1;
    else if (f == k2_fr && to_byte == k2_to)
        value -= KILLER2;
    return value;
}

}  // namespace

void make_move_array_extra() {
    // Entry. Leaves get no ordering; nor does a node whose last move was illegal.
    if (last_ply <= ply) return;
    if (is_this_a_sel_ply[ply] == 0 && hash.fr > 10) {
        const bool too_bad = wh_bl == WHITE ? hash.score + HASH_DROP_MARGIN < best_score[0]
                                            : hash.score > best_score[0] + HASH_DROP_MARGIN;
        if (too_bad) {
            hash.fr = 0;
            if (is_trace_ply()) fprintf(fp, " skip-hash-move");
        }
    }
    if (make2_move_status == 1) return;

    // Preparation.
    prefr = 0;  // no trial move is on the board
    new_exchange_position();
    const int tenth = startmateriel / 10 > 0 ? startmateriel / 10 : 1;
    phase = (w_materiel[ply] + b_materiel[ply] - two_kings) / tenth;
    w_centre = w_pawn = w_capture = WEIGHT;
    if (magic >= MAGIC_WEIGHTS) {
        w_centre = weight_of(magic - MAGIC_WEIGHTS);
        w_pawn = weight_of(magic - MAGIC_WEIGHTS - 20);
        w_capture = weight_of(magic - MAGIC_WEIGHTS - 40);
    }
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    scan_below[1] = men_value[ROOK];
    scan_below[2] = men_value[BISHOP];
    scan_below[3] = men_value[KNIGHT];
    scan_below[4] = men_value[PAWN];
    trace_worst310 = tv_nodes < 55 && is_trace_ply();
    {
        const bool rule = pass_unthreatened_men && !trace_worst310 &&
                          magic != EXCHANGE_DIAGNOSTIC_MAGIC && tables_see_every_capturer();
        if (wh_bl == WHITE)
            prepare_scan_masks<true>(rule);
        else
            prepare_scan_masks<false>(rule);
    }
    k1_fr = k1_to = k2_fr = k2_to = 0;
    if (s_kill != 0 && ply < KILLER_PLIES) {
        k1_fr = simple_kill1_fr[ply];
        k1_to = static_cast<unsigned char>(simple_kill1_to[ply]);
        k2_fr = simple_kill2_fr[ply];
        k2_to = static_cast<unsigned char>(simple_kill2_to[ply]);
    }
    preval_to = ply > 0 ? move_to[ply - 1][move_pointer[ply - 1]] : 0;
    full_analysis = true;
    hash_met = false;
    sel_ply = is_this_a_sel_ply[ply] == 1;
    if (!sel_ply) prepare_node_checks(wh_bl == WHITE);
    selecting = sel_ply_now == 1;
    check_term = ply >= first_sel_ply ? CHECK_DEEP : CHECK_FULL;
    table_fr = magic != MAGIC_NO_HASH_MOVE ? hash.fr : -1;
    table_to = hash.to;
    origin_from = 0;

    // Scoring, move by move.
    const signed char* const fr = move_fr[ply];
    const signed char* const to = move_to[ply];
    int* const values = move_value[ply];
    int* const premats = move_premat[ply];
    const bool zero_values = bishoppair == BISHOPPAIR_ZERO_VALUES;
    const bool white = wh_bl == WHITE;
    for (int i = 0; i < MAX_MOVES && fr[i] != END_OF_LIST; ++i) {
        const int f = fr[i];
        const int to_byte = static_cast<unsigned char>(to[i]);
        int premat = 0;
        const int value =
            white ? w_move_value(f, to_byte, premat) : b_move_value(f, to_byte, premat);
        values[i] = zero_values ? 0 : value;
        premats[i] = premat;
    }

    // End.
    prefr = 0;
    if (hash_met) return;
    if (hash.fr > 20 && is_this_a_sel_ply[ply] == 0) {
        tv_hashmovemissed += 1;
        if (is_trace_ply()) fprintf(fp, " HashmoveMissed");
    }
}

int sel_move(int from, int to) {
    const int m = sq[from];
    const int c = sq[to];
    const int non_king_material = w_materiel[ply] + b_materiel[ply] - two_kings;
    int mark = -1;
    if (wh_bl == WHITE) {
        if (m == PAWN && to > 80) {
            mark = MARK_PROMOTING;
        } else if (m == PAWN && to >= 61 && to <= 80 && non_king_material < PAWN_ENDGAME_MATERIEL &&
                   sq[to + 9] != -PAWN && sq[to + 10] != -PAWN && sq[to + 11] != -PAWN &&
                   sq[to + 19] != -PAWN && sq[to + 20] != -PAWN && sq[to + 21] != -PAWN) {
            mark = MARK_FREE_PAWN;
        } else if (in_sel_window()) {
            const bool left = sq[to + 9] < -PAWN, right = sq[to + 11] < -PAWN;
            if (m == PAWN && magic == MAGIC_ONE_PAWN_ATTACK && (left || right))
                mark = MARK_PAWN_ATTACK;
            else if (m == PAWN && magic != MAGIC_ONE_PAWN_ATTACK && left && right)
                mark = MARK_FORK;
            else if (is_black_man(c)) {
                const int men = men_value[-c];
                if (w_materiel[ply] - b_materiel[ply] + men + CAPTURE_MARGIN >= best_score[ply])
                    mark = MARK_CAPTURE;
                else if (is_trace_ply())
                    trace_skipped_capture(from, to, men,
                                          w_materiel[ply] - b_materiel[ply] + men + 75);
            }
        }
    } else {
        if (m == -PAWN && to < 39) {
            mark = MARK_PROMOTING;
        } else if (m == -PAWN && to >= 41 && to <= 58 && non_king_material < PAWN_ENDGAME_MATERIEL &&
                   sq[to - 9] != PAWN && sq[to - 10] != PAWN && sq[to - 11] != PAWN &&
                   sq[to - 19] != PAWN && sq[to - 20] != PAWN && sq[to - 21] != PAWN) {
            mark = MARK_FREE_PAWN;
        } else if (in_sel_window()) {
            const bool left = sq[to - 9] > PAWN, right = sq[to - 11] > PAWN;
            if (m == -PAWN && magic == MAGIC_ONE_PAWN_ATTACK && (left || right))
                mark = MARK_PAWN_ATTACK;
            else if (m == -PAWN && magic != MAGIC_ONE_PAWN_ATTACK && left && right)
                mark = MARK_FORK;
            else if (is_white_man(c)) {
                const int men = men_value[c];
                if (w_materiel[ply] - b_materiel[ply] - men - CAPTURE_MARGIN <= best_score[ply])
                    mark = MARK_CAPTURE;
                else if (is_trace_ply())
                    trace_skipped_capture(from, to, men,
                                          w_materiel[ply] - b_materiel[ply] - men - 75);
            }
        }
    }
    if (mark < 0) mark = check_test(from, to);
    sel_move_mark = mark;
    return mark;
}

bool unthreatened_by_move_from(int s, int f) {
    const bool white = sq[s] > 0;
    if (white ? attack_b_min[s] != NO_BLACK_ATTACK : attack_w_min[s] != NO_WHITE_ATTACK)
        return false;
    const int d = tab_dir[s][f];
    if (d == 0 || d == KNIGHT_LEAP) return true;
    int x = s + d;
    while (sq[x] == EMPTY) x += d;
    if (x != f) return true;  // f is not the first man on the line
    do x += d;
    while (sq[x] == EMPTY);
    const int enemy = white ? -sq[x] : sq[x];
    const bool straight = d == 1 || d == -1 || d == 10 || d == -10;
    return enemy != QUEEN && enemy != (straight ? ROOK : BISHOP);
}

bool scan_asks(int s, int f) {
    uint64_t mask = ask_mask;
    if (pass_men_by) {
        if (sq[s] > 0)
            find_uncovered<true>(f);
        else
            find_uncovered<false>(f);
        mask |= uncovered_mask;
    }
    return (mask >> slot_at[s] & 1) != 0;
}

int meet_w_qrb(int square, int target) {
    const int d = tab_dir[target][square];
    if (d == 0 || d == KNIGHT_LEAP) return 0;
    int x = square + d;
    while (sq[x] == EMPTY) x += d;
    const int c = sq[x];
    const bool straight = d == 1 || d == -1 || d == 10 || d == -10;
    if (!(c == QUEEN || (c == BISHOP && !straight) || (c == ROOK && straight))) return 0;
    int y = x + d;
    while (sq[y] == EMPTY) y += d;
    const int e = sq[y];
    if (e == -QUEEN || (e == -BISHOP && !straight) || (e == -ROOK && straight)) return -1;
    return c;
}

int meet_b_qrb(int square, int target) {
    const int d = tab_dir[target][square];
    if (d == 0 || d == KNIGHT_LEAP) return 0;
    int x = square + d;
    while (sq[x] == EMPTY) x += d;
    const int c = sq[x];
    const bool straight = d == 1 || d == -1 || d == 10 || d == -10;
    if (!(c == -QUEEN || (c == -BISHOP && !straight) || (c == -ROOK && straight))) return 0;
    int y = x + d;
    while (sq[y] == EMPTY) y += d;
    const int e = sq[y];
    if (e == QUEEN || (e == BISHOP && !straight) || (e == ROOK && straight)) return 1;
    return c;
}

int pre_val() {
    if (magic >= MAGIC_RECAPTURE_LOW && magic <= MAGIC_RECAPTURE_HIGH) return 10 * magic - 3000;
    return RECAPTURE_BONUS;
}

}  // namespace vintrel
