// The xboard protocol's words: game set-up, levels, analysis, take-back, the protocol's own.
#include "frontend/protocol/loop_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/startup/config.h"
#include "frontend/console/menu.h"
#include "frontend/protocol/numbers.h"
#include "frontend/protocol/takeback.h"
#include "frontend/records/output.h"
#include "frontend/records/protocol_lines.h"
#include "frontend/uci/uci_session.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/game_state.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel::loop {

namespace {

constexpr int SETBOARD_FIELDS = 10;     // fields of a "setboard" line that are joined
constexpr int SETBOARD_FIELD_MAX = 29;  // each field after the placement holds this much

int run_test_before_analysis = 0, qtrace_before_analysis = 0;
int level_base_seconds = 0;  // "level": base of the clock in seconds
double level_increment = 0;  // "level": increment in seconds (may be fractional)

// A number out of range leaves the setting as it was; the console is told in one line.
Next refuse_number(const char* command) {
    if (!xboard) printf("\nNumber out of range for %s; the setting stays as it was\n", command);
    return Next::read;
}

Next refuse_malformed(const char* command) {
    if (!xboard) printf("\nNot a number for %s; the setting stays as it was\n", command);
    return Next::read;
}

// "undo" takes back one ply, "remove" two; the engine then waits for a move or "go".
Next take_back_plies(int plies) {
    if (!take_back(plies)) return Next::read;  // nothing to take back: nothing to say
    engine_moved_last = engine_moved_before();
    resigncounter = 0;
    root_list_stale = true;
    return Next::top;
}

}  // namespace

Next xb_go(const char*) {
    status = 0;
    return Next::engine_turn;
}

Next xb_exit(const char*) {
    if (!analyze_on) exit(0);
    analyze_on = 0;  // the board stays as analysis left it, in force mode
    discztrace = 0;  // the analysis trace ends with the analysis, not with later games
    run_test = run_test_before_analysis;
    qtrace = qtrace_before_analysis;
    return Next::read;
}

Next xb_quit(const char*) { exit(0); }

Next xb_new(const char*) {
    // While analysing: the start position is analysed next, still in force mode.
    const int analysing = analyze_on;
    analyze_on = 0;  // new_game keeps the board while analysing
    status = analysing ? 1 : 0;
    select_variant_for_new_game();
    new_game();
    analyze_on = analysing;
    forget_game_moves();
    intern = BLACK;
    engine_moves = 0;
    resigncounter = 0;
    if (icc) puts("tellics say Thanks for playing me!");
    return Next::top;
}

Next xb_setboard(const char* rest) {
    // The fields after the word, joined with single blanks.
    char text[TEXT_BUFFER] = {};
    char side[SETBOARD_FIELD_MAX + 1] = {};
    size_t len = 0;
    const char* c = rest;
    for (int field = 0; field < SETBOARD_FIELDS; ++field) {
        while (*c == ' ' || *c == '\t') ++c;
        if (*c == '\0' || *c == '\n' || *c == '\r') break;
        const size_t cap = field == 0 ? static_cast<size_t>(TEXT_COPY_MAX) : SETBOARD_FIELD_MAX;
        size_t n = 0;
        if (field > 0 && len < static_cast<size_t>(TEXT_COPY_MAX)) text[len++] = ' ';
        while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            if (n < cap && len < static_cast<size_t>(TEXT_COPY_MAX)) {
                text[len++] = *c;
                if (field == 1) side[n] = *c;
                ++n;
            }
            ++c;
        }
    }
    text[len] = '\0';
    strlcpy(xxx, text);
    // xboard reads a line that starts with "setboard" as a position the engine sets up, and
    // aborts the game on this one.
    if (!xboard) printf("setboard that Vintrel detected is: %s \n", xxx);
    printf("buf2 is: %s \n", side);
    if (!set_fen(text)) {
        // The position on the board stays as it was.
        if (xboard)
            puts("\ntellusererror Illegal position");
        else
            puts("The position was not set up; the one on the board stays.");
        return Next::top;
    }
    use_setboard = 1;
    new_game();
    use_setboard = 0;
    forget_game_moves();
    intern = BLACK;
    if (side[0] == 'b') {
        intern = WHITE;
        puts("buf2[0]=='b'");
    }
    engine_moves = 0;
    resigncounter = 0;
    return Next::top;
}

