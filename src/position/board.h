#pragma once
// The one position: 10x12 mailbox, piece lists, material, per-ply position record, move encoding.
#include <cstdint>

namespace vintrel {

// --- sizes and codes -------------------------------------------------------------------------
inline constexpr int BOARD_CELLS = 120;  // 10 files x 12 ranks; a1 = 21, h8 = 98
inline constexpr int PLY_SLOTS = 52;     // plies 0..51 of every per-ply array; 0 = root
inline constexpr int LAST_PLY_SLOT = PLY_SLOTS - 1;
inline constexpr int PILI_SQUARES = 11;  // 10 men of a kind + the 0 terminator
inline constexpr int PILI_COUNT = 11;    // index of the count byte behind the squares
inline constexpr int PILI_BYTES = 12;
inline constexpr int MAX_MEN_OF_KIND = 10;
inline constexpr int MOVE_TABLE_BYTES = 20;  // range byte, offsets, 111 terminator

inline constexpr signed char BORDER = 1;  // sq[] of a cell off the board
inline constexpr signed char EMPTY = -1;  // sq[] of an empty board square
inline constexpr int PAWN = 2, KNIGHT = 3, BISHOP = 4, ROOK = 5, QUEEN = 6, KING = 7;
inline constexpr int WHITE = 1, BLACK = -1;

inline constexpr int SQ_A1 = 21, SQ_B1 = 22, SQ_C1 = 23, SQ_D1 = 24, SQ_E1 = 25, SQ_F1 = 26,
                     SQ_G1 = 27, SQ_H1 = 28;
inline constexpr int SQ_A8 = 91, SQ_B8 = 92, SQ_C8 = 93, SQ_D8 = 94, SQ_E8 = 95, SQ_F8 = 96,
                     SQ_G8 = 97, SQ_H8 = 98;
inline constexpr int FIRST_SQUARE = 21, LAST_SQUARE = 98;

inline constexpr int END_OF_LIST = 111;      // in move_fr: no further moves at this ply
inline constexpr int FIRST_PROMOTION = 111;  // to-bytes 111..124 encode promotions
inline constexpr int LAST_PROMOTION = 124;
inline constexpr int KNIGHT_LEAP = 21;       // tab_dir value of a knight's leap
inline constexpr int TABLE_END = 111;        // terminator of a move table

inline constexpr int DEFAULT_KING_VALUE = 6666;

// --- the board ----------------------------------------------------------------------------------
// 1 border, -1 empty, 2..7 white P N B R Q K, -2..-7 black. Two border cells more at either
// end: the alfil's leap of 22 from a1 or h8 lands just outside the 120 cells.
inline constexpr int BOARD_PAD = 2;
inline signed char board_cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD] = {1, 1};
inline signed char* const sq = board_cells + BOARD_PAD;
inline signed char wh_bl = WHITE;    // side to move at `ply`: 1 white, -1 black
inline signed char sqwk = 0, sqbk = 0;  // king squares (kings have no piece list); 0 = none
inline signed char intern = WHITE;   // the root side of a search ("internal" side)

// Piece lists: squares packed from slot 0, 0-terminated, count byte at PILI_COUNT.
inline signed char piliwp[PILI_BYTES], piliwn[PILI_BYTES], piliwb[PILI_BYTES],
    piliwr[PILI_BYTES], piliwq[PILI_BYTES];
inline signed char pilibp[PILI_BYTES], pilibn[PILI_BYTES], pilibb[PILI_BYTES],
    pilibr[PILI_BYTES], pilibq[PILI_BYTES];
inline constexpr int PIECE_LIST_COUNT = 10;
inline signed char* const PIECE_LISTS[PIECE_LIST_COUNT] = {
    piliwp, piliwn, piliwb, piliwr, piliwq, pilibp, pilibn, pilibb, pilibr, pilibq};
// The list of each man code -7..7 at [code + 7], as pili_for gives it: a read instead of a
// jump through a table of cases, which mispredicts as the men moved change.
inline constexpr int PILI_CODES = 15;
inline signed char* const PILI_BY_CODE[PILI_CODES] = {
    pilibq, pilibq, pilibr, pilibb, pilibn, pilibp, pilibq, pilibq,
    pilibq, piliwp, piliwn, piliwb, piliwr, piliwq, piliwq};

inline int w_materiel[PLY_SLOTS], b_materiel[PLY_SLOTS];  // sum of men_value, king included

