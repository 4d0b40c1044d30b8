// The console menu: levels, search and evaluation switches, built-in positions, one move,
// statistics, the test-suite runner and the PGN analyser.
#include "frontend/console/menu.h"


#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "frontend/suites/testrunner.h"
#include "pgn/pgn.h"
#include "position/board.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/game_state.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

namespace {

// helpmenu clears this on entry and returns it on '!', so its caller learns whether the board may
// differ from the one it had before. Once raised it stays up for the rest of the visit.
bool board_set_up = false;  // a choice of this visit set up a position of its own

// A typed position: one word is the engine's own form ("placement/side"), more are a FEN.
bool set_up_typed_position(const char* line) {
    char first[TEXT_BUFFER] = {};
    char rest[2] = {};
    // The second field takes a single character because only its presence matters: it tells a FEN
    // from the one-word form. A blank line yields no field and is refused. The width 351 leaves
    // room for the terminator, so TEXT_BUFFER must be at least 352.
    const int fields = sscanf(line, "%351s %1s", first, rest);
    if (fields <= 0) return false;
    if (fields == 1) {
        // make_array_ply_zero takes no argument; it works from the text in xxx, so the copy has to
        // come first. Using the parsed word instead of the line drops surrounding blanks. set_fen
        // gets the whole line because it needs all the fields.
        strlcpy(xxx, first);
        return make_array_ply_zero();
    }
    return set_fen(line);
}

// End of input at any menu prompt: the process ends (a test run prints its summary first).
[[noreturn]] void end_of_input() {
    // Must run before exit, which does not return; a test run in progress would otherwise end
    // without its summary. helpmenu installs this function as the prompt hook, so the individual
    // menus need no end-of-input check of their own.
    finish_run_at_end_of_input();
    printf("\n");
    exit(0);
}

// A menu's choice: one character, the rest of its line discarded, in upper case. An empty
// line is a line end read as the choice, so the line after it goes as its rest.
char read_choice() {
    const int c = read_answer_key();
    skipgarbage();
    return static_cast<char>(toupper(c));
}

// The comparison is made on the int, before narrowing. Casting first would turn 300 into 44 and
// the cap would no longer notice it.
signed char as_depth(int n) { return static_cast<signed char>(n > DEPTH_CAP ? DEPTH_CAP : n); }

// ask writes through an int pointer, so a one-byte setting needs an int in between; passing its
// address directly would overwrite the bytes next to it. The copy starts from the current value.
// Answers are expected to lie within -128 to 127, the range of the target.
void ask_byte(const char* prompt, signed char* target) {
    int n = *target;
    ask(prompt, &n);
    *target = static_cast<signed char>(n);
}

// --- built-in positions ----------------------------------------------------------------------

struct BuiltIn {
    // Compared with the result of read_choice, which is in upper case, so a letter key must be a
    // capital to be found.
    char key;
    const char* caption;  // nullptr: a hidden key of the main menu
    // Placement and side to move, in some entries followed by the solution move. It is nullptr for
    // 'E' alone, whose text is typed by the user.
    const char* position;
};

// The menu prints the entries in this order. '1' and 'X' are taken by positions_menu before the
// table is searched, so they cannot serve as keys here. L, M and N also occur among the hidden
// positions; that causes no clash because each menu searches its own table.
constexpr BuiltIn POSITIONS[] = {
    {'2', "The matesearch finds g4+!! in a few seconds. (1,0,0)",
     "q7/1p2pppb/7p/1P5k/4PP1b/2P3PP/1N1N3K/6B1/w g3-g4+!"},
    {'3', "Mate in 3 - 1.Nh6++ (4,4,0)",
     "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w Nf7-h6+!"},
    {'4', "1.b7. quiet deep move: 4.Kb6! (4,6,0). Mate in 5 moves.",
     "k1b5/P1P5/PPpP4/2K5/8/8/2p5/8/w  b6-b7+!"},
    {'5', "Mate in 12!! - in one second by the matesearch.",
     "3nn3/2p2p1k/1p1pp1p1/p2B3p/r2B2N1/4P2N/3PKPP1/6q1/w  Nh3-g5+!"},
    {'6', "Mate in 2 moves by 1.Bb1!  (4,4,0)", "Q7/8/8/8/4B3/2K5/b7/k7/w  Be4-b1!"},
    {'7', "Mate in 4 moves by 1.Rb6! (6,2,0)", "1R6/2p5/p1K5/k7/8/1P6/2P5/8/w Rb8-b6!"},
    {'8', "Colditz-test 30: 1.Bxe5! (2,6,0)",
     "Q7/p4rkp/3q4/2p1p1N1/P1P5/8/7B/7K/w Bh2xe5!"},
    {'9', "Club game, rook on the seventh  1.Bh4! (6,4,0) - yet too hard...",
     "1r3kr1/1bR1bp2/p3p3/3pP3/Rn4p1/6B1/1P2BPP1/3N2K1/w Bg3-h4!"},
    {'A', "Mate in 6 by 1.Kc2+ (discovered check...) (2,10,0)",
     "3r2bk/5p1p/4p3/8/1PP5/1PK4r/1Q6/B3b3/w"},
    {'B', "Kf6! (6,4,0) threat to a piece should extend the search",
     "8/6n1/2p4p/R1P1K3/2P5/4P3/P6P/r5k1/w Ke5-f6!"},
    {'C', "Rg7+! - draw by repetition", "8/4bK1k/npp4p/3p4/4p3/5nR1/8/8/w Rg3-g7+!"},
    {'D', "1. Qf1+# (6!,8!,0) - when is the mate in 7 seen?",
     "8/8/p5q1/1p6/1P6/5K2/5Q1p/7k/w Qf2-f1+!"},
    {'E', "Type or copy/paste in a position", nullptr},
    {'F', "Rd6 stalemate", "K2R4/8/k6q/8/8/8/8/8/w Rd8-d6! "},
    {'G', "-,Rd6 stalemate", "k2r4/8/K6Q/8/8/8/8/8/b Rd8-d6! "},
    {'H', "-,Qc6 with mate", "K2R4/8/k6q/8/8/8/8/8/b Qh6-c6! "},
    {'I', "Qc6 with mate", "k2r4/8/K6Q/8/8/8/8/8/w Qh6-c6! "},
    {'J', "Rh8+! mate in 6", "r3rbk1/ppq2pp1/2p3P1/8/2n3P1/2N5/PPP2P2/1KQR3R/w Rh1-h8!"},
    {'K', "Re8+! (2,2,0) check-search/matesearch finds this", "7k/n7/8/8/4Rp2/8/8/7K/w Re4-e8+!"},
    {'L', "Rxf4! (2,2,0) check-search/matesearch test...",
     "7k/n6r/8/8/4Rp2/8/8/6KN/w Re4xf4+!"},
    {'M', "Position: 1.d7 mate in 2", "k7/8/1K1P4/8/8/8/8/8/w d6-d7!"},
    {'N', "Position: 1.d6 mate in 3", "k7/8/1K6/3P4/8/8/8/8/w d5-d6!"},
};

// The main menu's hidden keys: positions without caption or solution.
constexpr BuiltIn HIDDEN_POSITIONS[] = {
    {'Y', nullptr, "K1k4/8/P1r5/4rR2/5B2/4P1b1/7q/5Q2 w"},
    {'Z', nullptr, "r3k2r/1ppq1ppp/p2bpn2/3pP3/P7/2N1P3/1PPBbPPP/R2Q1RK1 w "},
    {'L', nullptr, "r3k2r/1ppq1ppp/p2bpn2/3pP3/P7/2N1P3/1PPBbPPP/R2Q1RK1 w "},
    {'M', nullptr, "8/8/2p5/P1N2ppk/8/4K1PP/6b1/8 b "},
    {'N', nullptr, "1k4rr/1bpnqp2/1pnpp3/p5p1/2PPP3/1NP2P2/PKQ1BBP1/3R3R b "},
    {'O', nullptr, "2r5/pp1qrpk1/2n2np1/1P1p3p/N2P4/P3NP2/3Q2PP/2R1R1K1 b "},
    {'P', nullptr, "bq4k1/5pbp/p2r2p1/2pPp3/P1P1P3/r1BR1BPQ/5P1P/3R2K1 w "},
    {'U', nullptr, "K1k1r3/8/P1r5/4RR2/5B2/4P1b1/7q/5Q2 b"},
    {'V', nullptr, "1k4rr/1bpnqp2/1pnpp3/6p1/p1PPP3/2P2P2/PKQNBBP1/3R3R b "},
    {'X', nullptr, "r3brk1/p6p/2p2p2/2Pp1p2/3QqP2/P2N4/1P4PP/R4RK1 w "},
    {'W', nullptr, "8/8/5pk1/6p1/7p/3K3P/1r4P1/6R1 w"},
};

// Sets the position up, shows it and says so; a refused string leaves the board as it was.
void load_position(const char* position) {
    strlcpy(xxx, position);
    // Raised before the text is parsed, so a refused string counts as a set-up too: by then xxx
    // has already been overwritten.
    board_set_up = true;
    if (!make_array_ply_zero()) return;
    show_board();
    loaded_pos();
}

// Returns the first entry with the key, or nullptr, which the callers treat as an unknown choice
// and simply show their menu again. Should a key occur twice in one table, the later entry could
// not be reached.
const BuiltIn* find_position(const BuiltIn* table, size_t n, char key) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].key == key) return &table[i];
    return nullptr;
}

