// The console's board: the men with coordinates, the side to move, the FEN.
#include "frontend/console/board_view.h"

#include <cstdio>

#include "frontend/records/output.h"
#include "position/board.h"
#include "search/search.h"

namespace vintrel {

namespace {

// The letter of a man as the position strings write it: white upper case, black lower case.
char man_letter(int code) {
    // Black men carry the negated code of the white ones, so the table is read by absolute value.
    // The pawn's letter sits at index 0; other men use their code as index.
    const int a = code < 0 ? -code : code;
    char c = a == PAWN ? men_letter[0] : men_letter[a];
    if (code < 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return c;
}

int square_at(int file, int rank) { return 10 * (rank + 1) + file; }  // a1 = 21

}  // namespace

void position_fen(char fen[FEN_TEXT]) {
    int n = 0;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int c = sq[square_at(file, rank)];
            // Codes -1, 0 and 1 all count as no man here. The run is written only when a man or
            // the rank's end stops it, so two empty squares, a white king and five more give
            // "2K5".
            if (c >= -1 && c <= 1) {
                ++empty;
                continue;
            }
            if (empty) fen[n++] = static_cast<char>('0' + empty);
            empty = 0;
            fen[n++] = man_letter(c);
        }
        if (empty) fen[n++] = static_cast<char>('0' + empty);
        if (rank > 1) fen[n++] = '/';
    }
    const PositionRecord& r = p[0];
    char castling[5];
    int k = 0;
    if (r.castle_w_short) castling[k++] = 'K';
    if (r.castle_w_long) castling[k++] = 'Q';
    if (r.castle_b_short) castling[k++] = 'k';
    if (r.castle_b_long) castling[k++] = 'q';
    if (k == 0) castling[k++] = '-';
    castling[k] = '\0';
    char ep[3] = "-";
    if (r.ep_square) {
        // Inverts square_at: 43 gives file 3 and rank 4 - 1, so "c3". Zero means no en passant
        // square and keeps the "-".
        ep[0] = static_cast<char>('a' + r.ep_square % 10 - 1);
        ep[1] = static_cast<char>('0' + r.ep_square / 10 - 1);
        ep[2] = '\0';
    }
    // This call also ends the string, since the placement loop writes no terminator. mpc counts
    // half-moves: 0 and 1 give move 1, 2 and 3 give move 2.
    snprintf(fen + n, static_cast<size_t>(FEN_TEXT - n), " %c %s %s %d %d",
             wh_bl == WHITE ? 'w' : 'b', castling, ep, r.fifty_count, mpc / 2 + 1);
}

void print_board_view() {
    const char* mark = xboard ? "# " : "";
    if (!xboard) printf("\n");
    printf("%s  +-----------------+\n", mark);
    for (int rank = 8; rank >= 1; --rank) {
        printf("%s%d |", mark, rank);
        for (int file = 1; file <= 8; ++file) {
            const int c = sq[square_at(file, rank)];
            printf(" %c", c >= -1 && c <= 1 ? '.' : man_letter(c));
        }
        printf(" |\n");
    }
    printf("%s  +-----------------+\n%s    a b c d e f g h\n", mark, mark);
    printf("%s%s to move\n", mark, wh_bl == WHITE ? "White" : "Black");
    char fen[FEN_TEXT];
    position_fen(fen);
    printf("%sFEN: %s\n", mark, fen);
}

}  // namespace vintrel
