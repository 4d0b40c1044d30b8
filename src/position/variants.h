#pragma once
// The chess variants: selection flags, variant codes and the two variant game ends.
#include "position/board.h"

namespace vintrel {

inline constexpr int CODE_KNIGHTWAZIR = 6;  // a code of its own, like the knight-as-ferz game
inline constexpr int CODE_KNIGHTMATE = 2, CODE_CHANCELLOR = 3, CODE_ARCHBISHOP = 4,
                     CODE_NIGHTRIDER = 5, CODE_KNIGHTFERZ = 7, CODE_KNIGHTVINTREL = 8,
                     CODE_KNIGHTALFIL = 9, CODE_GRIDCHESS = 11, CODE_SHATRANJ = 12,
                     CODE_FISCHERANDOM = 13, CODE_NOCASTLE = 14, CODE_WILDCASTLE = 15,
                     CODE_ROOKSQUARE = 51, CODE_EXTINCT = 52;

inline unsigned char chess_variant = 0;  // the code the rules read; 0 standard chess
inline int variant = 0;                  // 1 while a rule-changing variant is played
inline int nightrider_variant = 0, chancellor_variant = 0, archbishop_variant = 0,
           knightwazir_variant = 0, knightferz_variant = 0, knightvintrel_variant = 0,
           knightalfil_variant = 0, extinct_variant = 0, gridchess_variant = 0,
           rooksquare_variant = 0, knightmate_variant = 0, shatranj_variant = 0,
           fischerandom_variant = 0, nocastle_variant = 0, wildcastle_variant = 0,
           variant_pawnfreeze = 0;
inline int var_extinct = 0;

// The variants in their order of selection; 0 is standard chess.
enum VariantIndex : int {
    STANDARD_CHESS, V_NIGHTRIDER, V_CHANCELLOR, V_ARCHBISHOP, V_KNIGHTWAZIR, V_KNIGHTFERZ,
    V_KNIGHTVINTREL, V_KNIGHTALFIL, V_EXTINCT, V_GRIDCHESS, V_ROOKSQUARE, V_KNIGHTMATE,
    V_SHATRANJ, V_FISCHERANDOM, V_NOCASTLE, V_WILDCASTLE, VARIANT_COUNT
};
inline constexpr int NO_VARIANT_CHOICE = -1;
// The interface's choice ("variant NAME"), played instead of the configured variant while it
// holds; NO_VARIANT_CHOICE: none.
inline int chosen_variant = NO_VARIANT_CHOICE;

// The first selected flag in the fixed order; STANDARD_CHESS when none is set.
int configured_variant();
// The variant of an interface name, "fairy" being the configured fairy variant; -1: none.
int variant_by_name(const char* name);
// Installs a variant's tables, values and letters (STANDARD_CHESS: standard chess). A switch
// from another variant first restores standard chess, so nothing of the old one stays.
void apply_variant(int index);
// "new": the interface's choice if one holds, else the configured variant; with neither, and
// standard chess in force, nothing changes.
void select_variant();

// --- fischerandom castling ----------------------------------------------------------------
// The king goes to g1 (c1) and the rook of the right to f1 (d1), from wherever they stand. A
// castling is encoded as the king taking its own rook, which no other move can be.
inline constexpr int CASTLE_W_SHORT = 0, CASTLE_B_SHORT = 1, CASTLE_W_LONG = 2, CASTLE_B_LONG = 3;
inline constexpr int CASTLE_RIGHTS = 4;
// The rook of each right, in the order of the position record's castling bytes; 0 = none.
// Fixed for a game: set up with the position, read by generation and by make.
inline signed char castle_rook_square[CASTLE_RIGHTS];

// Whether (from, to) is a fischerandom castling on the board as it stands before the move.
bool is_castling_960(int from, int to);
// Where king and rook end up for the king on from castling with the rook on rook_from.
void castling_960_targets(int from, int rook_from, int& king_to, int& rook_to);
// The square the king ends on: the castling target for a fischerandom castling, else to.
int castling_king_target(int from, int to);
// Set-up: each right kept by a position string names the outermost rook on its side of the
// king; a right without its king on the back rank or without a rook is cleared.
void find_castle_rooks_960();
// Set-up: the castling field of a FEN, X-FEN (KQkq: the outermost rook on that side; a file
// letter: the rook on that file) or Shredder-FEN (the rooks' file letters).
void read_castling_field_960(const char* field);
// Make: the rights a move of man from `from` to `to` clears (any king move clears both of its
// side; a rook leaving or captured on its square clears that one).
void clear_castle_rights_960(PositionRecord& r, int from, int to, int man);

int rooksquare_mate();
int extinct_mate();
int game_over();

}  // namespace vintrel
