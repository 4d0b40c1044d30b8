#pragma once
// The console menu and its small input routines.

namespace vintrel {

// The main menu; returns to the command loop on '!'. '1' ends the process.
void helpmenu();

// Reads and discards the rest of the line (or up to the end of input).
void skipgarbage();
// One blank-delimited word into xxx, then the rest of its line is discarded.
void scanf_string();
// One line: a leading decimal number goes into *target; a line without one keeps the value.
void scanf_int(int* target);
// Prints the prompt, then reads the answer as scanf_int does.
void ask(const char* prompt, int* target);
// press_any_key_to_continue (declared in frontend/records/output.h, which the core includes) is
// defined with these routines: it waits for a whole line, and under the protocol not at all.
// Says that the position is loaded and how to analyse it, then waits for a key.
void loaded_pos();

}  // namespace vintrel
