// The UCI session: handshake and options, the client's positions played on the game board,
// "go" under the budget rules of the xboard levels, thinking on the opponent's time, and one
// "bestmove" for every "go".
#include "frontend/uci/uci_session.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/input/input.h"
#include "frontend/notation/notation.h"
#include "frontend/protocol/loop_state.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/output.h"
#include "frontend/records/protocol_lines.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/bench.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

namespace {

constexpr int LINE_BYTES = INPUT_QUEUE_BYTES;  // a "position" line of a long game is long
constexpr int KEPT_PLIES = TAKEBACK_PLIES;     // the client's moves remembered between lines
constexpr int MOVE_TEXT = 8;
constexpr long OVERHEAD_DEFAULT_MS = 10, OVERHEAD_MAX_MS = 5000;
constexpr long SPIN_LIMIT = 1000000000L;       // what a "go" number may be (ms, nodes, plies)

// --- options -----------------------------------------------------------------------------------

// The variants under the names the clients use where they have one (cutechess-cli reads the
// combo's values as its own variant names, python-chess sets "chess"); the others under
// Vintrel's own. Vintrel's chancellor is not cutechess-cli's (a 9x9 board), so it is listed
// under a name no client takes for its own.
struct VariantName {
    const char* name;
    int index;
    bool listed;  // offered in the combo; the others are accepted when set
};
const VariantName VARIANT_NAMES[] = {
    {"chess", STANDARD_CHESS, true},      {"fischerandom", V_FISCHERANDOM, true},
    {"knightmate", V_KNIGHTMATE, true},   {"shatranj", V_SHATRANJ, true},
    {"nocastle", V_NOCASTLE, true},       {"wildcastle", V_WILDCASTLE, true},
    {"nightrider", V_NIGHTRIDER, true},   {"vintrel-chancellor", V_CHANCELLOR, true},
    {"archbishop", V_ARCHBISHOP, true},   {"knightwazir", V_KNIGHTWAZIR, true},
    {"knightferz", V_KNIGHTFERZ, true},   {"knightvintrel", V_KNIGHTVINTREL, true},
    {"knightalfil", V_KNIGHTALFIL, true}, {"extinct", V_EXTINCT, true},
    {"gridchess", V_GRIDCHESS, true},     {"rooksquare", V_ROOKSQUARE, true},
    {"standard", STANDARD_CHESS, false},  {"normal", STANDARD_CHESS, false},
    {"chess960", V_FISCHERANDOM, false},  {"chancellor", V_CHANCELLOR, false},
};

bool ponder_option = false;         // "Ponder": the client may send "go ponder"
bool chess960 = false;              // "UCI_Chess960"
int variant_choice = STANDARD_CHESS;  // "UCI_Variant"
int variant_installed = STANDARD_CHESS;
long overhead_ms = OVERHEAD_DEFAULT_MS;  // "Move Overhead"

// Chess960 is chess with fischerandom's castling, written as the king taking its own rook.
int variant_wanted() {
    return variant_choice == STANDARD_CHESS && chess960 ? V_FISCHERANDOM : variant_choice;
}

bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

void print_identity() {
    protocol_line("id name Vintrel %s", VERSION_TEXT);
    protocol_line("id author the Vintrel team");
    protocol_line("option name Hash type spin default %ld min %ld max %ld", TABLE_MB_BUILTIN,
                  TABLE_MB_MIN, TABLE_MB_MAX);
    protocol_line("option name Clear Hash type button");
    protocol_line("option name Ponder type check default false");
    protocol_line("option name Move Overhead type spin default %ld min 0 max %ld",
                  OVERHEAD_DEFAULT_MS, OVERHEAD_MAX_MS);
    protocol_line("option name UCI_Chess960 type check default false");
    char combo[1024] = "option name UCI_Variant type combo default chess";
    for (const VariantName& v : VARIANT_NAMES) {
        if (!v.listed) continue;
        strncat(combo, " var ", sizeof combo - strlen(combo) - 1);
        strncat(combo, v.name, sizeof combo - strlen(combo) - 1);
    }
    protocol_line("%s", combo);
    protocol_line("uciok");
}

// A whole number of a "go" or "setoption" field; false when it is none.
bool read_number(const char* text, long& value) {
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text || (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n'))
        return false;
    value = v < -SPIN_LIMIT ? -SPIN_LIMIT : (v > SPIN_LIMIT ? SPIN_LIMIT : v);
    return true;
}

void cut_trailing_blanks(char* text) {
    size_t n = strlen(text);
    while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
}

// "setoption name NAME [value VALUE]": NAME is everything between the two words.
void set_option(char* rest) {
    char* name = strstr(rest, "name");
    if (!name) return;
    name += 4;
    while (*name == ' ' || *name == '\t') ++name;
    char* value = nullptr;
    for (char* c = name; *c; ++c) {
        if ((c == name || c[-1] == ' ' || c[-1] == '\t') && strncmp(c, "value", 5) == 0 &&
            (c[5] == '\0' || c[5] == ' ' || c[5] == '\t')) {
            value = c + 5;
            while (*value == ' ' || *value == '\t') ++value;
            char* e = c;
            while (e > name && (e[-1] == ' ' || e[-1] == '\t')) --e;
            *e = '\0';
            break;
        }
    }
    cut_trailing_blanks(name);
    if (value) cut_trailing_blanks(value);
    const char* v = value ? value : "";
    if (same_name(name, "Hash")) {
        long mb = 0;
        if (!read_number(v, mb) || mb < TABLE_MB_MIN || mb > TABLE_MB_MAX) {
            protocol_line("info string Hash must be %ld to %ld MB; it stays at %ld", TABLE_MB_MIN,
                          TABLE_MB_MAX, table_megabytes());
        } else if (!set_table_megabytes(mb)) {
            protocol_line("info string no memory for a table of %ld MB; it stays at %ld", mb,
                          table_megabytes());
        }
    } else if (same_name(name, "Clear Hash")) {
        init_hash();
    } else if (same_name(name, "Ponder")) {
        ponder_option = same_name(v, "true");
    } else if (same_name(name, "Move Overhead")) {
        long ms = 0;
        if (read_number(v, ms) && ms >= 0 && ms <= OVERHEAD_MAX_MS) overhead_ms = ms;
    } else if (same_name(name, "UCI_Chess960")) {
        chess960 = same_name(v, "true");
    } else if (same_name(name, "UCI_Variant")) {
        for (const VariantName& vn : VARIANT_NAMES)
            if (same_name(v, vn.name)) {
                variant_choice = vn.index;
                return;
            }
        protocol_line("info string unknown variant %s", v);
    }
}

// --- the position --------------------------------------------------------------------------------

// What the board holds: the client's start and moves, so that the next "position" of the
// same game plays only the moves that are new (and the table keeps what it knows).
char kept_start[LINE_BYTES];
char kept_moves[KEPT_PLIES][MOVE_TEXT];
int kept_count = 0;
bool kept_valid = false;
long clock_base_ms = 0;  // the largest clock seen in this game: the base of a game-in-x level

// Splits text into blank-separated words (the text is cut); returns their number.
int split_words(char* text, char** words, int most) {
    int n = 0;
    char* c = text;
    while (n < most) {
        while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n') *c++ = '\0';
        if (!*c) break;
        words[n++] = c;
        while (*c && *c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') ++c;
    }
    return n;
}

void install_wanted_variant() {
    const int wanted = variant_wanted();
    if (wanted == variant_installed) return;
    apply_variant(wanted);
    variant_installed = wanted;
    kept_valid = false;
}

// The start of the client's game on the board: the variant's start array or a FEN.
bool set_up_start(const char* start) {
    bool ok = false;
    if (strcmp(start, "startpos") == 0) {
        strlcpy(xxx, variant_start_array());
        ok = make_array_ply_zero();
    } else {
        ok = set_fen(start);
    }
    forget_game_moves();
    intern = static_cast<signed char>(-wh_bl);  // waiting: the colour not to move
    loop::root_list_stale = true;
    return ok;
}

void set_position(char* rest) {
    install_wanted_variant();
    static char* words[KEPT_PLIES * 2 + 16];
    const int n = split_words(rest, words, sizeof words / sizeof *words);
    if (n == 0) return;
    char start[LINE_BYTES] = "";
    int at = 0;
    if (strcmp(words[0], "startpos") == 0) {
        strlcpy(start, "startpos");
        at = 1;
    } else if (strcmp(words[0], "fen") == 0) {
        size_t used = 0;
        for (at = 1; at < n && strcmp(words[at], "moves") != 0; ++at)
            used += static_cast<size_t>(
                snprintf(start + used, sizeof start - used, used ? " %s" : "%s", words[at]));
    } else {
        return;  // neither: the line is ignored
    }
    if (at < n && strcmp(words[at], "moves") == 0) ++at;
    const int new_count = n - at;
    char** new_moves = words + at;

    // The moves in common with the board's game; the rest of the board's is taken back.
    int common = 0;
    if (kept_valid && strcmp(start, kept_start) == 0) {
        while (common < kept_count && common < new_count &&
               strcmp(kept_moves[common], new_moves[common]) == 0)
            ++common;
        const int back = kept_count - common;
        if (back > 0 && !take_back(back)) common = -1;
        if (back > 0 && common >= 0) {
            loop::root_list_stale = true;
            intern = static_cast<signed char>(-wh_bl);
        }
    } else {
        common = -1;
    }
    if (common < 0) {
        common = 0;
        kept_valid = set_up_start(start);
        if (!kept_valid) {
            protocol_line("info string the position was not set up");
            return;
        }
        snprintf(kept_start, sizeof kept_start, "%s", start);
    }
    kept_count = common;
    for (int i = common; i < new_count; ++i) {
        int index = -1;
        char played[8];
        if (loop::find_typed_move(new_moves[i], index, played) != loop::MoveWord::legal) {
            protocol_line("info string illegal move %s; the position ends before it", new_moves[i]);
            kept_valid = false;  // the next "position" sets the board up afresh
            return;
        }
        loop::play_root_move(index, played);
        if (kept_count < KEPT_PLIES) {
            snprintf(kept_moves[kept_count], MOVE_TEXT, "%s", new_moves[i]);
            ++kept_count;
        } else {
            kept_valid = false;  // longer than the memory: set up afresh next time
        }
    }
}

void new_uci_game() {
    install_wanted_variant();
    new_game();
    forget_game_moves();
    intern = static_cast<signed char>(-wh_bl);
    loop::root_list_stale = true;
    kept_valid = false;
    clock_base_ms = 0;
}

// --- go ------------------------------------------------------------------------------------------

struct GoRequest {
    long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
    long depth = 0, nodes = 0, mate = 0, movetime = 0, perft = 0;
    bool infinite = false, ponder = false;
    int searchmoves = 0;
    char* searchmove[MAX_MOVES];
};

const char* const GO_WORDS[] = {"wtime", "btime", "winc",  "binc",     "movestogo",
                                "depth", "nodes", "mate",  "movetime", "infinite",
                                "ponder", "searchmoves", "perft"};

bool is_go_word(const char* w) {
    for (const char* g : GO_WORDS)
        if (strcmp(w, g) == 0) return true;
    return false;
}

void read_go(char* rest, GoRequest& go) {
    static char* words[MAX_MOVES + 64];
    const int n = split_words(rest, words, sizeof words / sizeof *words);
    for (int i = 0; i < n; ++i) {
        const char* w = words[i];
        long v = 0;
        const bool number = i + 1 < n && read_number(words[i + 1], v);
        if (strcmp(w, "infinite") == 0) {
            go.infinite = true;
        } else if (strcmp(w, "ponder") == 0) {
            go.ponder = true;
        } else if (strcmp(w, "searchmoves") == 0) {
            while (i + 1 < n && !is_go_word(words[i + 1]) && go.searchmoves < MAX_MOVES)
                go.searchmove[go.searchmoves++] = words[++i];
        } else if (number) {
            long* field = strcmp(w, "wtime") == 0       ? &go.wtime
                          : strcmp(w, "btime") == 0     ? &go.btime
                          : strcmp(w, "winc") == 0      ? &go.winc
                          : strcmp(w, "binc") == 0      ? &go.binc
                          : strcmp(w, "movestogo") == 0 ? &go.movestogo
                          : strcmp(w, "depth") == 0     ? &go.depth
                          : strcmp(w, "nodes") == 0     ? &go.nodes
                          : strcmp(w, "mate") == 0      ? &go.mate
                          : strcmp(w, "movetime") == 0  ? &go.movetime
                          : strcmp(w, "perft") == 0     ? &go.perft
                                                        : nullptr;
            if (field) {
                *field = v;
                ++i;
            }
        }
        // Anything else is ignored, as the protocol asks.
    }
}

// No level and no limit of a "go": every "go" brings its own.
void clear_go_limits() {
    clear_level();
    search_depth_limit = 0;
    search_node_limit = 0;
    mate_limit_moves = 0;
    moves_to_go = 0;
    root_filter_count = 0;
}

// The xboard levels fed from the client's clock: a time per move, moves in a period, an
// increment, or the whole game; the Move Overhead is taken off every clock reading. Returns
// whether a clock is in force.
bool set_levels(const GoRequest& go) {
    clear_go_limits();
    last_iteration = DEPTH_CAP;
    if (go.movetime > 0) {
        long ms = go.movetime - overhead_ms;
        if (ms < 10) ms = 10;
        seconds_per_move = ms / 1000.0;
        secprmove = seconds_per_move;
        return true;
    }
    const bool white = wh_bl == WHITE;
    const long mine = white ? go.wtime : go.btime;
    const long increment = white ? go.winc : go.binc;
    if (mine < 0) return false;
    if (mine > clock_base_ms) clock_base_ms = mine;
    long ms = mine - overhead_ms;
    if (ms < 10) ms = 10;
    max_time = static_cast<int>(ms / 10);
    const int base_seconds = static_cast<int>(clock_base_ms / 1000) > 0
                                 ? static_cast<int>(clock_base_ms / 1000)
                                 : 1;
    const int minutes = (base_seconds + 59) / 60;
    if (go.movestogo > 0) {
        moves_inxmin = static_cast<int>(go.movestogo);
        moves_to_go = static_cast<int>(go.movestogo);
        min_forxmoves = base_seconds / 60;
    } else if (increment > 0) {
        Fischersecmove = increment / 1000.0;
        Fischerstartmin = minutes;
    } else {
        gameinxmin = minutes;
        gameinxsec = base_seconds;
    }
    return true;
}

void set_root_filter(const GoRequest& go) {
    root_filter_count = 0;
    for (int i = 0; i < go.searchmoves; ++i) {
        int index = -1;
        char played[8];
        if (loop::find_typed_move(go.searchmove[i], index, played) != loop::MoveWord::legal)
            continue;
        root_filter_fr[root_filter_count] = move_fr[0][index];
        root_filter_to[root_filter_count] = move_to[0][index];
        ++root_filter_count;
    }
}

// "bench" and "go perft": what the user asked for goes out whole, as the console prints it,
// not cut down to the protocol's lines.
template <typename Command>
void as_the_console_prints(Command command) {
    pass_unmarked(true);
    command();
    pass_unmarked(false);
}

char pending_line[LINE_BYTES];  // a command that came instead of "stop" while a search waited
bool line_pending = false;

// The first command word of a line (an unknown word before it is skipped, as the protocol
// asks); its rest in rest. "" when the line holds none.
const char* const COMMANDS[] = {"uci",        "debug",    "isready", "setoption", "register",
                                "ucinewgame", "position", "go",      "stop",      "ponderhit",
                                "quit",       "bench"};

const char* command_of(char* line, char*& rest) {
    char* c = line;
    for (;;) {
        while (*c == ' ' || *c == '\t') ++c;
        if (!*c || *c == '\n' || *c == '\r') return "";
        char* end = c;
        while (*end && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') ++end;
        const size_t length = static_cast<size_t>(end - c);
        for (const char* word : COMMANDS)
            if (strlen(word) == length && strncmp(c, word, length) == 0) {
                rest = end;
                while (*rest == ' ' || *rest == '\t') ++rest;
                return word;
            }
        c = end;
    }
}

// Lines that come while the engine thinks: "isready" is answered at once, "ponderhit" turns
// the ponder search into the timed one (hit_waiting), words of no command are dropped; the
// other commands end the search and are read afterwards.
bool hit_waiting = false;

bool answer_while_thinking(const char* first, const char* rest) {
    char line[LINE_BYTES];
    snprintf(line, sizeof line, "%s %s", first, rest);
    char* after = nullptr;
    const char* word = command_of(line, after);
    if (strcmp(word, "isready") == 0) {
        protocol_line("readyok");
        return true;
    }
    if (strcmp(word, "ponderhit") == 0) {
        if (pondering) hit_waiting = true;
        return true;
    }
    return *word == '\0' || strcmp(word, "debug") == 0 || strcmp(word, "register") == 0;
}

int asks_while_thinking(const char* first) {
    for (const char* word : COMMANDS)
        if (strcmp(first, word) == 0) return INPUT_MOVE_NOW;
    return INPUT_GO_ON;  // behind a command that stops the search anyway
}

int uci_input_request() {
    hit_waiting = false;
    const int asked = ask_of_waiting_lines(answer_while_thinking, asks_while_thinking);
    return hit_waiting ? INPUT_PONDER_HIT : asked;
}

// A ponder or infinite search that ended by itself: the answer waits for "ponderhit" or
// "stop" (a client may still send "isready"). Returns false at the end of input.
bool wait_for_the_word() {
    static char line[LINE_BYTES];
    for (;;) {
        if (!read_command_line(line, sizeof line)) return false;
        char* rest = nullptr;
        const char* word = command_of(line, rest);
        if (strcmp(word, "isready") == 0) {
            protocol_line("readyok");
        } else if (strcmp(word, "ponderhit") == 0) {
            pondering = 0;
            return true;
        } else if (strcmp(word, "stop") == 0) {
            return true;
        } else if (strcmp(word, "quit") == 0) {
            exit(0);
        } else if (strcmp(word, "bench") == 0) {
            as_the_console_prints(bench_command);
        } else if (*word && strcmp(word, "debug") != 0 && strcmp(word, "register") != 0) {
            snprintf(pending_line, sizeof pending_line, "%s", line);  // read after the answer
            line_pending = true;
            return true;
        }
    }
}

void print_bestmove() {
    if (move_fr[0][0] == END_OF_LIST) {
        protocol_line("bestmove 0000");
        return;
    }
    const int best_fr = best_move_fr[0], best_to = best_move_to[0];
    const bool line_holds_move =
        pv_length[0] >= 2 && pv_fr[0][0] == best_fr && pv_to[0][0] == best_to;
    const int reply_fr = pv_fr[0][1], reply_to = pv_to[0][1];
    char best[8], reply[8];
    coordinate_move_text(best_fr, best_to, best);
    coordinate_move_text(reply_fr, reply_to, reply);
    // The line's second move is offered for pondering only when it is legal where it would
    // be played (the line of a search stopped short can hold a move of another line).
    const signed char line_fr[2] = {static_cast<signed char>(best_fr), static_cast<signed char>(reply_fr)};
    const signed char line_to[2] = {static_cast<signed char>(best_to), static_cast<signed char>(reply_to)};
    const bool reply_legal = line_holds_move && legal_line(line_fr, line_to, 2);
    loop::root_list_stale = true;  // the list is perft's now
    if (reply_legal)
        protocol_line("bestmove %s ponder %s", best, reply);
    else
        protocol_line("bestmove %s", best);
}

bool go(char* rest) {
    GoRequest request;
    read_go(rest, request);
    if (request.perft > 0) {
        char depth[24];
        snprintf(depth, sizeof depth, "%ld", request.perft);
        as_the_console_prints([&depth] { perft_command(depth); });
        return true;
    }
    const bool clock = set_levels(request);  // clears every limit of the last "go" first
    set_root_filter(request);
    if (request.depth > 0)
        search_depth_limit = static_cast<int>(request.depth < DEPTH_CAP ? request.depth : DEPTH_CAP);
    if (request.nodes > 0) search_node_limit = static_cast<double>(request.nodes);
    if (request.mate > 0) {
        mate_limit_moves = static_cast<int>(request.mate);
        if (!clock && request.depth <= 0) {
            const long plies = 2 * request.mate + 2;
            search_depth_limit = static_cast<int>(plies < DEPTH_CAP ? plies : DEPTH_CAP);
        }
    }
    // Without a limit the search runs until "stop".
    const bool until_stop = request.infinite || (!clock && request.depth <= 0 &&
                                                 request.nodes <= 0 && request.mate <= 0);
    if (request.infinite) clear_level();  // no clock, whatever else came (the moves named stay)
    pondering = request.ponder ? 1 : 0;

    intern = wh_bl;  // the search plays the side to move
    bool input_open = true;
    if (loop::no_legal_move()) {
        move_fr[0][0] = END_OF_LIST;
        if (pondering || until_stop) input_open = wait_for_the_word();
    } else {
        computer_and_display();
        if (keyboard_stop == 0 && (pondering || until_stop)) input_open = wait_for_the_word();
    }
    intern = static_cast<signed char>(-wh_bl);
    pondering = 0;
    loop::root_list_stale = true;  // the search's list, not the legal moves of the position
    print_bestmove();
    clear_go_limits();
    return input_open;
}

}  // namespace

void uci_session() {
    enter_protocol(Protocol::uci);
    input_stop_request = uci_input_request;
    status = 1;  // the engine never moves by itself: it answers "go"
    print_identity();
    static char line[LINE_BYTES];
    for (;;) {
        if (line_pending) {
            memcpy(line, pending_line, sizeof line);
            line_pending = false;
        } else if (!read_command_line(line, sizeof line)) {
            return;
        }
        char* rest = nullptr;
        const char* word = command_of(line, rest);
        if (strcmp(word, "uci") == 0) {
            print_identity();
        } else if (strcmp(word, "isready") == 0) {
            protocol_line("readyok");
        } else if (strcmp(word, "setoption") == 0) {
            set_option(rest);
        } else if (strcmp(word, "ucinewgame") == 0) {
            new_uci_game();
        } else if (strcmp(word, "position") == 0) {
            set_position(rest);
        } else if (strcmp(word, "go") == 0) {
            if (!go(rest)) return;
        } else if (strcmp(word, "quit") == 0) {
            exit(0);
        } else if (strcmp(word, "bench") == 0) {
            as_the_console_prints(bench_command);
        }
        // "stop" and "ponderhit" without a search, "debug", "register", unknown words: nothing.
    }
}

}  // namespace vintrel
