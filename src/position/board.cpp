// Board, piece lists and the small routines that keep their views consistent.
#include "position/board.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// clang-format off
const signed char nc_king[MOVE_TABLE_BYTES]   = {1, -1, 9, 10, 11, 1, -9, -10, -11, TABLE_END};
const signed char nc_queen[MOVE_TABLE_BYTES]  = {7, -1, 9, 10, 11, 1, -9, -10, -11, TABLE_END};
const signed char nc_rook[MOVE_TABLE_BYTES]   = {7, -1, 10, 1, -10, TABLE_END};
const signed char nc_bishop[MOVE_TABLE_BYTES] = {7, 9, 11, -9, -11, TABLE_END};
const signed char nc_knight[MOVE_TABLE_BYTES] = {1, 8, 19, 21, 12, -8, -19, -21, -12, TABLE_END};
// clang-format on

static void copy_table(signed char* to, const signed char* from) {
    for (int i = 0; i < MOVE_TABLE_BYTES; ++i) to[i] = from[i];
}

void install_standard_tables() {
    for (int i = 0; i < 4; ++i) men_value[i] = nc_men_value[i];
    copy_table(king, nc_king);
    copy_table(queen, nc_queen);
    copy_table(rook, nc_rook);
    copy_table(bishop, nc_bishop);
    copy_table(knight, nc_knight);
    note_move_tables();
}

signed char* pili_for(int code) {
    if (code < -KING || code > KING) return code > 1 ? piliwq : pilibq;
    return PILI_BY_CODE[code + KING];
}

void add_pili(int square, int code) {
    signed char* list = pili_for(code);
    int n = list[PILI_COUNT];
    if (n >= MAX_MEN_OF_KIND) return;  // set-up refuses such positions; never overrun the list
    list[n] = static_cast<signed char>(square);
    list[n + 1] = 0;
    list[PILI_COUNT] = static_cast<signed char>(n + 1);
}

// The high bit of each zero byte of v; the lowest one set is exact (a borrow only marks bytes
// above a zero byte).
static uint64_t zero_bytes(uint64_t v) {
    return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
}

// The first of the slots 0..10 of a list that holds square or, with stop_at_zero, the end
// marker 0; PILI_SQUARES when none does. The slots are compared eight at once: where a man
// stands in its list does not follow a pattern, and a loop over them mispredicts its exit.
static int pili_find(const signed char* list, int square, bool stop_at_zero) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "slot i is byte i of the word");
    constexpr uint64_t HIGH_SLOTS = 0x808080;  // slots 8..10; the count byte stays out
    uint64_t low = 0, high = 0;
    std::memcpy(&low, list, 8);
    std::memcpy(&high, list + 8, PILI_SQUARES - 8);
    const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(square);
    uint64_t hits = zero_bytes(low ^ pattern) | (stop_at_zero ? zero_bytes(low) : 0);
    if (hits != 0) return __builtin_ctzll(hits) >> 3;
    hits = (zero_bytes(high ^ pattern) | (stop_at_zero ? zero_bytes(high) : 0)) & HIGH_SLOTS;
    return hits != 0 ? 8 + (__builtin_ctzll(hits) >> 3) : PILI_SQUARES;
}

void delete_from_pili(signed char* list, int square) {
    const int n = list[PILI_COUNT];
    const int i = pili_find(list, square, false);  // the first of the n entries holding it
    if (i >= n) return;
    // Fill the hole with the last entry: the list stays packed, the order changes.
    list[i] = list[n - 1];
    list[n - 1] = 0;
    list[PILI_COUNT] = static_cast<signed char>(n - 1);
}

void delete_pili(int square, int code) { delete_from_pili(pili_for(code), square); }

void change_pili(int from, int to, int code) {
    if (code == KING) {
        sqwk = static_cast<signed char>(to);
        return;
    }
    if (code == -KING) {
        sqbk = static_cast<signed char>(to);
        return;
    }
    signed char* list = pili_for(code);
    const int i = pili_find(list, from, true);  // the entry, unless the end marker comes first
    if (i < PILI_SQUARES && list[i] == from) list[i] = static_cast<signed char>(to);
}

void change_castle_pili(int from, int to, int code) {
    if (from == SQ_A1 || from == SQ_H1 || from == SQ_A8 || from == SQ_H8) {
        const int a = key_cell(from, code), b = key_cell(to, code);
        uli_sletigen ^= randi_id[a] ^ randi_id[b];
        uli_sletigenx ^= randi_idx[a] ^ randi_idx[b];
        uli_sletigenx2 ^= randi_idx2[a] ^ randi_idx2[b];
    }
    change_pili(from, to, code);
}

void is_castle_allowed() {
    const signed char allowed =
        (chess_variant == 1 || chess_variant == CODE_SHATRANJ || chess_variant == CODE_NOCASTLE)
            ? 0
            : 1;
    p[0].castle_w_short = p[0].castle_b_short = p[0].castle_w_long = p[0].castle_b_long = allowed;
}

bool castling_rook(int king_code, int from, int to, int& rook_from, int& rook_to) {
    if (king_code != KING && king_code != -KING) return false;
    const int base = king_code == KING ? 0 : 70;  // black: every square + 70
    if (to == SQ_G1 + base && (from == SQ_E1 + base ||
                               (chess_variant == CODE_WILDCASTLE && from == SQ_D1 + base))) {
        rook_from = SQ_H1 + base, rook_to = SQ_F1 + base;
        return true;
    }
    if (to == SQ_C1 + base && from == SQ_E1 + base) {
        rook_from = SQ_A1 + base, rook_to = SQ_D1 + base;
        return true;
    }
    return false;
}

