// The command table: the words of the protocol and of the console, what each does when it
// is read, and what a line of it asks of a search while it waits; the dispatch of a line and
// the search's stop rule both read it.
#include "frontend/protocol/loop_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "search/clock.h"
#include "search/game_state.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

constexpr int DRAW_OFFER_PLIES = 200;   // the engine takes a draw only after this many plies

struct CommandWord {
    const char* word;
    // nullptr: the word is answered (answer_and_go_on), then taken further as no command.
    Next (*run)(const char* rest);
    // What a line of the word asks of a search on the engine's move while it waits: nothing
    // (it is read after the move), the move now, or the move dropped.
    int while_thinking;
    // A line answered at once while the engine analyses (the analysis goes on); nullptr: the
    // line ends the analysis of the position, which starts anew after it.
    void (*while_analysing)(const char* rest);
};

constexpr int WAIT = INPUT_GO_ON, MOVE_NOW = INPUT_MOVE_NOW, ABANDON = INPUT_ABANDON;

// Tested in this order, before the thinking time is charged.
constexpr CommandWord XBOARD_WORDS[] = {
    {"go", xb_go, WAIT, nullptr},
    {"exit", xb_exit, MOVE_NOW, nullptr},
    {"quit", xb_quit, MOVE_NOW, nullptr},
    {"new", xb_new, ABANDON, nullptr},
    {"setboard", xb_setboard, ABANDON, nullptr},
    {"protover", xb_protover, WAIT, nullptr},
    {"ping", nullptr, WAIT, answer_ping},
    {"draw", nullptr, WAIT, nullptr},
    {"result", xb_result, ABANDON, nullptr},
    {"force", xb_force, ABANDON, nullptr},
    {"white", xb_ignore, WAIT, nullptr},
    {"black", xb_ignore, WAIT, nullptr},
    {"sd", xb_sd, WAIT, nullptr},
    {"st", xb_st, WAIT, nullptr},
    {"otim", xb_ignore, WAIT, nullptr},
    {"time", xb_time, WAIT, nullptr},
    {"level", xb_level, WAIT, nullptr},
    {"computer", xb_ignore, WAIT, nullptr},
    {"help", xb_help, WAIT, nullptr},
    {"hard", xb_hard, WAIT, nullptr},
    {"easy", xb_easy, WAIT, nullptr},
    {"analyze", xb_analyze, WAIT, nullptr},
    {"post", xb_post, WAIT, nullptr},
    {"nopost", xb_nopost, WAIT, nullptr},
    {"told", nullptr, WAIT, nullptr},
    {"ics", xb_ics, WAIT, nullptr},
    {"rating", xb_ignore, WAIT, nullptr},
    {"?", xb_ignore, MOVE_NOW, nullptr},
    {"xboard", xb_xboard, WAIT, nullptr},
    {"undo", xb_undo, ABANDON, nullptr},
    {"remove", xb_remove, ABANDON, nullptr},
    {"variant", xb_variant, WAIT, nullptr},
    {".", nullptr, WAIT, answer_stat01},  // between searches a word that is no command
    {"memory", xb_memory, WAIT, nullptr},
    {"option", xb_option, WAIT, nullptr},
    {"uci", xb_uci, WAIT, nullptr},
};

// Tested after the thinking time has been charged; anything else is taken as a move. A line
// of these words waits while the engine thinks.
constexpr CommandWord CONSOLE_WORDS[] = {
    {"sg", cmd_savegames, WAIT, nullptr},
    {"savegames", cmd_savegames, WAIT, nullptr},
    {"info", cmd_info, WAIT, nullptr},
    {"e16", cmd_everplay_16, WAIT, nullptr},
    {"e2", cmd_everplay_2, WAIT, nullptr},
    {"e60", cmd_everplay_60, WAIT, nullptr},
    {"e", cmd_everplay, WAIT, nullptr},
    {"s", cmd_selfplay, WAIT, nullptr},
    {"selfplay", cmd_selfplay, WAIT, nullptr},
    {"everplay", cmd_everplay, WAIT, nullptr},
    {"perft", cmd_perft, WAIT, nullptr},
    {"bench", cmd_bench, WAIT, nullptr},
};

