// Thinking on the opponent's time under xboard ("hard"): the predicted reply is played on the
// board and searched without a clock; the reply that comes decides what becomes of the search.
#include "frontend/protocol/loop_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/input/input.h"
#include "frontend/notation/notation.h"
#include "frontend/protocol/commands.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

constexpr int REPLY_TEXTS = 3;  // coordinates, without the queen's letter, a castling text

bool predicted = false;
signed char predicted_fr = 0, predicted_to = 0;
char reply_text[REPLY_TEXTS][CASTLING_WORD];  // how the predicted reply may be written
char reply_played[8];                         // and how the records keep it
double opponent_started = 0;
uint32_t position_after_move = 0, position_after_move2 = 0;  // the keys the engine's move left
long engine_record_offset = -1;

// Lines the interface sends while the engine ponders that leave the pondering alone; they are
// answered or taken in here.
const char* const PONDER_QUIET_WORDS[] = {"otim",     "computer", "name", "rating", "accepted",
                                          "rejected", "random",   "hard", "?",      "."};

bool is_reply(const char* word) {
    for (const char* text : reply_text)
        if (text[0] && strcmp(word, text) == 0) return true;
    return false;
}

// The first word of the line (after "usermove", which only marks a move) and its rest.
const char* line_word(const char* line, char* word, size_t size) {
    const char* c = line;
    for (int pass = 0; pass < 2; ++pass) {
        while (*c == ' ' || *c == '\t') ++c;
        size_t n = 0;
        while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r' && n + 1 < size)
            word[n++] = *c++;
        word[n] = '\0';
        if (strcmp(word, "usermove") != 0) break;
    }
    while (*c == ' ' || *c == '\t') ++c;
    return c;
}

// A line that leaves the pondering alone is taken in (true); the others are not.
bool take_quiet_line(const char* word, const char* rest) {
    if (strcmp(word, "time") == 0) {
        xb_time(rest);
        return true;
    }
    if (strcmp(word, "ping") == 0) {
        answer_ping(rest);  // every earlier command is done
        return true;
    }
    if (strcmp(word, "post") == 0 || strcmp(word, "nopost") == 0) {
        show_pv = word[0] == 'p' ? 1 : 0;
        return true;
    }
    for (const char* quiet : PONDER_QUIET_WORDS)
        if (strcmp(word, quiet) == 0) return true;
    return false;
}

// The lines that come while the engine ponders, from the front: the quiet ones are taken in,
// the predicted reply is a hit (the lines behind it are then read as on the engine's own move);
// any other line takes the reply back.
bool hit_waiting = false;

bool answer_while_pondering(const char* word, const char* rest) {
    if (hit_waiting) return false;
    char move[LINE_PIECE];
    if (strcmp(word, "usermove") == 0) line_word(rest, move, sizeof move);
    if (is_reply(strcmp(word, "usermove") == 0 ? move : word)) {
        hit_waiting = true;
        return true;
    }
    return take_quiet_line(word, rest);
}

int asks_while_pondering(const char*) { return hit_waiting ? INPUT_GO_ON : INPUT_ABANDON; }

int ponder_input_request() {
    if (!pondering) return search_input_request();  // after the hit: the engine's own move
    hit_waiting = false;
    const int asked = ask_of_waiting_lines(answer_while_pondering, asks_while_pondering);
    return hit_waiting ? INPUT_PONDER_HIT : asked;
}

// The reply came: it is recorded and the opponent's thinking time charged, as for a move typed.
void reply_came() {
    trace_opponent_move(reply_played);
    --mpc;  // the record counts the plies before the move, and the reply is made already
    record_opponent_move(reply_played);
    ++mpc;
    engine_record_offset = game_record_offset();
    intern = static_cast<signed char>(-intern);  // the opponent thought
    add_movetime(henttid() - opponent_started);
    intern = static_cast<signed char>(-intern);
    startmovetime = henttid();
    engine_moved_last = false;
}

// The reply did not come: the board goes back to the position before it.
Next take_the_reply_back() {
    pondering = 0;
    take_back(1);
    engine_moved_last = engine_moved_before();
    root_list_stale = true;
    return Next::top;
}

