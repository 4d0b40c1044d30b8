#pragma once
// Time control: levels, the budget of a move, the clock, the input poll.

namespace vintrel {

// Seconds may be fractional ("st 0.5", an increment of 0.5 s), so these two are doubles.
inline double seconds_per_move = 0;  // seconds per move; 0 = not in force
inline int gameinxmin = 0;        // the whole game in minutes (a part minute counts whole)
inline int gameinxsec = 0;        // its base in seconds when known ("level 0 0:30 0"); 0: 60 x min
inline int moves_inxmin = 0;      // y of "y moves in x minutes"
inline int min_forxmoves = 0;
inline int Fischerstartmin = 0;   // base minutes of an increment level (part minutes as whole)
inline double Fischersecmove = 0; // increment, seconds
inline int mateinx = 0;           // mate-in-x level: the budget is off
inline int max_time = 0;          // engine's remaining clock, hundredths (from "time")
inline int max_depth = 0, max_moves = 0, inc_time = 0;
inline double secprmove = 0;      // budget of this move, seconds; 0 = no clock
inline int time_adjust = 100;     // adjust_time, percent for seconds-per-move
inline int more_time_first_move = 0;
inline double time_left = 0;
inline int moves_left = 0;
inline double gameinxlimit1 = 0, gameinxlimit2 = 0;
inline int black_8 = 8;
inline double spm1 = 0, spm2 = 0, spm3 = 0, spm4 = 0;
inline int zq1 = 0, zq2 = 0, zq3 = 0, zq4 = 0, zq5 = 0;
inline double timemovestart = 0, timeusedthismove = 0;
inline int pctmsf = 0;
inline double tv_nodesmsf = 0;
inline int tpct_it_zero = 0;
inline double check_time_at_nodes = 10000;
inline double startmovetime = 0;
inline constexpr int CLOCK_SHARE_LIMIT = 8;  // under a game clock a move takes at most 1/8 of max_time
// Under a time per move the move comes this much before the interface's limit (whichever is more).
inline constexpr double PER_MOVE_MARGIN_HUNDREDTHS = 8;
inline constexpr double PER_MOVE_MARGIN_SHARE = 0.04;
inline constexpr int LOOKS_PER_BUDGET = 20;     // ply-1 looks at the clock at least this often
// Inside a subtree the clock is read every this many nodes (a few hundred microseconds at
// the measured speed), waiting input at most once a hundredth of a second.
inline constexpr double CLOCK_LOOK_NODES = 64;
inline double next_clock_look = 0;  // tv_nodes at which the search next reads the clock
inline double next_input_look = 0;  // timeusedthismove at which it next looks at the input

// What waiting input asks of a search (answered by the front end's input reader).
inline constexpr int INPUT_GO_ON = 0;     // nothing, or only lines that wait for the next read
inline constexpr int INPUT_MOVE_NOW = 1;  // stop and play the best move known
inline constexpr int INPUT_ABANDON = 2;   // stop; the move is not played (force, new, undo ...)
inline constexpr int INPUT_PONDER_HIT = 3;  // the predicted move came: the clock starts now

// Thinking on the opponent's time. A search started with pondering = 1 runs without a clock
// (no budget, no hard limit, as deep as the level allows). When the input reader reports the
// predicted move (the line taken from the input), ponder_hit turns it into the timed search
// of that move: the budget of the level in force, counted from that moment, with everything
// searched so far kept. A ponder search that ends or is stopped while still pondering shows
// no move: the front end decides what comes of it.
inline int pondering = 0;
inline void (*on_ponder_hit)() = nullptr;  // the front end's bookkeeping of the move that came
void ponder_hit();

// Limits of one search on top of the level (a client's "go"; 0 = none): no iteration deeper
// than search_depth_limit; a stop past search_node_limit nodes; a stop once the side to move
// is found to mate within mate_limit_moves moves.
inline int search_depth_limit = 0;
inline double search_node_limit = 0;
inline int mate_limit_moves = 0;
// Under a moves-in-x level the moves to go as the interface counts them (0: the engine counts
// them from the plies played).
inline int moves_to_go = 0;
// The interface's clock is read this much (hundredths) short, for the delay of the line.
inline int move_overhead = 0;
// Set by the front end. Without it, any waiting input asks for the move now.
inline int (*input_stop_request)() = nullptr;
inline int search_abandoned = 0;  // the last search was stopped by input that drops its move

double henttid();  // hundredths of a second since start ("hent tid": fetch time)
int timepctmovesofar();  // time spent on this move, percent of secprmove
int bioskey();     // bytes waiting on standard input, without reading them

bool game_in_x_level();   // a "whole game in x" level is in force
// Hundredths of a second after timemovestart at which a search stops at once whatever its
// budget says; 0 = no such limit (fixed depth, analysis, a game level without a clock).
double hard_limit();
// What waiting input asks of the search (INPUT_GO_ON, INPUT_MOVE_NOW or INPUT_ABANDON).
int input_asks_stop();
// Iterations 1 and 2 take a normal search a few milliseconds, so they look at waiting input
// only once the search has run this long (hundredths): settings that make them endless
// cannot keep the engine from "quit" or "?", and piped input does not cut a quick search short.
// A search stopped in its first iteration trials the root moves it has not reached, so that
// its list still holds only legal moves (the legal-move refresh relies on that).
inline constexpr double EARLY_INPUT_GRACE = 100;
// Whether iterations 1 and 2 look at waiting input now (timeusedthismove as last read).
bool early_input_look_due();
// The look inside a subtree, every CLOCK_LOOK_NODES nodes, in every iteration: true when the
// hard limit has passed (time_stop = 1) or input asks for a stop (keyboard_stop = 1, and
// search_abandoned = 1 when the move is not to be played): from iteration 3 on, and in
// iterations 1 and 2 once early_input_look_due().
bool stop_inside_subtree();
bool increment_level();   // a base-plus-increment level is in force

// --- the settings, owned here --------------------------------------------------------------------
// The level and the search settings are saved, cleared and put back only through these, so that
// no caller keeps a copy of its own of a part of them.

// The level: how the engine's moves are timed ("st", "level", "sd"'s mate depth, the menu's
// level) and the budget of the move it leads to.
struct Level {
    double per_move, increment, move_budget;  // seconds_per_move, Fischersecmove, secprmove
    int game_minutes, game_seconds;           // gameinxmin, gameinxsec
    int period_moves, period_minutes;         // moves_inxmin, min_forxmoves
    int increment_base, mate_in;              // Fischerstartmin, mateinx
};
void save_level(Level& l);
void restore_level(const Level& l);
// No level at all: a fixed depth (every field of Level to 0).
void clear_level();
// The clock of the level off (per-move seconds, the game and period clocks, the increment, the
// move's budget) for a search that a level must not time; the mate-in-x level stays.
void clear_level_clock();

// The level and the depth, selectivity, check, mate, information and table switches, saved and
// put back around a search of settings of its own (the command loop's legal-move refresh, the
// menu's single move).
struct SearchSettings {
    Level level;
    signed char brute_force_depth, selective_depth;  // last_iteration, ant_sel_ply
    int mate_search_depth, iterative, checks, info_level, hashing, root_extension;
};
void save_search_settings(SearchSettings& s);
// Puts s in force (a value built for a search, or one saved before).
void restore_search_settings(const SearchSettings& s);

// Turns the level and max_time into secprmove (and spm1..spm4, time_left, moves_left, zq1..zq5).
// The driver calls it at search entry, after black_8 = count_black_8_row().
void compute_budget();
// The abandon rule at ply 1: true when the subtree of the current root move is to be given up.
// The driver looks only at ply 1, with a budget, no forced mate and past check_time_at_nodes
// (which it moves on); it then sets best_score[0] = most_recent_best_score and retreats.
// This and clock_says_stop bring check_time_at_nodes within a twentieth of the budget.
bool abandon_root_move();
// At the root, before each root move and after the driver's input test (from iteration 3
// waiting input that asks for it stops the search): the clock stops the search
// (time_stop = 1). Both this and abandon_root_move also stop (from iteration 2, the root test
// already after the first root move of iteration 1) once the hard limit has passed, so that
// no game is lost on time.
// A stop sets best_score[0] = most_recent_best_score and move_pointer[0] = mobilitet[0].
bool clock_says_stop();

}  // namespace vintrel
