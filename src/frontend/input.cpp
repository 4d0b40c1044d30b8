// The command loop's input: reading the next command line from standard input.
#include "frontend/input.h"

#include <cstdio>

namespace vintrel {

bool read_command_line(char* line, int size) {
    // A line end alone is skipped.
    do {
        if (!fgets(line, size, stdin)) return false;
    } while (line[0] == '\n' || (line[0] == '\r' && line[1] == '\n'));
    return true;
}

}  // namespace vintrel
