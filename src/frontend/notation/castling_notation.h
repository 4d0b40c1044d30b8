#pragma once
// fischerandom castlings in the interface's notation: "O-O" and "O-O-O" out, those and the
// king's step to g1/c1 in; inside the engine a castling is the king taking its own rook.

namespace vintrel {

inline constexpr int CASTLING_WORD = 8;  // room for a move in coordinates and its terminator

// "O-O" or "O-O-O" for a fischerandom castling on the board as it stands; nullptr otherwise.
const char* castling_960_text(int from, int to);
// A castling of the side to move written "O-O", "O-O-O" (or with zeros), or as the king's move
// of two or more files to g1/c1 (g8/c8), put into coordinates as the king taking its rook.
// False when the word is no such castling, or the engine does not play fischerandom.
bool read_castling_960(const char* word, char coordinates[CASTLING_WORD]);

}  // namespace vintrel
