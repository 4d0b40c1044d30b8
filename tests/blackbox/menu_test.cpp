// The console menu and the test-suite runner, driven through standard input as a person or a
// piped answer file drives them: each case is the input and the output fragments expected (in
// order) and those that must not appear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::Files;

// A run that hangs (a busy loop at the end of input) is ended by the time limit and fails.
constexpr int RUN_LIMIT_SECONDS = 120;

// The engine in a fresh directory holding the files, with the input as its standard input.
vintrel_test::RunResult run_with_files(const std::string& input, const Files& files) {
    return vintrel_test::run_engine(input, "", files, RUN_LIMIT_SECONDS);
}

// The first fragment not found in order after the previous one, or "".
std::string first_missing(const std::string& out, const std::vector<std::string>& fragments) {
    size_t at = 0;
    for (const std::string& f : fragments) {
        const size_t found = out.find(f, at);
        if (found == std::string::npos) return f;
        // Continuing behind the match means that a fragment listed twice must be printed twice:
        // "random : 0", "random : 0" needs two menus showing it.
        at = found + f.size();
    }
    return "";
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t count_of(const std::string& out, const std::string& part) {
    size_t n = 0;
    for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
    return n;
}

// What the engine printed from the menu's first line on (the banner and the rest before it
// are other tests' business).
std::string menu_part(const std::string& out) {
    // Without a menu the result is empty, so expected fragments are reported missing and menu
    // counts come out as 0 instead of the test throwing in substr.
    const size_t at = out.find("\n 0  Level:");
    return at == std::string::npos ? std::string() : out.substr(at);
}

// The whole menu with the start-up settings, from its leading newline to the prompt. The values
// mirror defaults such as last_iteration 7, ant_sel_ply 3, it4_qdyn 90 and s_kill 3 in search.h,
// so a changed default has to be changed here too.
const char MAIN_MENU[] =
    "\n 0  Level: fixed depth - see next line\n -  Brute-force depth: 7  selektive depth: 3"
    "\n 1  Quit\n 2  Compute a single move in the current testposition\n 3  Menu: positions"
    "\n 4  Menu: Special options\n 5  Chesspositions in files"
    "\n 6  selektiv search dynamic limit: 90"
    "\n 7  Iterativ search : 1   simple-kill : 3   always-cutoff it. 2: 1"
    "\n 8  Vintrel List PGN Analyze\n A  screen-info: 1  full evaluation: 1"
    "\n C  Weights - mobility : 19   centre : 13   opening-tips : 3  king safety : 14"
    "\n D  hash : 1  random : 0\n E  Bishop pair......: 20"
    "\n J  Magic number.....: 1    weight pawnstruct. : 12"
    "\n K  King centre: 350    King corner: 1    P near K: 14    Rook: 14\n\n? ";

// One scripted menu session. The order of expected matters, while an absent fragment may not occur
// anywhere from the first menu on. The name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct MenuCase {
    const char* name;
    std::string input;  // after "help"
    std::vector<std::string> expected;
    std::vector<std::string> absent;
};

// GoogleTest finds this overload through the type's namespace and shows the name when a case
// fails; without it the struct would be dumped as bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