// Piece values by absolute code: 0, 0, P, N, B, R, Q, K. men_value is the working table the
// variants overwrite; nc_men_value keeps the standard-chess values.
inline int men_value[8] = {0, 0, 100, 300, 320, 500, 1200, DEFAULT_KING_VALUE};
inline int nc_men_value[8] = {0, 0, 100, 300, 320, 500, 1200, DEFAULT_KING_VALUE};
inline char men_letter[9] = "P  NBRQK";  // [0] board pawn letter, [2] blank in move texts

inline constexpr int STARTMATERIEL = 8120;  // non-king material of the starting array
inline int startmateriel = STARTMATERIEL;
inline int two_kings = 2 * DEFAULT_KING_VALUE;  // 2 x men_value[7], set at start-up

// Rank 1..8 and file 1..8 of a square, fixed tables made by the compiler: set-up used to write
// them at every call, which the speed test repeats 112,000 times. Cells 21..98 hold
// (s - 10) / 10 and (s - 10) % 10 (the border cells between ranks too), the cells outside 0.
struct SquareCoordinates {
    signed char rank[BOARD_CELLS], file[BOARD_CELLS];
};
constexpr SquareCoordinates square_coordinates() {
    SquareCoordinates c{};
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        c.rank[s] = static_cast<signed char>((s - 10) / 10);
        c.file[s] = static_cast<signed char>((s - 10) % 10);
    }
    return c;
}
inline constexpr SquareCoordinates SQUARE_COORDINATES = square_coordinates();
inline constexpr const signed char (&tabrow)[BOARD_CELLS] = SQUARE_COORDINATES.rank;
inline constexpr const signed char (&tablin)[BOARD_CELLS] = SQUARE_COORDINATES.file;

// Per-ply position record; a new ply copies its parent's wholesale, so nothing is undone.
struct PositionRecord {
    signed char castle_w_short;  // 1 = right kept (rook h1)
    signed char castle_b_short;  // rook h8
    signed char castle_w_long;   // rook a1
    signed char castle_b_long;   // rook a8
    signed char ep_square;       // square a capturing pawn moves to; 0 = none
    signed char fifty_count;     // plies since capture or pawn move; 100 = draw
    uint32_t key_idx;            // selects and verifies the table slot
    uint32_t key_idx2;           // verifies; only ever updated incrementally
    uint32_t key_id;             // verifies
};
inline PositionRecord p[PLY_SLOTS];

// --- move tables -------------------------------------------------------------------------------
// Byte 0 is the range (7 slides, anything else one step), then offsets, then 111.
extern const signed char nc_king[MOVE_TABLE_BYTES], nc_queen[MOVE_TABLE_BYTES],
    nc_rook[MOVE_TABLE_BYTES], nc_bishop[MOVE_TABLE_BYTES], nc_knight[MOVE_TABLE_BYTES];
inline signed char king[MOVE_TABLE_BYTES], queen[MOVE_TABLE_BYTES], rook[MOVE_TABLE_BYTES],
    bishop[MOVE_TABLE_BYTES], knight[MOVE_TABLE_BYTES];

// tab_dir[from][to]: unit step along a shared line, 21 for a knight's leap, 0 otherwise.
inline signed char tab_dir[BOARD_CELLS][BOARD_CELLS];

// --- routines ----------------------------------------------------------------------------------
signed char* pili_for(int code);  // the list a code selects (any other man code: the queen list)
void add_pili(int square, int code);
void delete_pili(int square, int code);
void delete_from_pili(signed char* list, int square);
void change_pili(int from, int to, int code);
void change_castle_pili(int from, int to, int code);
void is_castle_allowed();
// Whether the king move (from, to) of the king code is a castling, and the rook's way if so.
bool castling_rook(int king_code, int from, int to, int& rook_from, int& rook_to);
void unpack_promotion(int code, int& step, int& piece);
void nulstil();  // reset the search-wide state before a search from ply 0 ("nulstil": reset)
int count_black_8_row();
void show_board();

void install_standard_tables();  // working move tables := templates, men_value := standard
void build_tab_dir();
bool board_is_ok();  // board, lists, kings and material agree (a consistency check for tests)

inline bool is_man(int code) { return code > 1 || code < -1; }
inline bool is_white_man(int code) { return code > 1; }
inline bool is_black_man(int code) { return code < -1; }
inline int pili_count(const signed char* list) { return list[PILI_COUNT]; }

}  // namespace vintrel
