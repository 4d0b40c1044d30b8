// fischerandom castlings in the interface's notation.
#include "frontend/notation/castling_notation.h"

#include <cstdio>
#include <cstring>

#include "position/board.h"
#include "position/variants.h"

namespace vintrel {

// Translates fischerandom castlings between the interface's text and the engine's form, in which
// the king moves onto its own rook's square. Writing needs only the direction from king to rook.
// Reading first reduces the word to a side, short or long, then looks up the right and the rook
// square held for that side and the side to move, and only then writes the king and rook squares
// as coordinates. On failure the caller's buffer is left untouched.
const char* castling_960_text(int from, int to) {
    if (!is_castling_960(from, to)) return nullptr;
    return to > from ? "O-O" : "O-O-O";
}

static bool is_square_text(const char* w) {
    return w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' && w[1] <= '8';
}

// Tens hold the rank plus one and units the file from 1, so "e1" gives 5 + 10 * 2 = 25.
static int square_of_text(const char* w) { return (w[0] - 'a' + 1) + 10 * (w[1] - '0' + 1); }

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
    if (side < 0 && strlen(plain) == 4 && is_square_text(plain) && is_square_text(plain + 2)) {
        const int from = square_of_text(plain), to = square_of_text(plain + 2);
        // Shifts the white back rank to black's: 91 - 21 = 70, so g1 (27) becomes g8 (97).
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
    // The order must match the CASTLE_ values, because right indexes both this array and
    // castle_rook_square.
    const signed char held[CASTLE_RIGHTS] = {p[0].castle_w_short, p[0].castle_b_short,
                                             p[0].castle_w_long, p[0].castle_b_long};
    const int rook_sq = castle_rook_square[right];
    if (rook_sq == 0 || held[right] != 1) return false;  // no castling: the word stays a move
    snprintf(coordinates, CASTLING_WORD, "%c%c%c%c", 'a' + king_sq % 10 - 1, '0' + king_sq / 10 - 1,
             'a' + rook_sq % 10 - 1, '0' + rook_sq / 10 - 1);
    return true;
}

}  // namespace vintrel