// Each input line answers one prompt; "!" goes back to the command loop, where "quit" ends the
// run. In number_prompts the choice 7 takes the next three lines, 0, 2 and 1, which the menu then
// shows as iterative search 0, simple-kill 2 and always-cutoff 1. In word_keeps_the_number both
// "abc" and an empty line leave the limit at 90. MAIN_MENU + 1 is the menu without its leading
// newline; finding it after the special options shows that the main settings came through
// unchanged.
const MenuCase MENU_CASES[] = {
    {"main_menu_lines", "!\nquit\n", {MAIN_MENU, "> "}, {}},
    {"seconds_per_move", "0\n1\n5\n!\nquit\n",
     {"\n 1. x seconds pr. move\n 2. game in x minutes\n 3. y moves in x minutes"
      "\n 4. fixed depth\n 5. mate in x moves\n\n? ",
      "\nseconds pr. move\n? ", "\n 0  Level:  5 seconds pr. move\n 1  Quit"},
     {}},
    {"game_in_minutes", "0\n2\n10\n!\nquit\n",
     {"\nminutes pr. game\n? ", "\n 0  Level:  Game in 10 minutes\n 1  Quit"}, {}},
    {"moves_in_minutes", "0\n3\n40\n5\n!\nquit\n",
     {"\nnumber of moves\n? ", "\nin minutes\n? ", "\n 0  Level:  40 moves in 5 minutes\n"},
     {}},
    {"fixed_depth", "0\n4\n5\n2\n!\nquit\n",
     {"Brute-force depth\n? ", "selektive depth\n? ",
      "fixed depth - see next line\n -  Brute-force depth: 5  selektive depth: 2"},
     {}},
    // A negative count is made positive; a mate in 3 is searched to depth 5 with selective
    // depth 1, which the fixed-depth line shows once the level is cleared.
    {"mate_in_moves", "0\n5\n-3\nA\n\n\n0\n9\n!\nquit\n",
     {"\n 0  Level:  Mate in 3 moves\n", "full evaluation: 0",
      "fixed depth - see next line\n -  Brute-force depth: 5  selektive depth: 1"},
     {}},
    {"other_answer_leaves_fixed_depth", "0\n1\n5\n0\n7\n!\nquit\n",
     {"5 seconds pr. move", "fixed depth - see next line\n -  Brute-force depth: 7"},
     {}},
    {"word_keeps_the_number", "6\nabc\n6\n\n!\nquit\n",
     {"selektiv search DYNAMIC limit (999=no)\n? ", "selektiv search dynamic limit: 90",
      "selektiv search dynamic limit: 90"},
     {}},
    {"number_prompts", "6\n999\n7\n0\n2\n1\nC\n1\n2\n3\n4\nD\n78\n5\nE\n30\n!\nquit\n",
     {"selektiv search dynamic limit: 999", "iterative search (1=yes)\n? ",
      "simple killers (0=no, 1,2(mate) (3='advanced'...) )\n? ",
      "always cut off (0=no,1=yes,2=auto)\n? ", "Iterativ search : 0   simple-kill : 2",
      "always-cutoff it. 2: 1", "mobility\n? ", "centre\n? ", "opening-tips\n? ",
      "king safety\n? ", "Weights - mobility : 1   centre : 2   opening-tips : 3  king safety : 4",
      "use hashtables (0=no, 1=prevalue, 78=use scores)\n? ",
      "weight random opening moves\n? ", "hash : 78  random : 5", "bishoppair weight\n? ",
      "Bishop pair......: 30"},
     {}},
    // J reads the magic number without a prompt.
    {"magic_without_prompt", "J\n5\n20\n!\nquit\n",
     {"\n\n? \n\n weight pawn structure\n\n? ",
      "Magic number.....: 5    weight pawnstruct. : 20"},
     {}},
    {"hidden_switches", "R\nS\nT\n!\nquit\n",
     {"random : 8", "Brute-force depth: 2  selektive depth: 3", "random : 0"}, {}},
    // An empty line is read as the choice; the line after it goes as its rest.
    {"empty_line_discards_the_next", "\nR\n!\nquit\n", {"random : 0", "random : 0"},
     {"random : 8"}},
    {"built_in_position_computed", "3\n6\n\nX\n2\n!\nquit\n",
     {"\n\n\n 1  Quit\n 2  The matesearch finds g4+!! in a few seconds. (1,0,0)",
      "\n 9  Club game, rook on the seventh  1.Bh4! (6,4,0) - yet too hard...",
      "\n N  Position: 1.d6 mate in 3\n X  Back to the main menu\n\n? ",
      "\nposition loaded.\nto analyze this position now,\ngo back to main menu and select (2)\n",
      "\n Press any key to continue...\n", "move Be4-b1", "\nRight move, VINTREL!\n"},
     {}},
    {"hidden_position_key", "W\n\n!\nquit\n", {"position loaded.", "> "}, {}},
    {"typed_position", "3\nE\n6k1/5ppp/8/8/8/8/5PPP/3R2K1/w\n\nX\n2\n!\nquit\n",
     {"\n Type or copy/paste in a position - be careful!"
      "\n [example:] the startposition look like this"
      "\n  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w\n? ",
      "position loaded.", "move Rd1-d8"},
     {}},
    {"special_options", "4\n1\n4\n1000\n6\n7\n7\n-5\n1\nX\n!\nquit\n",
     {"\n 1  Danish=German / English letters   P  NBRQK\n 4  Value of queen : ",
      "\n 5  Value of knight: ", "\n 6  Moves without capture/pawnmove: 0",
      "\n 7  Give draw a score of: 0\n    total nodes in this session: ",
      "\n    max seconds for a move in this session: ",
      "\n    avg seconds for the ", " moves in this session: ",
      "\n    max value reached for pawnstructure: ", "\n--------------------------------------",
      "PC-speedfactor: ", "\n--------------------------------------\n\n X  Back to the main menu",
      "English letters   B  SLTDK", "queen value ? ", "Value of queen : 1000",
      "number of halfmoves ? ", "Moves without capture/pawnmove: 7", "draw value ? ",
      "Give draw a score of: -5", "English letters   P  NBRQK", MAIN_MENU + 1},
     {}},
    {"back_to_the_command_loop", "!\ne2e4\nquit\n", {"> ", "move "}, {}},
};