const CommandWord* xboard_word(const char* word) {
    for (const CommandWord& cw : XBOARD_WORDS)
        if (strcmp(word, cw.word) == 0) return &cw;
    return nullptr;
}

// While analysing, a line answered at once ("." and "ping"): the analysis goes on.
bool answer_while_analysing(const char* word, const char* rest) {
    const CommandWord* cw = xboard_word(word);
    if (!cw || !cw->while_analysing) return false;
    cw->while_analysing(rest);
    return true;
}

// What one waiting line asks of the search.
int line_request(const char* word) {
    if (analyze_on) return INPUT_MOVE_NOW;  // a move, "undo", "exit" ...: analysis starts anew
    const CommandWord* cw = xboard_word(word);
    return cw ? cw->while_thinking : INPUT_GO_ON;
}

// "ping", "draw" declined and "told" answer ("." outside analysis does not), then go on as a
// word that is no command.
// Returns true when the line is done with.
bool answer_and_go_on(const char* word, const char* rest, Next& next) {
    if (strcmp(word, "ping") == 0) {
        answer_ping(rest);
        return false;
    }
    if (strcmp(word, "draw") == 0) {
        // The engine's own view of the last search.
        my_best_score = intern == BLACK ? -best_score[0] : best_score[0];
        if (mpc > DRAW_OFFER_PLIES && my_best_score <= 0) {
            puts("\noffer draw");  // accepts the opponent's offer
            next = Next::read;
            return true;
        }
        if (!xboard) {  // under the protocol these words would read as a draw offer
            printf("draw offer declined!");
            puts("\nVintrel is still optimistic about it's chances");
            puts("to win!");
        }
        return false;
    }
    if (strcmp(word, "told") == 0) {
        // Relay the rest of the line exactly as read to the server.
        printf("tellics kibitz %s\n", rest);
        puts("tellics draw");
    }
    return false;
}

}  // namespace

Next dispatch(char* line) {
    char* c = line;
    while (*c == ' ' || *c == '\t') ++c;
    char word[LINE_PIECE] = {};
    size_t n = 0;
    while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r' && n + 1 < sizeof word)
        word[n++] = *c++;
    word[n] = '\0';
    strlcpy(xxx, word);
    const char* raw_rest = *c == ' ' || *c == '\t' ? c + 1 : c;  // "told": as read
    while (*c == ' ' || *c == '\t') ++c;

    if (strcmp(word, "quit") == 0) exit(0);  // in every state, analysis included
    if (analyze_on) {
        // While analysing only "exit" and "new" are special; the rest goes on from "setboard".
        if (strcmp(word, "exit") == 0) return xb_exit(c);
        if (strcmp(word, "new") == 0) return xb_new(c);
        if (strcmp(word, ".") == 0) return Next::read;  // a search answers it; between, nothing
    }
    const CommandWord* cw = xboard_word(word);
    if (cw && analyze_on && (strcmp(word, "go") == 0 || strcmp(word, "exit") == 0 ||
                             strcmp(word, "new") == 0))
        cw = nullptr;
    if (cw) {
        if (cw->run) return cw->run(c);
        Next next = Next::top;
        if (answer_and_go_on(word, strcmp(word, "told") == 0 ? raw_rest : c, next)) return next;
    }
    charge_thinking_time();
    for (const CommandWord& console : CONSOLE_WORDS)
        if (strcmp(word, console.word) == 0) return console.run(c);
    return typed_move(word);
}

int search_input_request() {
    if (!xboard) return input_waiting() > 0 ? INPUT_MOVE_NOW : INPUT_GO_ON;  // the operator's key
    return ask_of_waiting_lines(analyze_on ? answer_while_analysing : nullptr, line_request);
}

}  // namespace vintrel::loop
