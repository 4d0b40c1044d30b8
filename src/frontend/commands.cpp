// The command loop. Until the full xboard loop lands: read lines until end of input or "quit".
#include "frontend/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/setup.h"
#include "search/bench.h"
#include "search/perft.h"

namespace vintrel {

void play_a_game() {
    char line[TEXT_BUFFER];
    while (fgets(line, sizeof line, stdin)) {
        char word[TEXT_BUFFER] = {};
        if (sscanf(line, "%351s", word) != 1) continue;
        if (strcmp(word, "quit") == 0 || strcmp(word, "exit") == 0) exit(0);
        if (strcmp(word, "perft") == 0) perft_command(strstr(line, "perft") + 5);
        if (strcmp(word, "bench") == 0) bench_command();
    }
}

void make_real_move() {}
void add_movetime(double) {}

}  // namespace vintrel
