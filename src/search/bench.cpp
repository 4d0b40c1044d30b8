// bench: the same positions, the same depth, a cleared table: the node total must not move
// unless the search or the evaluation does.
#include "search/bench.h"

#include <cstdio>

#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/game_state.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// clang-format off
static const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",               // opening
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",       // opening
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",      // middlegame
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", // middlegame
    "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1 w - - 0 1",             // tactical
    "Q7/p4rkp/3q4/2p1p1N1/P1P5/8/7B/7K w - - 0 1",                          // tactical
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",                             // rook ending
    "8/8/5pk1/6p1/7p/3K3P/1r4P1/6R1 w - - 0 1",                              // rook ending
    "8/8/2p5/P1N2ppk/8/4K1PP/6b1/8 b - - 0 1",                               // minor ending
    "k7/8/1K6/3P4/8/8/8/8 w - - 0 1",                                        // pawn ending
};
// clang-format on

double bench(bool print) {
    const signed char saved_last = last_iteration;
    const int saved_poll = poll_input, saved_dummy = dummy_search, saved_noprint = noprint;
    Level saved_level;
    save_level(saved_level);
    static GameState game;  // the game goes on afterwards exactly as it stood
    save_game_state(game);

    use_builtin_table();  // the signature is the built-in table's, whatever size was chosen
    last_iteration = BENCH_DEPTH;
    poll_input = 0;  // waiting input must not end a bench early
    dummy_search = 1;
    noprint = 1;
    clear_level();

    double total = 0, total_time = 0;
    int index = 0;
    for (const char* fen : BENCH_POSITIONS) {
        ++index;
        if (!set_fen(fen)) continue;
        init_hash();
        intern = wh_bl;
        const double start = henttid();
        computer_and_display();
        const double seconds = (henttid() - start) / 100;
        total += tv_nodes;
        total_time += seconds;
        if (print)
            printf("position %2d: depth %d nodes %10.0f time %6.2f s\n", index, BENCH_DEPTH,
                   tv_nodes, seconds);
    }
    if (print)
        printf("bench: %.0f nodes %.2f s %.0f nps\n", total, total_time,
               total_time > 0 ? total / total_time : 0.0);

    last_iteration = saved_last;
    poll_input = saved_poll;
    dummy_search = saved_dummy;
    noprint = saved_noprint;
    restore_level(saved_level);
    use_chosen_table();  // clears it, as the bench leaves every table it used
    restore_game_state(game);
    return total;
}

void bench_command() { bench(true); }

}  // namespace vintrel