Next xb_protover(const char*) {
    protocol_line("feature colors=0 myname=\"Vintrel %s by the Vintrel team\"", VERSION_TEXT);
    protocol_line("feature time=1 pause=0 name=1 reuse=0 draw=1 analyze=1 setboard=1");
    protocol_line("feature sigint=0 sigterm=0 ics=1");
    protocol_line("feature variants=\"normal,knightmate,fairy,shatranj,fischerandom,nocastle,wildcastle\"");
    protocol_line("feature ping=1");
    // The table's size ("memory N") and the settings dialog; "# " lines are comments.
    protocol_line("feature memory=1 debug=1");
    protocol_line("feature option=\"Hash -spin %ld %ld %ld\"", TABLE_MB_BUILTIN, TABLE_MB_MIN,
                  TABLE_MB_MAX);
    protocol_line("feature option=\"Clear Hash -button\"");
    protocol_line("feature done=1");
    return Next::read;
}

// "memory N": the megabytes the table may take.
Next xb_memory(const char* rest) {
    long mb = 0;
    if (read_whole_number(rest, TABLE_MB_MAX, mb) != NumberRead::ok || mb < TABLE_MB_MIN)
        return refuse_number("memory");
    if (!set_table_megabytes(mb)) printf("\nNo memory for a table of %ld MB; it stays as it was\n", mb);
    return Next::read;
}

// "option NAME=VALUE" or "option NAME" (a button), as the features announce them.
Next xb_option(const char* rest) {
    if (strncmp(rest, "Hash=", 5) == 0) return xb_memory(rest + 5);
    if (strncmp(rest, "Clear Hash", 10) == 0) init_hash();
    return Next::read;
}

Next xb_hard(const char*) {
    ponder_on = true;
    return Next::read;
}

Next xb_easy(const char*) {
    ponder_on = false;
    return Next::read;
}

Next xb_result(const char*) { return Next::read; }

Next xb_variant(const char* rest) { return variant_command(rest) ? Next::top : Next::read; }

Next xb_force(const char*) {
    status = 1;
    return Next::read;
}

Next xb_ignore(const char*) { return Next::read; }

Next xb_sd(const char* rest) {
    long depth = 0;
    const NumberRead d = read_whole_number(rest, DEPTH_LIMIT, depth);
    if (d == NumberRead::malformed) return refuse_malformed("sd");
    if (d != NumberRead::ok) return refuse_number("sd");
    const int n = static_cast<int>(depth);
    clear_level();
    max_depth = n;
    max_time = 1000000;
    mateinx = (n - 2) / 2;
    if (n >= 1) last_iteration = static_cast<signed char>(n < DEPTH_CAP ? n : DEPTH_CAP);
    return Next::read;
}

Next xb_st(const char* rest) {
    double seconds = 0;
    const NumberRead r = read_seconds(rest, SECONDS_LIMIT, seconds);
    if (r == NumberRead::none) return Next::read;
    if (r == NumberRead::malformed) return refuse_malformed("st");
    if (r == NumberRead::out_of_range) return refuse_number("st");
    clear_level();
    seconds_per_move = seconds;
    secprmove = seconds;
    happens[9] = '9';
    return Next::read;
}

Next xb_time(const char* rest) {
    long t = 0;
    const NumberRead r = read_whole_number(rest, CLOCK_LIMIT, t);
    if (r == NumberRead::malformed) return refuse_malformed("time");
    if (r == NumberRead::out_of_range) return refuse_number("time");
    max_time = static_cast<int>(t);
    happens[8] = '8';
    return Next::read;
}