void type_in_position() {
    printf("\n Type or copy/paste in a position - be careful!");
    printf("\n [example:] the startposition look like this");
    printf("\n  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w\n? ");
    // A FEN or X-FEN, as "setboard" takes it, or the engine's own form in one word.
    char line[TEXT_BUFFER];
    read_answer_line(line, sizeof line);
    board_set_up = true;
    // A refused text returns to the positions menu with neither the board nor the "position
    // loaded" message, which is how the user can tell.
    if (!set_up_typed_position(line)) return;
    show_board();
    loaded_pos();
}

void positions_menu() {
    for (;;) {
        puts("\n");
        printf("\n 1  Quit");
        for (const BuiltIn& b : POSITIONS) printf("\n %c  %s", b.key, b.caption);
        printf("\n X  Back to the main menu");
        printf("\n\n? ");
        const char c = read_choice();
        if (c == 'X') return;
        // Ends the whole program, not just this submenu; 'X' is the way back.
        if (c == '1') exit(0);
        // Has to be tested before the table lookup: 'E' is in the table for its caption, but its
        // position is nullptr and load_position would copy from it.
        if (c == 'E') {
            type_in_position();
            continue;
        }
        const BuiltIn* b = find_position(POSITIONS, sizeof POSITIONS / sizeof POSITIONS[0], c);
        if (b) load_position(b->position);
    }
}

