// Vintrel: a console chess engine for chess and variants, speaking the xboard protocol.
#include <cstdio>

#include "frontend/protocol/commands.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "frontend/startup/config.h"
#include "frontend/startup/startup.h"
#include "pgn/pgn.h"
#include "position/setup.h"
#include "search/table.h"

int main(int argc, char** argv) {
    using namespace vintrel;
    if (argc == 2) {
        strlcpy(xxx, argv[1]);
        printf("argc=%d   xxx=%s", 2, xxx);
        read_ini_score_view();  // no start-up here, but the analyser's one key still holds
        return pgnxxx(1) ? 0 : 1;  // a file that cannot be opened is a failure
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
