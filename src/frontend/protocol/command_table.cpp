// The command table: the words of the protocol and of the console, and the dispatch of a line.
#include "frontend/protocol/loop_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "frontend/records/protocol_lines.h"
#include "search/game_state.h"
#include "search/search.h"

namespace vintrel::loop {

namespace {

constexpr int DRAW_OFFER_PLIES = 200;   // the engine takes a draw only after this many plies

struct CommandWord {
    const char* word;
    Next (*run)(const char* rest);
};

// Tested in this order, before the thinking time is charged.
constexpr CommandWord XBOARD_WORDS[] = {
    {"go", xb_go},         {"exit", xb_exit},     {"quit", xb_quit},       {"new", xb_new},
    {"setboard", xb_setboard}, {"protover", xb_protover}, {"ping", nullptr}, {"draw", nullptr},
    {"result", xb_result}, {"force", xb_force},   {"white", xb_ignore},    {"black", xb_ignore},
    {"sd", xb_sd},         {"st", xb_st},         {"otim", xb_ignore},     {"time", xb_time},
    {"level", xb_level},   {"computer", xb_ignore}, {"help", xb_help},     {"hard", xb_hard},
    {"easy", xb_easy},     {"analyze", xb_analyze}, {"post", xb_post},     {"nopost", xb_nopost},
    {"told", nullptr},     {"ics", xb_ics},       {"rating", xb_ignore},   {"?", xb_ignore},
    {"xboard", xb_xboard}, {"undo", xb_undo},     {"remove", xb_remove},   {"variant", xb_variant},
    {"memory", xb_memory}, {"option", xb_option}, {"uci", xb_uci},
};

// Tested after the thinking time has been charged; anything else is taken as a move.
constexpr CommandWord CONSOLE_WORDS[] = {
    {"sg", cmd_savegames},     {"savegames", cmd_savegames}, {"info", cmd_info},
    {"e16", cmd_everplay_16},  {"e2", cmd_everplay_2},       {"e60", cmd_everplay_60},
    {"e", cmd_everplay},       {"s", cmd_selfplay},          {"selfplay", cmd_selfplay},
    {"everplay", cmd_everplay}, {"perft", cmd_perft},        {"bench", cmd_bench},
};

// "ping", "draw" declined and "told" answer, then go on as a word that is no command.
// Returns true when the line is done with.
bool answer_and_go_on(const char* word, const char* rest, Next& next) {
    if (strcmp(word, "ping") == 0) {
        protocol_line("pong %d", atoi(rest));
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
    // "told": relay the rest of the line exactly as read to the server.
    printf("tellics kibitz %s\n", rest);
    puts("tellics draw");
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
    for (const CommandWord& cw : XBOARD_WORDS) {
        if (analyze_on && (strcmp(cw.word, "go") == 0 || strcmp(cw.word, "exit") == 0 ||
                           strcmp(cw.word, "new") == 0))
            continue;
        if (strcmp(word, cw.word) != 0) continue;
        if (cw.run) return cw.run(c);
        Next next = Next::top;
        if (answer_and_go_on(word, strcmp(word, "told") == 0 ? raw_rest : c, next)) return next;
        break;
    }
    charge_thinking_time();
    for (const CommandWord& cw : CONSOLE_WORDS)
        if (strcmp(word, cw.word) == 0) return cw.run(c);
    return typed_move(word);
}

}  // namespace vintrel::loop
