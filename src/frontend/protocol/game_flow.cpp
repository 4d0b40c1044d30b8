// Game flow: the engine's turn, self-play and ever-play, the end of a game, the root list.
#include "frontend/protocol/loop_state.h"

#include <cstdio>

#include "frontend/input/input.h"
#include "frontend/protocol/commands.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/game_state.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/table.h"
#include "eval/endgame.h"

namespace vintrel::loop {

namespace {

constexpr int EVER_SCORE_CAP = 300;     // an ever-play score of 300 or more wins outright

void print_time_line() {
    p99_seconds_used();
    printf("%s", p99);
}

void leave_game_mode() {
    info_out = saved_info_out;
    close_game_trace();
    gameplay = 0;
    root_list_stale = true;  // the next typed move is checked against a fresh list
}

void score_ever_game() {
    int s = best_score[0] < 0 ? -best_score[0] : best_score[0];
    if (s > EVER_SCORE_CAP) s = EVER_SCORE_CAP;
    const double g = (s + (EVER_SCORE_CAP - s) * 0.5) / EVER_SCORE_CAP;
    if (best_score[0] > 0) {
        w_ever += g;
        b_ever += 1 - g;
    } else {
        b_ever += g;
        w_ever += 1 - g;
    }
}

void start_next_ever_game() {
    score_ever_game();
    new_game();
    intern = BLACK;
    engine_moves = 0;
    startmovetime = henttid();
}

}  // namespace

// A one-iteration search with printing off fills the root list with the legal moves.
void refresh_root_list() {
    SearchSettings settings;
    save_search_settings(settings);
    SearchSettings one_ply{};  // no level, no switches: one iteration, no selective plies
    one_ply.brute_force_depth = 1;
    one_ply.selective_depth = 1;
    one_ply.root_extension = -500;
    restore_search_settings(one_ply);
    dummy_search = 1;
    noprint = 1;
    perft_all_promotions = 1;  // the opponent may under-promote: the list needs every piece
    intern = static_cast<signed char>(-intern);
    computer_and_display();
    intern = static_cast<signed char>(-intern);
    perft_all_promotions = 0;

    restore_search_settings(settings);
    noprint = 0;
    dummy_search = 0;
    root_list_stale = false;
}

void charge_thinking_time() {
    intern = static_cast<signed char>(-intern);  // the side to move has been thinking
    add_movetime(henttid() - startmovetime);
    intern = static_cast<signed char>(-intern);
    startmovetime = henttid();
}

// No legal move for the side to move. perft's count is asked because a search of a position
// without a legal move can leave its illegal moves in the root list.
bool no_legal_move() { return perft(1) == 0; }

namespace {

// A finished position set up, with no move played since: kept on the board (its root key and
// the history's length say which); 0 in kept_pointer when none is.
uint32_t kept_key = 0;
int kept_pointer = -1;

bool side_to_move_in_check() {
    const signed char saved_ply = ply;
    ply = 0;
    enemy_attack_pass();
    ply = saved_ply;
    return wh_bl == WHITE ? attack_b_min[sqwk] != NO_BLACK_ATTACK
                          : attack_w_min[sqbk] != NO_WHITE_ATTACK;
}

// The protocol's result line of a finished position, by the rule that ended it.
const char* result_line() {
    if (no_legal_move()) {
        if (!side_to_move_in_check()) return "1/2-1/2 {Stalemate}";
        return wh_bl == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
    }
    if (p[0].fifty_count >= 100) return "1/2-1/2 {50 move rule}";
    if (variant == 0 && dead_draw() == 1) return "1/2-1/2 {Insufficient material}";
    // The variants' own ends (a king's corner reached, a kind of men gone): the side that
    // moved last has won.
    return wh_bl == WHITE ? "0-1 {Black wins}" : "1-0 {White wins}";
}

}  // namespace

bool finished_position_kept() {
    return kept_pointer >= 0 && game_pointer == kept_pointer && p[0].key_id == kept_key;
}

// The game on the board has ended.
Next game_end() {
    const bool set_up_finished = game_pointer == 0;  // no move played since the set-up
    if ((set_up_finished || xboard) && status != 4 && status != 3) {
        // The position stays on the board, so that the interface and the engine agree on it
        // whatever comes next (a result, "new", a take-back, a move played on regardless).
        // A position set up finished (a fifty-move count reached, bare kings, a mate) is claimed
        // with the protocol's result line; a game played to its end the interface judges.
        kept_key = p[0].key_id;
        kept_pointer = game_pointer;
        const bool claim = xboard && set_up_finished;
        const char* line = claim ? result_line() : nullptr;
        printf("\n Oh, the game is over...   ");
        if (claim) printf("\n%s\n", line);
        engine_moved_last = false;
        return Next::top;  // the root list of the position kept, for a move played on regardless
    }
    // new_game announces "computer mates" from the root score and intern, which names the side
    // that moved last; when that was the opponent the announcement would claim a false win.
    if (!engine_moved_last) best_score[0] = 0;
    engine_moved_last = false;
    forget_game_moves();
    move_fr[0][0] = END_OF_LIST;
    if (status == 4) {
        start_next_ever_game();
        return Next::engine_turn;
    }
    new_game();
    printf("\n Oh, the game is over...   ");
    intern = BLACK;
    engine_moves = 0;
    resigncounter = 0;
    return Next::top;
}

Searched play_the_searched_move(long record_offset) {
    add_movetime(henttid() - startmovetime);
    if (search_abandoned) {
        // "force", "new", "undo" and the like came while it thought: no move is played.
        intern = static_cast<signed char>(-intern);
        root_list_stale = true;
        return Searched::abandoned;
    }
    if (status != 3) print_time_line();
    if (move_fr[0][0] == END_OF_LIST) return Searched::no_move;

    note_predicted_reply();  // the search's line, before the move is made
    print_console_tag(" mline4");
    ++engine_moves;
    last_ply = 1;
    mainline_out_ply_zero = 0;  // so that mainline leaves the root pointer on the best move
    mainline();
    signed char from = best_move_fr[0], to = best_move_to[0];
    keep_position_before_move(record_offset, true);
    make_move(from, to, 1);
    if (status == 3 && engine_moves % 8 == 0) printf("\n");
    make_real_move();
    note_position_after_move();
    note_position_after_engine_move();
    engine_moved_last = true;
    return Searched::played;
}

// The engine plays the side to move; in self-play and ever-play turn after turn.
Next engine_turn() {
    for (;;) {
        if (game_over() || no_legal_move()) {
            printf("\n");
            return Next::game_end;
        }
        intern = static_cast<signed char>(-intern);  // the search plays the side to move
        if (magic == 22) init_hash();
        const long record_offset = game_record_offset();
        computer_and_display();
        const Searched searched = play_the_searched_move(record_offset);
        if (searched == Searched::abandoned) return Next::top;
        if (searched == Searched::no_move) return Next::game_end;

        if (status == 0 || status == 1) return Next::top;
        // The search looks for input only from iteration 3; shallower games are stopped here.
        if (poll_input && input_waiting() > 0) keyboard_stop = 1;
        const bool stopped = keyboard_stop != 0 && magic <= 999;
        if (engine_moves < evermoves_160 && !stopped) {
            startmovetime = henttid();
            continue;
        }
        refresh_root_list();
        if (game_over() || move_fr[0][0] == END_OF_LIST) return Next::game_end;
        if (status == 3) {
            status = 0;
            print_time_line();
            leave_game_mode();
            return Next::read;
        }
        if (stopped) {
            leave_game_mode();
            return Next::read;
        }
        start_next_ever_game();
    }
}

}  // namespace vintrel::loop