void unpack_promotion(int code, int& step, int& piece) {
    if (code >= 111 && code <= 114) {
        step = 9;
        piece = 6 - (code - 111);
    } else if (code >= 116 && code <= 119) {
        step = 10;
        piece = 6 - (code - 116);
    } else if (code >= 121 && code <= 124) {
        step = 11;
        piece = 6 - (code - 121);
    } else {
        return;
    }
    if (chess_variant == CODE_SHATRANJ) piece = QUEEN;  // every shatranj promotion is a ferz
}

void nulstil() {
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) sq_avoid_check[s] = 0;
    // The templates cover every cell the reset copies, so no cell above h8 reads as attacked.
    for (int s = FIRST_SQUARE; s < ATTACK_CELLS; ++s) {
        attack_w_nul[s] = NO_WHITE_ATTACK;
        attack_b_nul[s] = NO_BLACK_ATTACK;
    }
    ply = 0;
    ply_1 = -1;
    mate_ply = -1;
    // The callers of calculate_hashkey invert the side so the side term lands in white-to-move keys.
    wh_bl = static_cast<signed char>(-wh_bl);
    calculate_hashkey();
    wh_bl = static_cast<signed char>(-wh_bl);
    p[0].key_idx = uli_idx;
    p[0].key_id = uli_id;
}

int count_black_8_row() {
    int n = 0;
    if (chess_variant == CODE_FISCHERANDOM || chess_variant == CODE_NOCASTLE ||
        chess_variant == CODE_WILDCASTLE) {
        for (int s = SQ_A8; s <= SQ_H8; ++s)
            if (sq[s] >= -6 && sq[s] <= -3) ++n;
        return n;
    }
    n += sq[SQ_A8] == -ROOK;
    n += sq[SQ_H8] == -ROOK;
    n += sq[SQ_B8] == -KNIGHT;
    n += sq[SQ_G8] == -KNIGHT;
    n += sq[SQ_C8] == -BISHOP;
    n += sq[SQ_F8] == -BISHOP;
    n += sq[SQ_D8] == -QUEEN;
    n += sq[SQ_E8] == -KING;
    return n;
}

void show_board() {
    printf(" show_board ");
    if (xboard) return;
    const PositionRecord& r = p[ply];
    printf("\n white 0-0 & 0-0-0: %s%s", r.castle_w_short ? "+   " : "-   ",
           r.castle_w_long ? "+   " : "-   ");
    printf("   black 0-0 & 0-0-0: %s%s", r.castle_b_short ? "+   " : "-   ",
           r.castle_b_long ? "+   " : "-   ");
    printf(" e.p. : ");
    if (r.ep_square)
        print_a1_h8(r.ep_square);
    else
        printf(" no");
    printf(wh_bl == WHITE ? "\n     white to move " : "\n     black to move ");
    printf("   K");
    print_a1_h8(sqwk);
    printf(" K");
    print_a1_h8(sqbk);
    for (int rank = 8; rank >= 1; --rank) {
        printf("\n                             ");
        for (int file = 1; file <= 8; ++file) {
            const int s = 10 * (rank + 1) + file;
            const int c = sq[s];
            char ch;
            if (c > 1)
                ch = men_letter[c == PAWN ? 0 : c];
            else if (c < -1)
                ch = static_cast<char>((c == -PAWN ? men_letter[0] : men_letter[-c]) + 32);
            else
                ch = ((rank + file) % 2 == 0) ? '*' : ' ';  // a1 is dark, a8 light
            printf(" %c", ch);
        }
    }
    printf("\n ply=%d first_sel_ply=%d last_ply=%d sel_ply_now=%d", ply, first_sel_ply, last_ply,
           sel_ply_now);
}

void build_tab_dir() {
    for (int r = 0; r < BOARD_CELLS; ++r)
        for (int t = 0; t < BOARD_CELLS; ++t) tab_dir[r][t] = 0;
    for (int from = FIRST_SQUARE; from <= LAST_SQUARE; ++from) {
        if (sq[from] == BORDER) continue;
        for (int i = 1; nc_knight[i] != TABLE_END; ++i)
            tab_dir[from][from + nc_knight[i]] = KNIGHT_LEAP;
        for (int i = 1; nc_queen[i] != TABLE_END; ++i) {
            const int d = nc_queen[i];
            for (int to = from + d; sq[to] != BORDER; to += d)
                tab_dir[from][to] = static_cast<signed char>(d);
        }
    }
}

static bool list_is_ok(const signed char* list, int code, int& material) {
    int n = 0;
    while (n < PILI_SQUARES && list[n] != 0) {
        const int s = list[n];
        if (s < FIRST_SQUARE || s > LAST_SQUARE || sq[s] != code) return false;
        material += men_value[code < 0 ? -code : code];
        ++n;
    }
    return n <= MAX_MEN_OF_KIND && list[PILI_COUNT] == n && list[n] == 0;
}

bool board_is_ok() {
    int white = 0, black = 0;
    const int codes[PIECE_LIST_COUNT] = {2, 3, 4, 5, 6, -2, -3, -4, -5, -6};
    int men = 0;
    for (int i = 0; i < PIECE_LIST_COUNT; ++i) {
        if (!list_is_ok(PIECE_LISTS[i], codes[i], i < 5 ? white : black)) return false;
        men += PIECE_LISTS[i][PILI_COUNT];
    }
    int on_board = 0;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s)
        if (is_man(sq[s]) && sq[s] != KING && sq[s] != -KING) ++on_board;
    if (on_board != men) return false;
    if (sqwk && sq[sqwk] != KING) return false;
    if (sqbk && sq[sqbk] != -KING) return false;
    if (sqwk) white += men_value[KING];
    if (sqbk) black += men_value[KING];
    return white == w_materiel[ply] && black == b_materiel[ply];
}

}  // namespace vintrel
