#pragma once
// The command loop's input: a line buffer over standard input, read by the loop and, under
// the protocol, looked at by the search, which learns whether a waiting line asks it to stop.

namespace vintrel {

inline constexpr int LINE_PIECE = 256;            // a line is read in pieces of 255 characters
inline constexpr int INPUT_QUEUE_BYTES = 65536;   // lines read ahead during a search

// Reads the next line that is not empty into line (at most size - 1 characters and the
// terminator; a longer line comes in pieces): lines read ahead first, then standard input.
// Returns false at the end of input.
bool read_command_line(char* line, int size);

// The search's question (installed as input_stop_request by play_a_game): what the waiting
// input asks of it. At the console any waiting input asks for the move now and stays unread.
// Under the protocol the complete lines waiting are read into the buffer; while the engine
// thinks on its move only "?", "quit", "exit" (the move now) and "force", "new", "result",
// "undo", "remove", "setboard" (the move dropped) stop it, the rest waits for the next read;
// while it analyses every line stops it except "." and "ping", which are answered at once.
int search_input_request();

// A protocol loop's own view of the lines waiting while it searches (the UCI loop, and the
// xboard loop while it thinks on the opponent's time): each complete line, oldest first, is
// kept for the loop, answered on the spot and dropped, taken as the predicted move (dropped),
// or ends the search (kept). nullptr: the rules above.
enum class Waiting { keep, answered, ponder_hit, move_now, abandon };
inline Waiting (*waiting_line_verdict)(const char* line) = nullptr;

}  // namespace vintrel
