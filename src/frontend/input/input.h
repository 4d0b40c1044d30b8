#pragma once
// Standard input and its one reader. Every line and every key the engine takes (the command
// loop, a protocol's stop rule, the menu and its prompts, the test runner, the PGN analyser's
// file name) comes through here, so that a line read ahead by one of them is not lost to the
// next: lines that a search read while it thought wait in the queue for whoever reads next.

namespace vintrel {

// 1 after the "xboard" command: a program reads and writes the lines; no prompt is printed and
// no key is waited for (the printers leave out what would confuse it).
inline int xboard = 0;

inline constexpr int LINE_PIECE = 256;            // a line is read in pieces of 255 characters
inline constexpr int INPUT_QUEUE_BYTES = 65536;   // lines read ahead during a search

// --- lines and keys ----------------------------------------------------------------------------

// Reads the next line that is not empty into line (at most size - 1 characters and the
// terminator; a longer line comes in pieces): lines read ahead first, then standard input.
// Returns false at the end of input.
bool read_command_line(char* line, int size);
// One character: what was read ahead first, then standard input; EOF at the end of input.
int read_key();
// Characters waiting to be read (read ahead, or on standard input); the end of input counts.
int input_waiting();
// Whether standard input is a terminal (a person typing) rather than a pipe or a file.
bool input_is_terminal();

// --- prompts -----------------------------------------------------------------------------------

// What a prompt does when the input ends before its answer starts (the menu installs its own
// while it runs); nullptr: the answer is taken as empty.
inline void (*prompt_input_ended)() = nullptr;

// One character that starts an answer: at the end of input prompt_input_ended runs first.
int read_answer_key();
// Reads and discards the rest of the line (or up to the end of input).
void skipgarbage();
// One blank-delimited word into xxx, then the rest of its line is discarded.
void scanf_string();
// The next line that is not empty, without its line end, into text (at most size - 1
// characters; the rest of a longer line is discarded).
void read_answer_line(char* text, int size);
// One line: a leading decimal number goes into *target; a line without one keeps the value.
void scanf_int(int* target);
// Prints the prompt, then reads the answer as scanf_int does.
void ask(const char* prompt, int* target);
// Prints the request and waits for a whole line; under the protocol not at all.
void press_any_key_to_continue();

// --- read-ahead, for a protocol's stop rule ---------------------------------------------------

// A protocol's stop rule asks through this what the lines waiting ask of a running search.
// What is waiting on standard input is read into the queue without blocking; then, from the
// front, each complete line that answer_at_once answers (given its first word and the rest of
// the line; nullptr: none is) is answered and taken away; of the others each line's first word
// is given to asks, which says what that line asks (INPUT_GO_ON, INPUT_MOVE_NOW or
// INPUT_ABANDON of search/clock.h). The lines stay queued for the loop. Returns the strongest
// ask; when nothing more can come in (the end of input, or a full queue) at least the move now.
int ask_of_waiting_lines(bool (*answer_at_once)(const char* word, const char* rest),
                         int (*asks)(const char* word));

}  // namespace vintrel
