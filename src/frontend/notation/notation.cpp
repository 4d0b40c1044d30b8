// Move and square text, written and read in one place.
#include "frontend/notation/notation.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"

namespace vintrel {

// Converts between the engine's numeric moves and their text. Squares are numbers with the rank
// plus one in the tens and the file in the units, while a promotion is a packed code above the
// last square that holds a step and a piece. Writing unpacks such a code into its landing square
// and letter; reading parses the word first and then uses the board to find the code. The
// promotion and castling readers depend on the side to move, so the position must be set before
// they are called.
void square_name(int square, char name[3]) {
    const int b = static_cast<signed char>(square) - 10;
    snprintf(name, 3, "%c%c", 96 + b % 10, '0' + b / 10);
}

bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }

int square_at(char file, char rank) {
    // For "e4" this is 5 + 10 * 5 = 55; square_file and square_rank undo it as 55 % 10 = 5 and 55
    // / 10 - 1 = 4.
    return (tolower(static_cast<unsigned char>(file)) - 'a' + 1) + 10 * (rank - '0' + 1);
}

bool is_square_text(const char* text) { return is_file_letter(text[0]) && is_rank_digit(text[1]); }

int square_file(int square) { return square % 10; }
int square_rank(int square) { return square / 10 - 1; }
char square_file_letter(int square) { return static_cast<char>('a' + square_file(square) - 1); }
char square_rank_digit(int square) { return static_cast<char>('0' + square_rank(square)); }

int move_target(int from, int to, int& piece) {
    piece = 0;
    if (to <= LAST_SQUARE) return to;
    int step = 0;
    unpack_promotion(to, step, piece);
    // The step is stored without colour: step 10 takes e7 (85) to e8 (95) and e2 (35) to e1 (25).
    return from > 78 ? from + step : from - step;  // above 78: a white pawn on the seventh rank
}

char promotion_letter(int piece) {
    return static_cast<char>(tolower(static_cast<unsigned char>(men_letter[piece])));
}

int promotion_piece_of(char letter) {
    const char c = static_cast<char>(tolower(static_cast<unsigned char>(letter)));
    if (c == '\0') return 0;
    // The variant's letters are tried before the English ones, so a letter the variant gives to
    // another piece keeps the variant's meaning.
    for (int piece = QUEEN; piece >= KNIGHT; --piece)
        if (promotion_letter(piece) == c) return piece;
    switch (c) {
        case 'q': return QUEEN;
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return 0;
    }
}

// Searches the codes for one whose step and piece fit, the reverse of move_target, but with the
// direction taken from wh_bl instead of the pawn's rank. The result 0 cannot be mistaken for a
// code, since codes lie above LAST_SQUARE.
int promotion_code(int from, int target, int piece) {
    for (int code = FIRST_PROMOTION; code <= LAST_PROMOTION; ++code) {
        int step = 0, kind = 0;
        unpack_promotion(code, step, kind);
        if (kind == piece && step != 0 && target == from + wh_bl * step) return code;
    }
    return 0;
}

void coordinate_move_text(int fr, int to, char* out) {
    int piece = 0;
    const int target = move_target(fr, to, piece);
    // The order matters: each square_name call also writes a terminator, which the next write
    // replaces.
    square_name(fr, out);
    square_name(target, out + 2);
    out[4] = piece != 0 ? promotion_letter(piece) : '\0';
    out[5] = '\0';
}

bool read_coordinate_move(const char* word, CoordinateMove& move) {
    const size_t n = strlen(word);
    if (n != 4 && n != 5) return false;
    const auto file = [](char c) {
        return is_file_letter(static_cast<char>(tolower(static_cast<unsigned char>(c))));
    };
    if (!file(word[0]) || !is_rank_digit(word[1]) || !file(word[2]) || !is_rank_digit(word[3]))
        return false;
    // An unknown fifth letter rejects the whole word, but move.piece has been overwritten by then,
    // so move is meaningful only after true.
    move.piece = n == 5 ? promotion_piece_of(word[4]) : 0;
    if (n == 5 && move.piece == 0) return false;
    move.from = square_at(word[0], word[1]);
    move.target = square_at(word[2], word[3]);
    return true;
}

