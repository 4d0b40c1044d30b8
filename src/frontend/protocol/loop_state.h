#pragma once
// What the files of the command loop share: the loop's next step, the state of the game being
// played, and the routines that one job calls in another (game flow, xboard words, console
// words, typed moves, the command table).

namespace vintrel::loop {

// What the loop does after a command.
enum class Next { top, read, engine_turn, game_end };

inline int engine_moves = 0;          // engine moves in this self-play run or game
inline int saved_info_out = 0;        // info_out on entry, restored when game mode is left
inline bool root_list_stale = false;  // the root list is the last search's, not the position's
inline bool analysis_waits = false;   // the analysis of this position ended by itself: wait for a line
inline bool engine_moved_last = false;  // whether the last move on the board was the engine's
inline bool ponder_on = false;        // "hard": think on the opponent's time

// Game flow.
void refresh_root_list();
void charge_thinking_time();
bool no_legal_move();
Next game_end();
// A finished position that was set up stays on the board until a move or a new position:
// the loop then neither ends the game again nor resets the board.
bool finished_position_kept();
Next engine_turn();
// After the engine's search (intern: the side to move): the move is played on the game board
// and recorded, or not when the search was abandoned or found none.
enum class Searched { abandoned, no_move, played };
Searched play_the_searched_move(long record_offset);

// Thinking on the opponent's time ("hard"). After the engine's move the search's line names
// the reply it expects; at the top of the loop the engine plays that reply on the board and
// searches without a clock. When the reply comes, the search goes on as the timed search of
// the engine's next move and that move is played; any other line takes the reply back and is
// read as it would have been.
void note_predicted_reply();
void note_position_after_engine_move();
bool ponder_can_start();
Next ponder_turn();

// The xboard words.
Next xb_go(const char* rest);
Next xb_exit(const char* rest);
Next xb_quit(const char* rest);
Next xb_new(const char* rest);
Next xb_setboard(const char* rest);
Next xb_protover(const char* rest);
Next xb_result(const char* rest);
Next xb_variant(const char* rest);
Next xb_force(const char* rest);
Next xb_ignore(const char* rest);
Next xb_sd(const char* rest);
Next xb_st(const char* rest);
Next xb_time(const char* rest);
Next xb_level(const char* rest);
Next xb_help(const char* rest);
Next xb_analyze(const char* rest);
Next xb_undo(const char* rest);
Next xb_remove(const char* rest);
Next xb_post(const char* rest);
Next xb_nopost(const char* rest);
Next xb_ics(const char* rest);
Next xb_xboard(const char* rest);
Next xb_memory(const char* rest);
Next xb_option(const char* rest);
Next xb_hard(const char* rest);
Next xb_easy(const char* rest);
Next xb_uci(const char* rest);
// One analysis search of the position on the board; it ends when a line arrives.
void analyse_position();
// The answers given at once while the engine analyses: "ping" (also between searches) and
// "." (the analysis's progress).
void answer_ping(const char* rest);
void answer_stat01(const char* rest);

// The console words.
Next cmd_savegames(const char* rest);
Next cmd_info(const char* rest);
Next cmd_everplay(const char* rest);
Next cmd_everplay_16(const char* rest);
Next cmd_everplay_2(const char* rest);
Next cmd_everplay_60(const char* rest);
Next cmd_selfplay(const char* rest);
Next cmd_perft(const char* rest);
Next cmd_bench(const char* rest);

// The opponent's move, checked against the root list of the last refresh.
Next typed_move(const char* word);
// The move a word names on the board (coordinates with an optional promotion letter, or a
// fischerandom castling text): its index in the root list (refreshed when stale) and the text
// the records keep.
enum class MoveWord { not_a_move, illegal, legal };
MoveWord find_typed_move(const char* word, int& index, char played[8]);
// Plays the root-list move at index as the opponent's: records, take-back, the game board;
// intern becomes the colour not to move.
void play_root_move(int index, const char* played);

// One line of input: its first word looked up in the command table, else taken as a move.
Next dispatch(char* line);
// The stop rule (installed as input_stop_request by play_a_game): what the waiting input
// asks of the search. At the console any waiting input asks for the move now and stays
// unread. Under the protocol the complete lines waiting are read ahead, and each line's word
// asks what its column of the command table says; while the engine analyses every line
// stops it except those answered at once ("." and "ping").
int search_input_request();

}  // namespace vintrel::loop