// --- levels ----------------------------------------------------------------------------------

void print_level() {
    printf("\n 0  Level: ");
    if (seconds_per_move > 0) printf(" %g seconds pr. move", seconds_per_move);
    if (gameinxmin > 0) printf(" Game in %d minutes", gameinxmin);
    if (moves_inxmin > 0) printf(" %d moves in %d minutes", moves_inxmin, min_forxmoves);
    if (mateinx > 0) printf(" Mate in %d moves", mateinx);
    // Fixed depth has no flag of its own. It is what remains when all the time and mate levels are
    // zero, which is why choosing any other level needs no extra step to switch it off.
    if (seconds_per_move == 0 && gameinxmin == 0 && mateinx == 0 && moves_inxmin == 0 &&
        Fischerstartmin == 0) {
        printf("fixed depth - see next line");
        printf("\n -  Brute-force depth: %d", last_iteration);
        printf("  selektive depth: %d", ant_sel_ply);
    }
}

void level_menu() {
    printf("\n 1. x seconds pr. move");
    printf("\n 2. game in x minutes");
    printf("\n 3. y moves in x minutes");
    printf("\n 4. fixed depth");
    printf("\n 5. mate in x moves\n\n? ");
    // Cleared before the answer: anything but 1 to 5 leaves a fixed depth.
    clear_level();
    // Zero matches no case, so if no number is stored the switch falls to default and the level
    // stays as clear_level left it.
    int choice = 0;
    scanf_int(&choice);
    switch (choice) {
        case 1: {
            int seconds = 0;
            ask("\nseconds pr. move\n? ", &seconds);
            // One answer feeds both variables, and print_level shows the first. The answer is read
            // as an int, so only whole seconds can be chosen here.
            seconds_per_move = seconds;
            secprmove = seconds;
            break;
        }
        case 2: ask("\nminutes pr. game\n? ", &gameinxmin); break;
        case 3:
            ask("\nnumber of moves\n? ", &moves_inxmin);
            ask("\nin minutes\n? ", &min_forxmoves);
            break;
        case 4: {
            int depth = last_iteration;
            ask("Brute-force depth\n? ", &depth);
            last_iteration = as_depth(depth);
            ask_byte("selektive depth\n? ", &ant_sel_ply);
            break;
        }
        case 5: {
            int n = 0;
            ask("\nnumber of moves\n? ", &n);
            full_evalu = 0;
            mate_search = 0;
            // A negative count is taken by its size, so -3 means mate in 3. The cap on the next
            // line keeps 2 * mateinx - 1 within DEPTH_CAP: an odd cap can be reached exactly, an
            // even one to within one ply.
            mateinx = n < 0 ? -n : n;
            if (mateinx > (DEPTH_CAP + 1) / 2) mateinx = (DEPTH_CAP + 1) / 2;
            last_iteration = static_cast<signed char>(2 * mateinx - 1);  // mate in 3: depth 5
            ant_sel_ply = 1;
            check_search = 0;
            break;
        }
        default: break;
    }
}