// Holds no state of its own; it ties the test body to the MenuCase parameter.
class Menu : public ::testing::TestWithParam<MenuCase> {};

// "help" opens the menu, so the inputs in the table start at its first prompt. No files are
// supplied, and each case starts a fresh engine, so settings made in one case cannot reach
// another.
TEST_P(Menu, ShowsAndSets) {
    const MenuCase& c = GetParam();
    const auto r = run_with_files("help\n" + c.input, {});
    EXPECT_EQ(r.status, 0);
    const std::string out = menu_part(r.out);
    // Comparing with "" puts the first missing fragment into the failure message, followed by the
    // menu output for context.
    EXPECT_EQ(first_missing(out, c.expected), "") << out;
    for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a;
}

// The lambda names each test after its case, so a failure reads as main_menu_lines rather than as
// an index.
INSTANTIATE_TEST_SUITE_P(Console, Menu, ::testing::ValuesIn(MENU_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// '1' in the main menu and in the positions menu ends the process; in the special options it
// does not. End of input at every prompt ends it with status 0, the menu printed once.
struct EndCase {
    const char* name;
    std::string input;
    size_t menus;  // main menus printed
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// The inputs stop at the prompt that the name tells. The two quit cases go on with e2e4, a move
// that must not reach the command loop. "help\nR" counts two menus because a last line without its
// line end is still carried out: R is applied, the menu is drawn again, and then the end of input
// is met.
const EndCase END_CASES[] = {
    {"quit_in_main_menu", "help\n1\ne2e4\n", 1},
    {"quit_in_positions_menu", "help\n3\n1\ne2e4\n", 1},
    {"end_at_main_menu", "help\n", 1},
    {"end_at_main_menu_without_line_end", "help\nR", 2},
    {"end_at_level_menu", "help\n0\n", 1},
    {"end_at_level_question", "help\n0\n1\n", 1},
    {"end_at_number_prompt", "help\n6\n", 1},
    {"end_at_magic_number", "help\nJ\n", 1},
    {"end_at_positions_menu", "help\n3\n", 1},
    {"end_at_key_wait", "help\n3\n6\n", 1},
    {"end_at_typed_position", "help\n3\nE\n", 1},
    {"end_at_special_options", "help\n4\n", 1},
    {"end_at_special_option_number", "help\n4\n4\n", 1},
    {"end_at_file_prompt", "help\n5\n", 1},
    {"end_at_run_question", "help\n5\nl\n", 1},
};

class MenuEnd : public ::testing::TestWithParam<EndCase> {};

// A prompt that kept asking after the end of input would either print more menus than the case
// allows or run into the time limit, so the exact menu count matters as much as the status.
TEST_P(MenuEnd, EndsWithStatusZero) {
    const EndCase& c = GetParam();
    // The file is there for the key l, which stands for problems in the runner's prompt: the open
    // must succeed for end_at_run_question to reach the question after it.
    const auto r = run_with_files(c.input, {{"problems.epd", "8/8/8/8/8/8/8/K1k5 w - - bm Kb1;\n"}});
    EXPECT_EQ(r.status, 0);
    const std::string out = menu_part(r.out);
    EXPECT_EQ(count_of(out, "\n 0  Level:"), c.menus) << out;
    // The main and the positions menu have a Quit line, the special options do not. "Back to the
    // main menu" counts the positions and special menus together, and "1  Danish" takes the
    // special ones off again. With one main menu, end_at_positions_menu gives 1 + 1 - 0 = 2 and
    // end_at_special_options gives 1 + 1 - 1 = 1.
    EXPECT_EQ(count_of(out, "\n 1  Quit"), c.menus + count_of(out, "Back to the main menu") -
                                               count_of(out, "\n 1  Danish"))
        << out;
    EXPECT_EQ(out.find("> "), std::string::npos) << out;  // never back in the command loop
}

INSTANTIATE_TEST_SUITE_P(Console, MenuEnd, ::testing::ValuesIn(END_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- the test-suite runner -------------------------------------------------------------------

// Fixed depth 3 (selective 1) keeps each search short; then the runner's file prompt.
const std::string SHALLOW = "help\n0\n4\n3\n1\n5\n";

// One position for each verdict. "!" marks the move to find and "?" a move to avoid. The engine is
// expected to play Be4-b1 in the first position and the mate Rd1-d8 in the others, which gives +
// for a hit, - for Rd1-d2!, ? without a solution, - for playing the avoided Rd1-d8 and + for
// staying clear of Rd1-d2. The line with #x ends the suite, so the position after it must not be
// searched.
const char WORK_FILE[] =
    "# a comment, echoed and not counted\n"
    "Q7/8/8/8/4B3/2K5/b7/k7/w  Be4-b1!\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d2!\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d8?\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d2?\n"
    "#x the suite ends here\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d8! after the end\n";

// The answers after w follow the order of the prompts: position number, pause, trace, early exit,
// full info.
TEST(Runner, WorkFileMarksEveryVerdict) {
    // All positions, no pause, no trace, no early exit, no full info; a key after the summary.
    const auto r = run_with_files(SHALLOW + "w\n0\n0\n0\n0\n0\n\n!\nquit\n",
                                  {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    const std::string out = r.out;
    // The fragments follow one whole run, from the file prompt to the return into the command
    // loop. The row "+-?-+" has 2 solved and 2 wrong; the 3 unsolved are the 5 positions less the
    // 2 solved, so the wrong ones are counted there again.
    EXPECT_EQ(first_missing(out, {"Type in an epd filename [example: wac.epd]\n"
                                  "(must be in engine folder)\nor choose from below:\n\n"
                                  "  (e=endgame, i=insufmat, rb=rookbish\n"
                                  "  b=badmoves, bt=bt2630, c=Colditz, l=problems,"
                                  " m=matesrch, t=timetest, s=start, w=work)\n\n? ",
                                  "Which position number do you want (0=all)\n? ",
                                  "Pause at every position (1=yes)\n? ",
                                  "Make a tracefile (vintrel.trc) (depth/0=no)\n? ",
                                  "Exit position when right move is found (1=yes)\n? ",
                                  "Show full info? (1=yes)\n? ",
                                  "\n# a comment, echoed and not counted",
                                  "\nRight move, VINTREL!\n",
                                  "\nWrong, VINTREL...  The right move is Rd1d2\n",
                                  "\n#x the suite ends here",
                                  "\n [+ :solved]  [- :wrong]  [? :no solution in the "
                                  "input-position]\n"
                                  "\n12345678901234567890123456789012345678901234567890"
                                  "\n+-?-+.............................................\n",
                                  "\n The test lasted for ",
                                  " sec.     2 positions solved"
                                  "\n 2 positions wrong solution  |  3 positions "
                                  "unsolved/without a solution\n Sumscore = ",
                                  "\n Press any key to continue...\n", "\n 0  Level:", "> "}),
              "")
        << out;
    EXPECT_EQ(out.find("after the end"), std::string::npos);
    // One search per position: the comment lines and the position behind #x add none.
    EXPECT_EQ(count_of(out, "Search to depth 1"), 5u);
}

// Asking for one position removes the pause question, so three answers follow the number instead
// of four. An extra 0 here would be taken as a key and shift the rest of the input.
TEST(Runner, OnePositionByNumberPausesAndEnds) {
    // Position 3: pause is on without asking; a key before and one after the search.
    const auto r = run_with_files(SHALLOW + "w\n3\n0\n0\n0\n\n\n!\nquit\n",
                                  {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Pause at every position"), std::string::npos);
    // Positions 1 and 2 are echoed while being passed over, but get no verdict: the row keeps a
    // dot for each, and the mark of position 3 stands in the third column.
    EXPECT_EQ(first_missing(r.out, {"Be4-b1!", "Rd1-d2!", "\n6k1/5ppp/8/8/8/8/5PPP/3R2K1/w\n",
                                    "pl##01##", "Press any key", "Computing a move now.....",
                                    "Press any key", "\n..?......", "1 positions unsolved",
                                    "\n 0  Level:"}),
              "")
        << r.out;
    EXPECT_EQ(r.out.find("Rd1-d8?"), std::string::npos);  // the run ended after the third
    EXPECT_EQ(count_of(r.out, "Search to depth 1"), 1u);
}

// -2 passes over two positions and searches the remaining three. Unlike a run by number, the row
// starts with the first position searched, so the verdicts of positions 3 to 5 stand in columns 1
// to 3 as "?-+".
TEST(Runner, NegativeNumberSkipsThatMany) {
    const auto r = run_with_files(SHALLOW + "w\n-2\n0\n0\n0\n0\n\n!\nquit\n",
                                  {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "Search to depth 1"), 3u);
    EXPECT_EQ(first_missing(r.out, {"\n?-+...............", "1 positions solved"}), "") << r.out;
}

// Sixty positions in the engine's own format, of which the runner takes fifty. The p labels follow
// the solution on the line and are echoed with it, which shows where reading stopped.
TEST(Runner, OwnFormatStopsAtFiftyPositions) {
    std::string file;
    for (int i = 1; i <= 60; ++i)
        file += "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d8! p" + std::to_string(i) + "\n";
    const auto r = run_with_files(SHALLOW + "w\n0\n0\n0\n0\n0\n\n!\nquit\n", {{"work.epd", file}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "Right move, VINTREL!"), 50u);
    // p50 must be echoed and p51 must not, so the run ends before the next line is shown, not just
    // before it is searched.
    EXPECT_NE(r.out.find(" p50\n"), std::string::npos);
    EXPECT_EQ(r.out.find(" p51"), std::string::npos);
    EXPECT_EQ(first_missing(r.out, {"\n" + std::string(50, '+') + "\n", "50 positions solved"}),
              "");
}

// Each record tries another form of solution: castling, two promotions with check signs, a capture
// with a mate sign behind move counters, a move to avoid, none, and two best moves. The empty line
// at the end must not count as a position.
const char EPD_FILE[] =
    "r1b1k2r/pp1nqppp/2p1pn2/8/1bBP4/2N1PN2/PP1B1PPP/R2QK2R w KQkq - bm O-O; id \"castle\";\n"
    "7k/P7/8/8/8/8/8/K7 w - - bm a8=Q+ a8=R+; id \"promotion\";\n"
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4 bm Qxf7#; id \"mate\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - am Rd8#; id \"avoid\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - id \"none\";\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd2 Rd3; id \"several\";\n"
    "\n";

// Solutions in short notation have to match the engine's long form: O-O against Ke1-g1, a8=Q+
// against a7-a8Q, Qxf7# against Qh5xf7.
TEST(Runner, EpdSanSolutions) {
    const auto r = run_with_files(SHALLOW + "suite.epd\n0\n0\n0\n0\n0\n\n!\nquit\n",
                                  {{"suite.epd", EPD_FILE}});
    EXPECT_EQ(r.status, 0);
    // In the last position the engine is expected to mate with Rd8, so the message has to list
    // both moves it missed, joined by "or". Six marks, "+++-?-", show that the empty line was left
    // out; 3 unsolved is again 6 less 3 solved.
    EXPECT_EQ(first_missing(r.out, {"id \"castle\";", "move Ke1-g1", "Right move, VINTREL!",
                                    "id \"promotion\";", "a7-a8Q", "Right move, VINTREL!",
                                    "id \"mate\";", "Qh5xf7", "Right move, VINTREL!",
                                    "id \"avoid\";",
                                    "Wrong, VINTREL...  The move to avoid is Rd8#\n",
                                    "id \"several\";",
                                    "Wrong, VINTREL...  The right move is Rd2 or Rd3\n",
                                    "\n+++-?-............",
                                    "3 positions solved\n 2 positions wrong solution  |  "
                                    "3 positions unsolved/without a solution"}),
              "")
        << r.out;
}

// The counterpart of the fifty limit: an EPD file of sixty runs to its end.
TEST(Runner, EpdFileRunsWholeWithRowsOfFifty) {
    std::string file;
    for (int i = 1; i <= 60; ++i)
        file += "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"p" + std::to_string(i) + "\";\n";
    const auto r = run_with_files(SHALLOW + "mates.epd\n0\n0\n0\n0\n0\n\n!\nquit\n",
                                  {{"mates.epd", file}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "Right move, VINTREL!"), 60u);
    // The verdicts wrap after 50 columns: the first row is full, and the second holds the other 10
    // with 40 dots as filling. The column ruler directly above the first row is checked in the
    // same fragment.
    EXPECT_EQ(first_missing(r.out, {"\n12345678901234567890123456789012345678901234567890\n" +
                                        std::string(50, '+') + "\n" + std::string(10, '+') +
                                        std::string(40, '.') + "\n",
                                    "60 positions solved"}),
              "")
        << r.out;
}

// Five answers are followed by two empty lines, which serve the waits before and after the first
// search.
TEST(Runner, EndOfInputDuringARunPrintsTheSummary) {
    // Pause on: the key wait before the second search meets the end of the input.
    const auto r = run_with_files(SHALLOW + "w\n0\n1\n0\n0\n0\n\n\n",
                                  {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    // The second position is echoed, then its wait finds no input. The summary still comes, with
    // one + and a dot where the second verdict would have stood.
    EXPECT_EQ(first_missing(r.out, {"Right move, VINTREL!", "Rd1-d2!", "Press any key",
                                    "[+ :solved]", "\n+.....", "1 positions solved"}),
              "")
        << r.out;
    EXPECT_EQ(count_of(r.out, "Search to depth 1"), 1u);
}

// The input stops after the five answers, so the run completes and the end is met at the wait
// behind the summary. Both counts must be 1: the handling of the end of input must not print the
// summary a second time or ask for another key.
TEST(Runner, EndOfInputAtTheLastKeyWaitPrintsOneSummary) {
    const auto r = run_with_files(SHALLOW + "w\n0\n0\n0\n0\n0\n", {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.out, "[+ :solved]"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "Press any key"), 1u);
}

// The empty line after the first run's answers dismisses its summary, and 5 then opens the file
// prompt again from the main menu. After the failed open the main menu has to come back, or "!"
// and "quit" would be read as something else.
TEST(Runner, FileKeysAndBadOpen) {
    // h opens hash.epd though the prompt does not list it; a missing file is said so.
    const auto r = run_with_files(
        SHALLOW + "h\n0\n0\n0\n0\n0\n\n5\nnosuch.epd\n!\nquit\n",
        {{"hash.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1/w Rd1-d8!\n"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_missing(r.out, {"Right move, VINTREL!", "1 positions solved",
                                    "Type in an epd filename", "? Bad OPEN of file...\n",
                                    "\n 0  Level:", "> "}),
              "")
        << r.out;
}

// A trace depth of 2 brings two more questions, so the answers after position 1 are depth, hash
// printing, prevalue printing, early exit and full info. The two empty lines are the key waits
// that a run by number has.
TEST(Runner, TraceFileEndsWithItsClosingLine) {
    const auto r = run_with_files(SHALLOW + "w\n1\n2\n0\n0\n0\n0\n\n\n!\nquit\n",
                                  {{"work.epd", WORK_FILE}});
    EXPECT_EQ(r.status, 0);
    // Both prompts are searched for as one string, so nothing may be printed between them.
    EXPECT_NE(r.out.find("Print read and write hash (1=yes/0=no)\n? "
                         "Print prevalue of moves (1=yes/0=no)\n? "),
              std::string::npos);
    // The trace is read from the run's own directory after the engine has ended. The closing line,
    // with its newline, shows that the file was finished and not cut off.
    const std::string trace = vintrel_test::read_file(r.dir + "/vintrel.trc");
    EXPECT_NE(trace.find("Correct solution!"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" sec.   End of Disc-ztrace\n"), std::string::npos) << trace;
}

}  // namespace
