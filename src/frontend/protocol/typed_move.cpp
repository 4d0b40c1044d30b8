// Typed moves: the opponent's move in coordinates (or a castling text), checked against the
// root list and played on the game board.
#include "frontend/protocol/loop_state.h"

#include <cstdio>
#include <cstring>

#include "frontend/notation/notation.h"
#include "frontend/protocol/commands.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "search/advance.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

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
    CoordinateMove shape{};
    if (!read_coordinate_move(word, shape)) return MoveWord::not_a_move;
    if (root_list_stale) refresh_root_list();
    int from = 0, to = 0, piece = 0;
    read_move_on_board(word, from, to, piece);
    // As typed, a promotion with the letter of the piece it made ("e7e8n" is recorded e7e8N).
    snprintf(played, 8, "%.4s%c", word, piece != 0 ? men_letter[piece] : '\0');
    index = root_list_index(from, to);
    return index < 0 ? MoveWord::illegal : MoveWord::legal;
}

void play_root_move(int index, const char* played) {
    keep_position_before_move(game_record_offset(), false);
    trace_opponent_move(played);
    record_opponent_move(played);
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