// --- one move --------------------------------------------------------------------------------

void compute_single_move() {
    board_set_up = true;  // the position last set up comes back
    strlcpy(xxx, gem_xxx);
    make_array_ply_zero();
    SearchSettings settings;
    // Taken before the search and put back after it, so whatever computer_and_display changes
    // among these settings does not leak into the menu. poll_input is saved separately because it
    // is altered here, after the snapshot.
    save_search_settings(settings);
    const int s_poll = poll_input;
    // The position is analysed as the start of a game: the half-move count and the previous score
    // would otherwise carry over from earlier play.
    mpc = 0;
    score_previous_move = 0;
    init_hash();
    // Piped answers waiting in standard input are not a key pressed to stop the search.
    if (!input_is_terminal()) poll_input = 0;
    computer_and_display();
    poll_input = s_poll;
    restore_search_settings(settings);
}

// --- special options and the statistics of the run -----------------------------------------

void print_statistics() {
    printf("\n    total nodes in this session: %8.0f", tv_allnodes);
    // Times are kept in hundredths of a second, hence the division by 100. For the average, 1500
    // hundredths over 5 moves give 1500 / 500 = 3.00 seconds.
    printf("\n    max seconds for a move in this session: %6.2f", maxmovetime / 100);
    printf("\n    avg seconds for the %8.0f moves in this session: ", tv_sessionmoves);
    // Before the first move of the session the count is zero and the average would divide by it,
    // so a plain 0 is printed.
    if (tv_sessionmoves > 0)
        printf("%4.2f", tv_sessionmovetime / (tv_sessionmoves * 100));
    else
        putchar('0');
    printf("\n    max value reached for pawnstructure: %d ", maxpawn);
}

// The menu is printed anew after each choice, so a changed value shows at once. The answers go
// straight into the engine's own variables; there is no cancel and leaving with 'X' restores
// nothing.
void special_options_menu() {
    for (;;) {
        printf("\n 1  Danish=German / English letters   %s", men_letter);
        printf("\n 4  Value of queen : %d", men_value[QUEEN]);
        printf("\n 5  Value of knight: %d", men_value[KNIGHT]);
        printf("\n 6  Moves without capture/pawnmove: %d", p[0].fifty_count);
        printf("\n 7  Give draw a score of: %d", draw_score);
        print_statistics();
        printf("\n--------------------------------------");
        print_pc_speed();
        puts("\n--------------------------------------");
        printf("\n X  Back to the main menu");
        printf("\n\n? ");
        switch (read_choice()) {
            case 'X': return;
            case '1':
                // Index 0 tells the sets apart: it is 'B' for the German pawn and 'P' for the
                // English one. Both strings have eight characters with the pawn first, two unused
                // blanks, then knight to king at 3 to 7; man_letter relies on that layout.
                strcpy(men_letter, men_letter[0] == 'B' ? "P  NBRQK" : "B  SLTDK");
                break;
            case '4': ask("queen value ? ", &men_value[QUEEN]); break;
            case '5': ask("knight value ? ", &men_value[KNIGHT]); break;
            // Changes the record at ply 0, the same count position_fen writes as the half-move
            // field.
            case '6': ask_byte("number of halfmoves ? ", &p[0].fifty_count); break;
            case '7': ask("draw value ? ", &draw_score); break;
            default: break;
        }
    }
}

// --- the main menu ---------------------------------------------------------------------------

