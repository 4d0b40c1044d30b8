// The command loop: xboard protocol and console commands, typed moves, the engine's turn,
// self-play and ever-play, game end.
#include "frontend/commands.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/input.h"
#include "frontend/menu.h"
#include "frontend/castling_notation.h"
#include "frontend/config.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/startup.h"
#include "frontend/takeback.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/advance.h"
#include "search/bench.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/game_state.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"


namespace vintrel {

namespace {

constexpr int SETBOARD_FIELDS = 10;     // fields of a "setboard" line that are joined
constexpr int SETBOARD_FIELD_MAX = 29;  // each field after the placement holds this much
constexpr int DRAW_OFFER_PLIES = 200;   // the engine takes a draw only after this many plies
constexpr int EVER_SCORE_CAP = 300;     // an ever-play score of 300 or more wins outright
constexpr double CLOCK_WRAP = 360000;   // a thinking time beyond an hour means the clock wrapped

// What the loop does after a command.
enum class Next { top, read, engine_turn, game_end };

int engine_moves = 0;        // engine moves in this self-play run or game
int saved_info_out = 0;      // info_out on entry, restored when game mode is left
bool root_list_stale = false;  // the root list is the last search's, not the position's
bool analysis_waits = false;   // the analysis of this position ended by itself: wait for a line
int run_test_before_analysis = 0, qtrace_before_analysis = 0;
bool engine_moved_last = false;  // whether the last move on the board was the engine's
int level_base_seconds = 0;  // "level": base of the clock in seconds
double level_increment = 0;  // "level": increment in seconds (may be fractional)

void clear_level() {
    gameinxmin = gameinxsec = 0;
    Fischerstartmin = 0;
    Fischersecmove = 0;
    mateinx = 0;
    secprmove = 0;
    moves_inxmin = min_forxmoves = 0;
    seconds_per_move = 0;
}

// A one-iteration search with printing off fills the root list with the legal moves.
void refresh_root_list() {
    SearchSettings settings;
    save_search_settings(settings);

    dummy_search = 1;
    last_iteration = 1;
    ant_sel_ply = 1;
    sel_delay[0] = -500;
    noprint = 1;
    check_search = gameinxmin = gameinxsec = mate_search = iterativ = info_out = mateinx = 0;
    swhash = moves_inxmin = min_forxmoves = Fischerstartmin = 0;
    secprmove = Fischersecmove = seconds_per_move = 0;
    perft_all_promotions = 1;  // the opponent may under-promote: the list needs every piece
    intern = static_cast<signed char>(-intern);
    computer_and_display();
    intern = static_cast<signed char>(-intern);
    perft_all_promotions = 0;

    restore_search_settings(settings);
    noprint = 0;
    dummy_search = 0;
    root_list_stale = false;
}

void charge_thinking_time() {
    intern = static_cast<signed char>(-intern);  // the side to move has been thinking
    add_movetime(henttid() - startmovetime);
    intern = static_cast<signed char>(-intern);
    startmovetime = henttid();
}

void print_time_line() {
    p99_seconds_used();
    printf("%s", p99);
}

void leave_game_mode() {
    info_out = saved_info_out;
    if (gi) fclose(gi);
    gi = nullptr;
    gameplay = 0;
    root_list_stale = true;  // the next typed move is checked against a fresh list
}

void score_ever_game() {
    int s = best_score[0] < 0 ? -best_score[0] : best_score[0];
    if (s > EVER_SCORE_CAP) s = EVER_SCORE_CAP;
    const double g = (s + (EVER_SCORE_CAP - s) * 0.5) / EVER_SCORE_CAP;
    if (best_score[0] > 0) {
        w_ever += g;
        b_ever += 1 - g;
    } else {
        b_ever += g;
        w_ever += 1 - g;
    }
}

void start_next_ever_game() {
    score_ever_game();
    new_game();
    intern = BLACK;
    engine_moves = 0;
    startmovetime = henttid();
}

// No legal move for the side to move. perft's count is asked because a search of a position
// without a legal move can leave its illegal moves in the root list.
bool no_legal_move() { return perft(1) == 0; }

// The game on the board has ended.
Next game_end() {
    // new_game announces "computer mates" from the root score and intern, which names the side
    // that moved last; when that was the opponent the announcement would claim a false win.
    if (!engine_moved_last) best_score[0] = 0;
    engine_moved_last = false;
    forget_game_moves();
    move_fr[0][0] = END_OF_LIST;
    if (status == 4) {
        start_next_ever_game();
        return Next::engine_turn;
    }
    new_game();
    printf("\n Oh, the game is over...   ");
    intern = BLACK;
    engine_moves = 0;
    resigncounter = 0;
    return Next::top;
}

// The engine plays the side to move; in self-play and ever-play turn after turn.
Next engine_turn() {
    for (;;) {
        if (game_over() || no_legal_move()) {
            printf("\n");
            return Next::game_end;
        }
        intern = static_cast<signed char>(-intern);  // the search plays the side to move
        if (magic == 22) init_hash();
        const long record_offset = save_games == 1 && pgn ? ftell(pgn) : -1;
        computer_and_display();
        add_movetime(henttid() - startmovetime);
        if (search_abandoned) {
            // "force", "new", "undo" and the like came while it thought: no move is played.
            intern = static_cast<signed char>(-intern);
            root_list_stale = true;
            return Next::top;
        }
        if (status != 3) print_time_line();
        if (move_fr[0][0] == END_OF_LIST) return Next::game_end;

        print_console_tag(" mline4");
        ++engine_moves;
        last_ply = 1;
        mainline_out_ply_zero = 0;  // so that mainline leaves the root pointer on the best move
        mainline();
        signed char from = best_move_fr[0], to = best_move_to[0];
        keep_position_before_move(record_offset, true);
        make_move(from, to, 1);
        if (status == 3 && engine_moves % 8 == 0) printf("\n");
        make_real_move();
        note_position_after_move();
        engine_moved_last = true;

        if (status == 0 || status == 1) return Next::top;
        // The search looks for input only from iteration 3; shallower games are stopped here.
        if (poll_input && bioskey() > 0) keyboard_stop = 1;
        const bool stopped = keyboard_stop != 0 && magic <= 999;
        if (engine_moves < evermoves_160 && !stopped) {
            startmovetime = henttid();
            continue;
        }
        refresh_root_list();
        if (game_over() || move_fr[0][0] == END_OF_LIST) return Next::game_end;
        if (status == 3) {
            status = 0;
            print_time_line();
            leave_game_mode();
            return Next::read;
        }
        if (stopped) {
            leave_game_mode();
            return Next::read;
        }
        start_next_ever_game();
    }
}

// --- the commands ------------------------------------------------------------------------------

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
    printf("feature colors=0 myname=\"Vintrel %s by the Vintrel team\"\n", VERSION_TEXT);
    puts("feature time=1 pause=0 name=1 reuse=0 draw=1 analyze=1 setboard=1");
    puts("feature sigint=0 sigterm=0 ics=1");
    puts("feature variants=\"normal,knightmate,fairy,shatranj,fischerandom,nocastle,wildcastle\"");
    puts("feature ping=1");
    puts("feature done=1");
    return Next::read;
}

Next xb_result(const char*) { return Next::read; }

Next xb_variant(const char* rest) { return variant_command(rest) ? Next::top : Next::read; }

Next xb_force(const char*) {
    status = 1;
    return Next::read;
}

Next xb_ignore(const char*) { return Next::read; }

// A number out of range leaves the setting as it was; the console is told in one line.
Next refuse_number(const char* command) {
    if (!xboard) printf("\nNumber out of range for %s; the setting stays as it was\n", command);
    return Next::read;
}

Next xb_sd(const char* rest) {
    long depth = 0;
    if (read_whole_number(rest, DEPTH_LIMIT, depth) != NumberRead::ok) return refuse_number("sd");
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
    helpmenu();
    return Next::top;  // the menu may have set up another position: its moves and the prompt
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
    const double s_seconds_per_move = seconds_per_move, s_Fischersecmove = Fischersecmove;
    const int s_gameinxmin = gameinxmin, s_gameinxsec = gameinxsec,
              s_moves_inxmin = moves_inxmin, s_Fischerstartmin = Fischerstartmin;
    seconds_per_move = Fischersecmove = 0;
    gameinxmin = gameinxsec = moves_inxmin = Fischerstartmin = 0;
    secprmove = 0;
    intern = wh_bl;  // the search takes the side to move
    computer_and_display();
    intern = static_cast<signed char>(-wh_bl);  // waiting: the colour not to move
    seconds_per_move = s_seconds_per_move;
    Fischersecmove = s_Fischersecmove;
    gameinxmin = s_gameinxmin;
    gameinxsec = s_gameinxsec;
    moves_inxmin = s_moves_inxmin;
    Fischerstartmin = s_Fischerstartmin;
    root_list_stale = true;  // a stopped search leaves untried moves in the root list
    analysis_waits = keyboard_stop == 0;
}

// "undo" takes back one ply, "remove" two; the engine then waits for a move or "go".
Next take_back_plies(int plies) {
    if (!take_back(plies)) return Next::read;  // nothing to take back: nothing to say
    engine_moved_last = engine_moved_before();
    resigncounter = 0;
    root_list_stale = true;
    return Next::top;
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

Next xb_xboard(const char*) {
    xboard = 1;
    puts("\nfeature done=0");  // a line of its own: the console prompt stands before it
    return Next::read;
}

Next cmd_savegames(const char*) {
    if (save_games == 0) turn_gamesaving_on();
    return Next::top;
}

Next cmd_info(const char*) {
    gameplay_info = gameplay_info == 1 ? 0 : 1;
    puts(gameplay_info == 1 ? "\nInfo is now ON" : "\nInfo is now OFF");
    return Next::top;
}

// Self-play and ever-play play games of their own: an analysis in progress ends (its position
// would otherwise stand at every new game, each one over at once by repetition).
void leave_analysis() {
    analyze_on = 0;
    discztrace = 0;
}

Next start_everplay() {
    leave_analysis();
    if (gi) fclose(gi);  // no trace is written while the engine plays itself game after game
    gi = nullptr;
    w_ever = b_ever = 0;
    status = 4;
    gameplay_info = 255;
    engine_moves = 0;
    return Next::engine_turn;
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

// --- typed moves -------------------------------------------------------------------------------

bool is_file(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

int promotion_piece(char c) {
    switch (tolower(static_cast<unsigned char>(c))) {
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return QUEEN;
    }
}

// Two squares, optionally a promotion letter: what a move looks like.
bool has_move_shape(const char* w) {
    const size_t n = strlen(w);
    if (n != 4 && n != 5) return false;
    if (!is_file(w[0]) || !is_rank(w[1]) || !is_file(w[2]) || !is_rank(w[3])) return false;
    return n == 4 || strchr("qrbnQRBN", w[4]) != nullptr;
}

// a1 = 21 .. h8 = 98; the file letter may be upper case.
int square_of(char file, char rank) {
    return (tolower(static_cast<unsigned char>(file)) - 'a' + 1) + 10 * (rank - '0' + 1);
}

// The packed code of a promotion of the pawn on from to target, or 0 when there is none.
int promotion_code(int from, int target, int piece) {
    for (int code = FIRST_PROMOTION; code <= LAST_PROMOTION; ++code) {
        int step = 0, kind = 0;
        unpack_promotion(code, step, kind);
        if (kind == piece && step != 0 && target == from + wh_bl * step) return code;
    }
    return 0;
}

// The index of the move in the root list, or -1.
int root_list_index(int from, int to) {
    for (int i = 0; i < MOVE_SLOTS && move_fr[0][i] != END_OF_LIST; ++i)
        if (move_fr[0][i] == from && move_to[0][i] == to) return i;
    return -1;
}

// The opponent's move, checked against the root list of the last refresh.
Next typed_move(const char* word) {
    char castling[CASTLING_WORD];
    if (read_castling_960(word, castling)) word = castling;  // "O-O": the king takes its rook
    if (!has_move_shape(word)) {
        puts("\n");
        return Next::top;
    }
    if (root_list_stale) refresh_root_list();
    const int from = square_of(word[0], word[1]);
    int to = square_of(word[2], word[3]);
    char played[8];
    snprintf(played, sizeof played, "%.4s", word);
    const int man = sq[from];
    if ((man == PAWN || man == -PAWN) && (to < 29 || to > 90)) {
        // A pawn to the last rank; the letter picks the piece, a queen by default.
        const int piece = word[4] ? promotion_piece(word[4]) : QUEEN;
        int code = promotion_code(from, to, piece);
        if (code == 0) code = promotion_code(from, to, QUEEN);  // shatranj: every piece is a ferz
        if (code != 0) to = code;
        snprintf(played, sizeof played, "%.4s%c", word, men_letter[piece]);
    }
    const int index = root_list_index(from, to);
    if (index < 0) {
        printf("\nIllegal move: %s\n", word);  // a line of its own: the search leaves lines open
        return Next::top;
    }
    keep_position_before_move(save_games == 1 && pgn ? ftell(pgn) : -1, false);
    if (gi) {
        fprintf(gi, "\n Opponent move: %s\n", played);
        fflush(gi);
    }
    if (save_games == 1 && pgn) {
        fprintf(pgn, " %s ", played);
        if ((mpc + 1) % 10 == 0) fprintf(pgn, "\n");
        fflush(pgn);
    }
    last_ply = 77;
    // make_move reads the move again at the root pointer (its check bookkeeping does).
    move_pointer[0] = index;
    make_move(move_fr[0][index], move_to[0][index], 1);
    make_real_move();
    note_position_after_move();
    engine_moved_last = false;
    intern = static_cast<signed char>(-intern);
    return status == 1 ? Next::top : Next::engine_turn;
}

// --- the command table -------------------------------------------------------------------------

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
    {"level", xb_level},   {"computer", xb_ignore}, {"help", xb_help},     {"hard", xb_ignore},
    {"easy", xb_ignore},   {"analyze", xb_analyze}, {"post", xb_post},     {"nopost", xb_nopost},
    {"told", nullptr},     {"ics", xb_ics},       {"rating", xb_ignore},   {"?", xb_ignore},
    {"xboard", xb_xboard}, {"undo", xb_undo},     {"remove", xb_remove},   {"variant", xb_variant},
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
        printf("\npong %d\n", atoi(rest));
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

}  // namespace

void make_real_move() {
    variant_choice_played = true;
    rnd_seed = static_cast<int>(wtid * 2 + btid * 3 + henttid() + pctid * 100);
    --ply;
    --ply_1;
    ++mpc;
    p[0] = p[1];
    // The keys are computed afresh; a difference from the incremental ones is a marker.
    wh_bl = static_cast<signed char>(-wh_bl);
    calculate_hashkey();
    wh_bl = static_cast<signed char>(-wh_bl);
    if (uli_id != p[0].key_id || uli_idx != p[0].key_idx) {
        p[0].key_id = uli_id;
        p[0].key_idx = uli_idx;
        happens[2] = '2';
    }
    store_hash_for_3xrepeat();
    w_materiel[0] = w_materiel[1];
    b_materiel[0] = b_materiel[1];
}

void add_movetime(double elapsed) {
    double seconds = elapsed / 100;
    if (elapsed < -1 || elapsed > CLOCK_WRAP) {
        seconds = 30;  // the clock wrapped (midnight): charge a plausible time
        happens[3] = '3';
        if (save_games == 1 && pgn) fprintf(pgn, " {midnight-30!?} ");
    }
    if (intern == WHITE)
        wtid += seconds;
    else
        btid += seconds;
}

void play_a_game() {
    // Game mode: the information level comes back when it is left.
    saved_info_out = info_out;
    gameplay = 1;
    info_out = 0;
    qtrace = 0;
    analyze_on = 0;
    gi = fopen("gameinfo.trc", "w");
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
            case Next::top:
                // The legal moves of the side to move, then the prompt.
                // While analysing a finished game stays on the board for "undo" and the like.
                if (!analyze_on && no_legal_move()) {
                    next = Next::game_end;
                    continue;
                }
                refresh_root_list();
                if (!analyze_on && (game_over() || move_fr[0][0] == END_OF_LIST)) {
                    next = Next::game_end;
                    continue;
                }
                if (analyze_on && !analysis_waits && move_fr[0][0] != END_OF_LIST &&
                    !no_legal_move())
                    analyse_position();
                startmovetime = henttid();
                std::signal(SIGINT, catch_sigint);
                if (!xboard) printf("> ");
                break;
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