// A ponder search that ended by itself (a mate found, the depth of the level reached) waits
// for the reply: true when it came (the search's move is then shown); otherwise the reply is
// taken back and next is what the line read instead asks for.
bool wait_for_the_reply(Next& next) {
    static char line[INPUT_QUEUE_BYTES];
    for (;;) {
        if (!read_command_line(line, sizeof line)) {
            next = take_the_reply_back();
            return false;  // the loop meets the end of input at its next read and returns
        }
        char word[LINE_PIECE];
        const char* rest = line_word(line, word, sizeof word);
        if (is_reply(word)) {
            pondering = 0;
            reply_came();
            make_display();  // the move of the search that waited
            return true;
        }
        if (take_quiet_line(word, rest)) continue;
        take_the_reply_back();
        next = dispatch(line);
        return false;
    }
}

}  // namespace

void note_position_after_engine_move() {
    position_after_move = p[0].key_id;
    position_after_move2 = p[0].key_idx;
}

void note_predicted_reply() {
    predicted = false;
    if (!ponder_on || status != 0 || analyze_on || !xboard) return;
    if (pv_length[0] < 2 || pv_fr[0][0] != best_move_fr[0] || pv_to[0][0] != best_move_to[0])
        return;
    predicted = true;
    predicted_fr = pv_fr[0][1];
    predicted_to = pv_to[0][1];
}

bool ponder_can_start() {
    if (!predicted) return false;
    predicted = false;
    // Only on the board the engine's move left (not after "new", a set-up or a take-back).
    return ponder_on && status == 0 && !analyze_on && xboard && engine_moved_last &&
           p[0].key_id == position_after_move && p[0].key_idx == position_after_move2;
}

Next ponder_turn() {
    int index = -1;
    for (int i = 0; i < MOVE_SLOTS && move_fr[0][i] != END_OF_LIST; ++i)
        if (move_fr[0][i] == predicted_fr && move_to[0][i] == predicted_to) index = i;
    // The line's reply must be legal here (a line stopped short can hold another line's move).
    if (index < 0 || !legal_line(&predicted_fr, &predicted_to, 1)) {
        root_list_stale = true;
        return Next::top;
    }
    root_list_stale = true;  // legal_line leaves perft's list at the root
    refresh_root_list();     // the list the move is made from
    index = -1;
    for (int i = 0; i < MOVE_SLOTS && move_fr[0][i] != END_OF_LIST; ++i)
        if (move_fr[0][i] == predicted_fr && move_to[0][i] == predicted_to) index = i;
    if (index < 0) return Next::top;

    // The texts the reply may come in, written before it is made.
    for (char* text : reply_text) text[0] = '\0';
    coordinate_move_text(predicted_fr, predicted_to, reply_text[0]);
    if (reply_text[0][4] == promotion_letter(QUEEN)) snprintf(reply_text[1], 8, "%.4s", reply_text[0]);
    if (const char* castling = castling_960_text(predicted_fr, predicted_to))
        snprintf(reply_text[2], CASTLING_WORD, "%s", castling);
    int target_piece = 0;
    move_target(predicted_fr, predicted_to, target_piece);
    snprintf(reply_played, sizeof reply_played, "%.4s%c", reply_text[0],
             target_piece != 0 ? men_letter[target_piece] : '\0');

    opponent_started = startmovetime;
    keep_position_before_move(game_record_offset(), false);
    last_ply = 77;
    move_pointer[0] = index;
    make_move(move_fr[0][index], move_to[0][index], 1);
    make_real_move();
    note_position_after_move();
    if (no_legal_move()) return take_the_reply_back();  // the reply would end the game

    // The engine's side is to move on the board; the search plays it (intern as the search
    // wants it: the side to move).
    engine_record_offset = game_record_offset();
    input_stop_request = ponder_input_request;
    on_ponder_hit = reply_came;
    pondering = 1;
    computer_and_display();
    input_stop_request = search_input_request;
    on_ponder_hit = nullptr;

    if (pondering == 1) {
        if (keyboard_stop != 0 || search_abandoned) return take_the_reply_back();
        Next next = Next::top;
        if (!wait_for_the_reply(next)) return next;
    }
    // The reply came: the search was the engine's move.
    const Searched searched = play_the_searched_move(engine_record_offset);
    if (searched == Searched::no_move) return Next::game_end;
    return Next::top;
}

}  // namespace vintrel::loop