void print_main_menu() {
    // Shows current values beside the keys that change them. The keys R, S, T, '!' and those of
    // the hidden positions work without being listed.
    printf("\n");
    print_level();
    printf("\n 1  Quit");
    printf("\n 2  Compute a single move in the current testposition");
    printf("\n 3  Menu: positions");
    printf("\n 4  Menu: Special options");
    printf("\n 5  Chesspositions in files");
    printf("\n 6");
    printf("  selektiv search dynamic limit: %d", it4_qdyn);
    printf("\n 7  Iterativ search : %d", iterativ);
    printf("   simple-kill : %d", s_kill);
    printf("   always-cutoff it. 2: %d", always_cut);
    printf("\n 8  Vintrel List PGN Analyze");
    printf("\n A  screen-info: %d", info_out);
    printf("  full evaluation: %d", full_evalu);
    printf("\n C  Weights - mobility : %d", wmobil);
    printf("   centre : %d", wcentr);
    printf("   opening-tips : %d", wopen);
    printf("  king safety : %d", weightkingsaf);
    printf("\n D  hash : %d  random : %d", swhash, wrand);
    printf("\n E  Bishop pair......: %d", bishoppair);
    printf("\n J  Magic number.....: %d", magic);
    printf("    weight pawnstruct. : %d", wpawn);
    printf("\n K  King centre: %d", king_centre);
    printf("    King corner: %d", king_corner);
    printf("    P near K: %d", P_near_enemy_K);
    printf("    Rook: %d", rook_placement);
    printf("\n\n? ");
}

}  // namespace

void loaded_pos() {
    puts("\nposition loaded.");
    puts("to analyze this position now,");
    puts("go back to main menu and select (2)");
    press_any_key_to_continue();
}

bool helpmenu() {
    info_out = 1;
    qtrace = 0;
    board_set_up = false;
    // Set for the whole visit, including the submenus, and cleared on '!', the only way this
    // function returns. Left in place, it would make a later prompt outside the menu end the
    // process at end of input.
    prompt_input_ended = end_of_input;  // end of input at any menu prompt
    for (;;) {
        print_main_menu();
        const char c = read_choice();
        switch (c) {
            case '1': exit(0);
            case '0': level_menu(); break;
            case '2': compute_single_move(); break;
            case '3': positions_menu(); break;
            case '4': special_options_menu(); break;
            case '5':
                // The suite and the PGN analyser work on positions of their own, so the board is
                // reported as changed whatever they did with it.
                board_set_up = true;
                run_test_suite();
                break;
            case '6': ask("selektiv search DYNAMIC limit (999=no)\n? ", &it4_qdyn); break;
            case '7':
                ask("iterative search (1=yes)\n? ", &iterativ);
                ask("simple killers (0=no, 1,2(mate) (3='advanced'...) )\n? ", &s_kill);
                ask("always cut off (0=no,1=yes,2=auto)\n? ", &always_cut);
                break;
            case '8':
                board_set_up = true;
                pgnxxx(0);
                break;
            case 'A':
                ask("information on screen (1=yes, 2=delvurderinger, 0=no)\n? ", &info_out);
                ask("full evaluation (1=yes, 0=no=only materiel)\n? ", &full_evalu);
                break;
            case 'C':
                ask("mobility\n? ", &wmobil);
                ask("centre\n? ", &wcentr);
                ask("opening-tips\n? ", &wopen);
                ask("king safety\n? ", &weightkingsaf);
                break;
            case 'D':
                ask("use hashtables (0=no, 1=prevalue, 78=use scores)\n? ", &swhash);
                ask("weight random opening moves\n? ", &wrand);
                break;
            case 'E': ask("bishoppair weight\n? ", &bishoppair); break;
            case 'J':
                scanf_int(&magic);  // no prompt for the magic number
                ask("\n\n weight pawn structure\n\n? ", &wpawn);
                break;
            // Switches between off and a fixed weight, without remembering the old one: a weight
            // of 3 goes to 0, and the next press gives 8. 'S' does the same with 0 and 10.
            case 'R': wrand = wrand == 0 ? 8 : 0; break;
            case 'S': mate_search = mate_search == 0 ? 10 : 0; break;
            case 'T':
                last_iteration = 2;
                check_search = 2;
                mate_search = 0;
                wrand = 0;
                secprmove = 0;
                break;
            case '!': prompt_input_ended = nullptr; return board_set_up;
            default: {
                // Only keys without a case above get here, so a new case that reuses a hidden key
                // would make that position unreachable. A key found in neither place just brings
                // the menu up again.
                const BuiltIn* b = find_position(
                    HIDDEN_POSITIONS, sizeof HIDDEN_POSITIONS / sizeof HIDDEN_POSITIONS[0], c);
                if (b) load_position(b->position);
                break;
            }
        }
    }
}

}  // namespace vintrel
