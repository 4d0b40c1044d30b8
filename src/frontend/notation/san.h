#pragma once
// Standard algebraic notation (SAN) read against the legal moves of the position at ply 0.

namespace vintrel {

inline constexpr int LEGAL_MOVES_MAX = 256;  // a position has at most 218 legal moves
inline constexpr int SAN_TEXT_MAX = 15;      // "Qa1xb2=Q+!!" and the like fit

inline signed char legal_fr[LEGAL_MOVES_MAX], legal_to[LEGAL_MOVES_MAX];  // to: 111..124 promote
inline int legal_count = 0;

// Fills legal_fr/legal_to with the legal moves of the side to move at ply 0, every promotion
// piece included. Leaves the position as it was.
int collect_legal_moves();

// The legal move a SAN text names ("Nf3", "exd5", "Rfe1", "e8=Q+", "O-O-O", "0-0"; check,
// mate and annotation marks allowed; coordinate moves such as "e2e4" too). Reads the list of
// the last collect_legal_moves. False when it names no move or more than one.
bool san_move(const char* text, signed char& from, signed char& to);

// The SAN text of a legal move of the last collected list (without check marks).
void move_san(int from, int to, char* text);

}  // namespace vintrel