Next xb_level(const char* rest) {
    // A field that does not parse leaves its value as it was.
    char f1[64] = {}, f2[64] = {}, f3[64] = {};
    const int fields = sscanf(rest, "%63s %63s %63s", f1, f2, f3);
    long moves = 0;
    int base = 0;
    double increment = 0;
    const NumberRead m =
        fields >= 1 ? read_whole_number(f1, LEVEL_MOVES_LIMIT, moves) : NumberRead::none;
    const NumberRead b = fields >= 2 ? read_clock_base(f2, base) : NumberRead::none;
    const NumberRead i =
        fields >= 3 ? read_seconds(f3, SECONDS_LIMIT, increment) : NumberRead::none;
    if (m == NumberRead::malformed || b == NumberRead::malformed || i == NumberRead::malformed)
        return refuse_malformed("level");
    if (m == NumberRead::out_of_range || b == NumberRead::out_of_range ||
        i == NumberRead::out_of_range)
        return refuse_number("level");
    if (m == NumberRead::ok) max_moves = static_cast<int>(moves);
    if (b == NumberRead::ok) {
        level_base_seconds = base;
        max_time = base * 100;
    }
    if (i == NumberRead::ok) {
        level_increment = increment;
        inc_time = static_cast<int>(increment);
    }
    clear_level();
    // A part minute counts as a whole one, so that a base under a minute is still a clock.
    const int minutes = (level_base_seconds + 59) / 60;
    if (max_moves > 0) {
        moves_inxmin = max_moves;
        min_forxmoves = level_base_seconds / 60;
    } else if (level_increment > 0) {
        Fischersecmove = level_increment;
        Fischerstartmin = minutes;
    } else {
        gameinxmin = minutes;
        gameinxsec = level_base_seconds;
    }
    happens[7] = '7';
    return Next::read;
}

Next xb_help(const char*) {
    if (helpmenu()) {
        // The board holds a position the menu set up (with the side to move as the engine's
        // side): the loop waits for its side to move, and nothing before it is taken back.
        forget_game_moves();
        intern = static_cast<signed char>(-wh_bl);
        engine_moves = 0;
        resigncounter = 0;
        engine_moved_last = false;
    }
    return Next::top;  // the legal moves of the board, then the prompt
}

Next xb_analyze(const char*) {
    // The loop analyses the position on the board (and each one that moves, "undo",
    // "new" or "setboard" bring) until "exit".
    if (!analyze_on) {
        run_test_before_analysis = run_test;
        qtrace_before_analysis = qtrace;
    }
    max_time = 1000000;
    max_depth = 32;
    secprmove = 0;
    analyze_on = 1;
    status = 1;
    qtrace = -30000;
    last_iteration = DEPTH_CAP;
    check_search = 0;
    run_test = 1;
    init_hash();
    mpc = 0;
    score_previous_move = 0;
    exitsolfound = 0;
    info_out = 0;
    filztrace = 1;
    printpreval = 1;
    printhash = 0;
    discztrace = 22;
    if (fp) fclose(fp);
    fp = fopen("vintrel.trc", "w");
    if (!fp) printf("Bad OPEN of file vintrel.trc\n");
    analysis_waits = false;
    return Next::top;
}

// One analysis search of the position on the board; it ends when a line arrives.
void analyse_position() {
    // A level left from the game ("st" sent before a timed move) would time the analysis:
    // it runs without one, and the level is back for the next game move.
    Level level;
    save_level(level);
    clear_level_clock();
    intern = wh_bl;  // the search takes the side to move
    computer_and_display();
    intern = static_cast<signed char>(-wh_bl);  // waiting: the colour not to move
    restore_level(level);
    root_list_stale = true;  // a stopped search leaves untried moves in the root list
    analysis_waits = keyboard_stop == 0;
}

void answer_ping(const char* rest) { protocol_line("pong %d", atoi(rest)); }

void answer_stat01(const char*) {
    // time nodes depth moves-left moves-total current-move
    const int total = mobilitet[0];
    const int at = move_pointer[0] < total ? move_pointer[0] : total - 1;
    char name[8] = "";
    if (at >= 0) coordinate_move_text(move_fr[0][at], move_to[0][at], name);
    printf("\nstat01: %.0f %.0f %d %d %d %s\n", timeusedthismove, tv_nodes, iteration,
           total - at - 1 > 0 ? total - at - 1 : 0, total, name);
}

Next xb_undo(const char*) { return take_back_plies(1); }

Next xb_remove(const char*) { return take_back_plies(2); }

Next xb_post(const char*) {
    show_pv = 1;
    return Next::read;
}

Next xb_nopost(const char*) {
    show_pv = 0;
    return Next::read;
}

Next xb_ics(const char* rest) {
    icc = rest[0] == '-' ? 0 : 1;
    return Next::read;
}

// "uci" as the first command: the session goes on under UCI until its end.
Next xb_uci(const char*) {
    if (protocol != Protocol::console) return Next::read;  // one protocol per session
    uci_session();
    exit(0);
}

Next xb_xboard(const char*) {
    enter_protocol(Protocol::cecp);
    protocol_line("feature done=0");
    return Next::read;
}

}  // namespace vintrel::loop
