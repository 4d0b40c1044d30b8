// Typed moves: the opponent's move in coordinates (or a castling text), checked against the
// root list and played on the game board.
#include "frontend/protocol/loop_state.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frontend/notation/castling_notation.h"
#include "frontend/protocol/commands.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "search/advance.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

bool is_file(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

int promotion_piece(char c) {
    switch (tolower(static_cast<unsigned char>(c))) {
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return QUEEN;
    }
}

// Two squares, optionally a promotion letter: what a move looks like.
bool has_move_shape(const char* w) {
    const size_t n = strlen(w);
    if (n != 4 && n != 5) return false;
    if (!is_file(w[0]) || !is_rank(w[1]) || !is_file(w[2]) || !is_rank(w[3])) return false;
    return n == 4 || strchr("qrbnQRBN", w[4]) != nullptr;
}

// a1 = 21 .. h8 = 98; the file letter may be upper case.
int square_of(char file, char rank) {
    return (tolower(static_cast<unsigned char>(file)) - 'a' + 1) + 10 * (rank - '0' + 1);
}

// The packed code of a promotion of the pawn on from to target, or 0 when there is none.
int promotion_code(int from, int target, int piece) {
    for (int code = FIRST_PROMOTION; code <= LAST_PROMOTION; ++code) {
        int step = 0, kind = 0;
        unpack_promotion(code, step, kind);
        if (kind == piece && step != 0 && target == from + wh_bl * step) return code;
    }
    return 0;
}

// The index of the move in the root list, or -1.
int root_list_index(int from, int to) {
    for (int i = 0; i < MOVE_SLOTS && move_fr[0][i] != END_OF_LIST; ++i)
        if (move_fr[0][i] == from && move_to[0][i] == to) return i;
    return -1;
}

}  // namespace

MoveWord find_typed_move(const char* word, int& index, char played[8]) {
    char castling[CASTLING_WORD];
    if (read_castling_960(word, castling)) word = castling;  // "O-O": the king takes its rook
    if (!has_move_shape(word)) return MoveWord::not_a_move;
    if (root_list_stale) refresh_root_list();
    const int from = square_of(word[0], word[1]);
    int to = square_of(word[2], word[3]);
    snprintf(played, 8, "%.4s", word);
    const int man = sq[from];
    if ((man == PAWN || man == -PAWN) && (to < 29 || to > 90)) {
        // A pawn to the last rank; the letter picks the piece, a queen by default.
        const int piece = word[4] ? promotion_piece(word[4]) : QUEEN;
        int code = promotion_code(from, to, piece);
        if (code == 0) code = promotion_code(from, to, QUEEN);  // shatranj: every piece is a ferz
        if (code != 0) to = code;
        snprintf(played, 8, "%.4s%c", word, men_letter[piece]);
    }
    index = root_list_index(from, to);
    return index < 0 ? MoveWord::illegal : MoveWord::legal;
}

void play_root_move(int index, const char* played) {
    keep_position_before_move(save_games == 1 && pgn ? ftell(pgn) : -1, false);
    if (gi) {
        fprintf(gi, "\n Opponent move: %s\n", played);
        fflush(gi);
    }
    if (save_games == 1 && pgn) {
        fprintf(pgn, " %s ", played);
        if ((mpc + 1) % 10 == 0) fprintf(pgn, "\n");
        fflush(pgn);
    }
    last_ply = 77;
    // make_move reads the move again at the root pointer (its check bookkeeping does).
    move_pointer[0] = index;
    make_move(move_fr[0][index], move_to[0][index], 1);
    make_real_move();
    note_position_after_move();
    engine_moved_last = false;
    intern = static_cast<signed char>(-intern);
    root_list_stale = true;  // the list is the position's before the move
}

// The opponent's move, checked against the root list of the last refresh.
Next typed_move(const char* word) {
    int index = -1;
    char played[8];
    switch (find_typed_move(word, index, played)) {
        case MoveWord::not_a_move:
            puts("\n");
            return Next::top;
        case MoveWord::illegal:
            printf("\nIllegal move: %s\n", word);  // a line of its own: the search leaves lines open
            return Next::top;
        case MoveWord::legal:
            break;
    }
    play_root_move(index, played);
    return status == 1 ? Next::top : Next::engine_turn;
}

}  // namespace vintrel::loop
