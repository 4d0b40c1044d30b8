// The command loop: one line of input at a time, the prompt, the engine's turn and game end.
#include "frontend/protocol/commands.h"

#include <csignal>
#include <cstdio>

#include "frontend/startup/startup.h"
#include "frontend/input/input.h"
#include "frontend/protocol/loop_state.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/variants.h"
#include "search/clock.h"
#include "search/game_state.h"
#include "search/search.h"

namespace vintrel {

using namespace loop;

void play_a_game() {
    // Game mode: the information level comes back when it is left.
    saved_info_out = info_out;
    gameplay = 1;
    info_out = 0;
    qtrace = 0;
    analyze_on = 0;
    open_game_trace();
    status = 0;
    solution_mark = 0;  // no test-position judging during games
    if (count_black_8_row() < 8) new_game();
    intern = static_cast<signed char>(-intern);
    forget_game_moves();
    input_stop_request = search_input_request;  // which waiting lines stop a search

    char line[LINE_PIECE];
    Next next = Next::top;
    for (;;) {
        switch (next) {
            case Next::engine_turn:
                next = engine_turn();
                continue;
            case Next::game_end:
                next = game_end();
                continue;
            case Next::top: {
                // The legal moves of the side to move, then the prompt.
                // While analysing a finished game stays on the board for "undo" and the like,
                // and so does a finished position set up.
                const bool ends = !analyze_on && !finished_position_kept();
                if (ends && no_legal_move()) {
                    next = Next::game_end;
                    continue;
                }
                refresh_root_list();
                if (ends && (game_over() || move_fr[0][0] == END_OF_LIST)) {
                    next = Next::game_end;
                    continue;
                }
                if (analyze_on && !analysis_waits && move_fr[0][0] != END_OF_LIST &&
                    !no_legal_move())
                    analyse_position();
                startmovetime = henttid();
                if (ponder_can_start()) {
                    next = ponder_turn();
                    continue;
                }
                std::signal(SIGINT, catch_sigint);
                if (!xboard) printf("> ");
                break;
            }
            case Next::read:
                break;
        }
        // One line; a line end alone is skipped.
        if (!read_command_line(line, sizeof line)) return;
        analysis_waits = false;
        next = dispatch(line);
        if (analyze_on && next == Next::read) next = Next::top;  // analysis goes on
    }
}

}  // namespace vintrel
