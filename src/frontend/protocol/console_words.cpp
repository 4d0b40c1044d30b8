// The console's own words: self-play, ever-play, the game record, perft, bench.
#include "frontend/protocol/loop_state.h"

#include <cstdio>

#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "search/bench.h"
#include "search/perft.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

// Self-play and ever-play play games of their own: an analysis in progress ends (its position
// would otherwise stand at every new game, each one over at once by repetition).
void leave_analysis() {
    analyze_on = 0;
    discztrace = 0;
}

Next start_everplay() {
    leave_analysis();
    close_game_trace();  // no trace is written while the engine plays itself game after game
    w_ever = b_ever = 0;
    status = 4;
    gameplay_info = 255;
    engine_moves = 0;
    return Next::engine_turn;
}

}  // namespace

Next cmd_savegames(const char*) {
    if (save_games == 0) turn_gamesaving_on();
    return Next::top;
}

Next cmd_info(const char*) {
    gameplay_info = gameplay_info == 1 ? 0 : 1;
    puts(gameplay_info == 1 ? "\nInfo is now ON" : "\nInfo is now OFF");
    return Next::top;
}

Next cmd_everplay(const char*) { return start_everplay(); }

Next cmd_everplay_16(const char*) {
    evermoves_160 = 16;
    return start_everplay();
}

Next cmd_everplay_2(const char*) {
    evermoves_160 = 2;
    return start_everplay();
}

Next cmd_everplay_60(const char*) {
    evermoves_160 = 60;
    return start_everplay();
}

Next cmd_selfplay(const char*) {
    leave_analysis();
    status = 3;
    gameplay_info = 255;
    engine_moves = 0;
    return Next::engine_turn;
}

Next cmd_perft(const char* rest) {
    perft_command(rest);
    return Next::top;
}

Next cmd_bench(const char*) {
    bench_command();
    return Next::top;
}

}  // namespace vintrel::loop