bool read_move_on_board(const char* word, int& from, int& to, int& piece) {
    CoordinateMove typed{};
    if (!read_coordinate_move(word, typed)) return false;
    from = typed.from;
    to = typed.target;
    piece = 0;
    const int man = sq[from];
    // The first rank is 21 to 28 and the eighth 91 to 98. For any other man a typed letter is
    // dropped and piece stays 0.
    if ((man == PAWN || man == -PAWN) && (to < 29 || to > 90)) {
        piece = typed.piece != 0 ? typed.piece : QUEEN;
        int code = promotion_code(from, to, piece);
        if (code == 0) code = promotion_code(from, to, QUEEN);  // shatranj: every piece is a ferz
        // Without a matching code, to remains the plain square; no legality is checked here.
        if (code != 0) to = code;
    }
    return true;
}

const char* castling_960_text(int from, int to) {
    if (!is_castling_960(from, to)) return nullptr;
    // A king on f1 (26) with its rook on h1 (28) gives "O-O", with the rook on a1 (21) "O-O-O".
    return to > from ? "O-O" : "O-O-O";
}

bool read_castling_960(const char* word, char coordinates[CASTLING_WORD]) {
    if (chess_variant != CODE_FISCHERANDOM) return false;
    const bool white = wh_bl == WHITE;
    const int king_sq = white ? sqwk : sqbk;
    int side = -1;  // 0 short, 1 long
    char plain[CASTLING_WORD] = {};
    size_t n = 0;
    for (const char* c = word; *c && n + 1 < sizeof plain; ++c)
        if (*c != '+' && *c != '#') plain[n++] = *c;  // a check mark changes nothing
    if (strcmp(plain, "O-O") == 0 || strcmp(plain, "0-0") == 0) side = 0;
    if (strcmp(plain, "O-O-O") == 0 || strcmp(plain, "0-0-0") == 0) side = 1;
    // The length test comes first so that plain + 2 is a full square name; upper-case files do not
    // match here.
    if (side < 0 && strlen(plain) == 4 && is_square_text(plain) && is_square_text(plain + 2)) {
        const int from = square_at(plain[0], plain[1]), to = square_at(plain[2], plain[3]);
        const int base = white ? 0 : SQ_A8 - SQ_A1;
        const bool back_rank = from >= SQ_A1 + base && from <= SQ_H1 + base;
        const int files = to > from ? to - from : from - to;  // on one rank: the files between
        // A step of one file is the king's own move; it stays as it is.
        if (from == king_sq && back_rank && files >= 2 && to == SQ_G1 + base) side = 0;
        if (from == king_sq && back_rank && files >= 2 && to == SQ_C1 + base) side = 1;
    }
    if (side < 0 || king_sq == 0) return false;
    const int right = white ? (side == 0 ? CASTLE_W_SHORT : CASTLE_W_LONG)
                            : (side == 0 ? CASTLE_B_SHORT : CASTLE_B_LONG);
    // Listed in the order of the CASTLE_ values, as right indexes this array and
    // castle_rook_square alike.
    const signed char held[CASTLE_RIGHTS] = {p[0].castle_w_short, p[0].castle_b_short,
                                             p[0].castle_w_long, p[0].castle_b_long};
    const int rook_sq = castle_rook_square[right];
    if (rook_sq == 0 || held[right] != 1) return false;  // no castling: the word stays a move
    square_name(king_sq, coordinates);
    // Overwrites the terminator after the king's square, leaving four characters such as "f1h1".
    square_name(rook_sq, coordinates + 2);
    return true;
}

}  // namespace vintrel
