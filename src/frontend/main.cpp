// Vintrel: a console chess engine for chess and variants, speaking the xboard protocol.
#include <cstdio>

#include "frontend/protocol/commands.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "frontend/startup/config.h"
#include "frontend/startup/options.h"
#include "frontend/startup/startup.h"
#include "frontend/suites/batch.h"
#include "pgn/pgn.h"
#include "position/setup.h"
#include "search/table.h"

int main(int argc, char** argv) {
    using namespace vintrel;
    const CommandLine c = read_options(argc - 1, argv + 1);
    switch (c.mode) {
        case RunMode::bad:
            fprintf(stderr, "%s\n", c.error.c_str());
            return BAD_OPTIONS_STATUS;
        case RunMode::help:
            print_usage(stdout);
            return 0;
        case RunMode::version:
            print_version(stdout);
            return 0;
        case RunMode::suite:
            return run_suite_batch(c);
        case RunMode::pgn_file:
            // No start-up here, but the analyser's one key still holds; --scores overrides it.
            read_ini_score_view();
            if (c.scores == "mover") pgn_score_view = ScoreView::mover;
            if (c.scores == "next") pgn_score_view = ScoreView::next;
            strlcpy(xxx, c.file.c_str());
            printf("argc=%d   xxx=%s", 2, xxx);
            return pgnxxx(1) ? 0 : 1;  // a file that cannot be opened is a failure
        case RunMode::engine: break;
    }
    if (!start_engine()) return 1;
    play_a_game();
    if (save_games == 1) {
        new_game();  // writes the record separator
        close_game_record();
    }
    release_table_store();
    return 0;
}
