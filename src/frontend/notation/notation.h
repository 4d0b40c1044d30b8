#pragma once
// Move and square text: square names, coordinate moves, promotion letters and the interface's
// castling texts, written and read in one place so that every text the engine writes reads
// back as the move it names. On the 10x12 board a1 is square 21 and h8 is 98.

namespace vintrel {

inline constexpr int CASTLING_WORD = 8;      // room for a move in coordinates and its terminator
inline constexpr int COORDINATE_TEXT = 6;    // "e7e8q" and its terminator

// --- squares -----------------------------------------------------------------------------------

// The two-character name of a square ("a1" .. "h8"); any byte gives the text the same rule
// gives (a square off the board prints as what it is).
void square_name(int square, char name[3]);
bool is_file_letter(char c);  // a..h
bool is_rank_digit(char c);   // 1..8
// The square of a file letter (a..h, either case) and a rank digit (1..8).
int square_at(char file, char rank);
// Whether the text starts with a square name in lower case.
bool is_square_text(const char* text);
int square_file(int square);  // 1..8 for a..h
int square_rank(int square);  // 1..8
char square_file_letter(int square);  // 'a'..'h'
char square_rank_digit(int square);   // '1'..'8'

// --- promotions --------------------------------------------------------------------------------

// The square a move from `from` lands on: to itself, or for a packed promotion code (above the
// last square) the square the pawn reaches, with the piece it becomes in piece (0 otherwise).
// A white pawn promotes from the seventh rank (from above 78), a black one from the second.
int move_target(int from, int to, int& piece);
// The letter a promotion to piece is written with in coordinates: the variant's own letter
// (men_letter), in lower case as the protocol reads it ("e7e8q", in knightmate "e7e8m").
char promotion_letter(int piece);
// The piece a promotion letter names (either case): every letter the engine writes, that is
// the variant's own, then the English q, r, b and n; 0 when it names none.
int promotion_piece_of(char letter);
// The packed code of the promotion of the side to move's pawn on from to target as piece, or
// 0 when there is none.
int promotion_code(int from, int target, int piece);

// --- coordinate moves --------------------------------------------------------------------------

// The move in coordinates ("e2e4", "e7e8q") into out (at least COORDINATE_TEXT characters).
void coordinate_move_text(int fr, int to, char* out);
// A word in coordinates: two squares (file letters in either case) and, optionally, one
// promotion letter. piece is the letter's piece, 0 when there is none.
struct CoordinateMove {
    int from, target, piece;
};
bool read_coordinate_move(const char* word, CoordinateMove& move);
// The move such a word names on the board as it stands, as the engine's move lists hold it:
// a pawn that reaches the last rank promotes to the letter's piece, a queen when no letter is
// given (shatranj: its one promotion whatever the letter), and to becomes the packed code;
// piece is then the piece named, 0 for any other move. False when the word is no such move.
bool read_move_on_board(const char* word, int& from, int& to, int& piece);

// --- fischerandom castlings --------------------------------------------------------------------
// In the interface's notation: "O-O" and "O-O-O" out, those and the king's step to g1/c1 in;
// inside the engine a castling is the king taking its own rook.

// "O-O" or "O-O-O" for a fischerandom castling on the board as it stands; nullptr otherwise.
const char* castling_960_text(int from, int to);
// A castling of the side to move written "O-O", "O-O-O" (or with zeros), or as the king's move
// of two or more files to g1/c1 (g8/c8), put into coordinates as the king taking its rook.
// False when the word is no such castling, or the engine does not play fischerandom.
bool read_castling_960(const char* word, char coordinates[CASTLING_WORD]);

}  // namespace vintrel
