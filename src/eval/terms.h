#pragma once
// The evaluation's terms: state and tables shared by the pawn, piece, opening and endgame files.
#include <array>

#include "eval/endgame.h"
#include "position/board.h"
#include "position/cells.h"

namespace vintrel {

// --- sizes and markers -------------------------------------------------------------------------
inline constexpr int EVAL_SQUARES = 104;   // square tables: only the board squares 21..98 are read
inline constexpr int FILE_SLOTS = 10;      // wbauern/sbauern: files 1..8 plus empty neighbours 0, 9
inline constexpr int PIECE_SLOTS_SEEN = 2; // only list slots 0 and 1 of each kind are examined
inline constexpr int NO_FREE_FILE_HIGH = -99;  // frei1 before the side's first passed pawn
inline constexpr int NO_FREE_FILE_LOW = 99;    // frei2 likewise
inline constexpr int SAFE = 99;            // en-prise state of a man that is not in danger

// pawnstatus letters; later letters overwrite earlier ones in this order.
inline constexpr char PAWN_NORMAL = 'N', PAWN_ISOLATED = 'I', PAWN_BACKWARD = 'R',
                      PAWN_PASSED = 'F';

// Board squares the pattern tables name (board.h has ranks 1 and 8).
inline constexpr int SQ_A2 = 31, SQ_B2 = 32, SQ_C2 = 33, SQ_D2 = 34, SQ_E2 = 35, SQ_F2 = 36,
                     SQ_G2 = 37, SQ_H2 = 38;
inline constexpr int SQ_A3 = 41, SQ_B3 = 42, SQ_C3 = 43, SQ_D3 = 44, SQ_E3 = 45, SQ_F3 = 46,
                     SQ_G3 = 47, SQ_H3 = 48;
inline constexpr int SQ_A4 = 51, SQ_B4 = 52, SQ_C4 = 53, SQ_D4 = 54, SQ_E4 = 55, SQ_F4 = 56,
                     SQ_G4 = 57, SQ_H4 = 58;
inline constexpr int SQ_A5 = 61, SQ_B5 = 62, SQ_C5 = 63, SQ_D5 = 64, SQ_E5 = 65, SQ_F5 = 66,
                     SQ_G5 = 67, SQ_H5 = 68;
inline constexpr int SQ_A6 = 71, SQ_B6 = 72, SQ_C6 = 73, SQ_D6 = 74, SQ_E6 = 75, SQ_F6 = 76,
                     SQ_G6 = 77, SQ_H6 = 78;
inline constexpr int SQ_A7 = 81, SQ_B7 = 82, SQ_C7 = 83, SQ_D7 = 84, SQ_E7 = 85, SQ_F7 = 86,
                     SQ_G7 = 87, SQ_H7 = 88;

using SquareTable = std::array<int, EVAL_SQUARES>;

// The colour-mirrored square: same file, rank 9 - rank.
inline constexpr int mirror_square(int square) { return 10 * (11 - square / 10) + square % 10; }

// --- state shared by the terms (written by vurdering before the term runs) --------------------
inline int wbauern[FILE_SLOTS];  // white pawns per file 1..8 ("Bauern": pawns); 0 and 9 stay 0
inline int sbauern[FILE_SLOTS];  // black pawns per file
inline int first_pp_value = 40;  // base value of the side's next passed pawn: 80/40, then / 3
inline int frei1 = NO_FREE_FILE_HIGH;  // highest file with a passed pawn of the side ("frei": free)
inline int frei2 = NO_FREE_FILE_LOW;   // lowest such file
inline char pawnstatus[BOARD_CELLS];   // N/I/R/F per pawn square; other squares keep old letters

// --- read-only square tables (values by square, 0 off the board) -----------------------------
extern const SquareTable king_centrum;   // 4 x (file + rank distance from the nearer edges)
extern const SquareTable wbauercentrum;  // white pawn centre value ("Bauer": pawn)
extern const SquareTable sbauercentrum;  // its rank mirror for black pawns
extern const SquareTable wblockedpawn;   // blocked white pawns on ranks 2 and 3
extern const SquareTable bblockedpawn;   // blocked black pawns on ranks 7 and 6
extern const SquareTable w_n_sq;         // white knight square values
extern const SquareTable b_n_sq;         // black knight square values
extern const SquareTable edge;           // 9 corners, 8 b1..g1, 3 b8..g8, 5 a-file, 7 h-file

// Builds a square table from eight rows printed rank 8 first, a-file first.
constexpr SquareTable by_ranks(const int (&rows)[8][8]) {
    SquareTable t{};
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) t[10 * (9 - r) + 1 + f] = rows[r][f];
    return t;
}
// The same table seen from the other side of the board (rank 1 row becomes rank 8 row).
constexpr SquareTable rank_mirrored(const SquareTable& t) {
    SquareTable m{};
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s)
        if (s % 10 >= 1 && s % 10 <= 8) m[mirror_square(s)] = t[s];
    return m;
}

// --- pawn structure (pawns.cpp) ------------------------------------------------------------
int wbauerbewertung(int square, int rank, int file);  // white pawn ("Bewertung": evaluation)
int sbauerbewertung(int square, int rank, int file);  // black pawn, negative when good for Black
int pawn_structure();  // the pawn sum over both sides before weighting; fills the file counts

// --- piece activity and rooks (pieces.cpp) ------------------------------------------------
void w_covered_and_uncovered_pieces(int square);
void b_covered_and_uncovered_pieces(int square);
void w_mobility(int square, int code);
void b_mobility(int square, int code);
void w_check_directions(const signed char* table, int square);
void b_check_directions(const signed char* table, int square);
void w_check_knight(int square);
void b_check_knight(int square);
void vrook_value(int square);
void vrookblack_value(int square);

// --- opening development and king shelter (opening.cpp) -------------------------------------
int opening_score();  // Q, White's view
int king_shelter();   // F, White's view; sets wkingsaf and bkingsaf

// --- endgame terms (endgame.cpp) ---------------------------------------------------------
void set_insufficient_material();  // w_insufmat / b_insufmat, plain chess
int king_pawn_files();             // kings near the pawns in the late endgame
int trapped_kings();               // a king on the edge whose way out is attacked
int late_endgame(int v);           // the running total after the late-endgame terms
int draw_when_black_ahead();       // 1: a recogniser says the black advantage does not win
int draw_when_white_ahead();

// --- small helpers ------------------------------------------------------------------------------
inline int abs_int(int x) { return x < 0 ? -x : x; }
inline int file_of(int square) { return tablin[square]; }
inline int rank_of(int square) { return tabrow[square]; }
inline int king_distance(int a, int b) {
    const int df = abs_int(tablin[a] - tablin[b]), dr = abs_int(tabrow[a] - tabrow[b]);
    return df > dr ? df : dr;
}

}  // namespace vintrel
