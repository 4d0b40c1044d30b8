#pragma once
// The command loop's input: reading the next command line from standard input.

namespace vintrel {

inline constexpr int LINE_PIECE = 256;  // a line is read in pieces of 255 characters

// Reads the next line that is not empty into line (at most LINE_PIECE - 1 characters and the
// terminator; a longer line comes in pieces). Returns false at the end of input.
bool read_command_line(char* line, int size);

}  // namespace vintrel
