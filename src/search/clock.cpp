// The clock, the share of the budget used, and the input poll.
#include "search/clock.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "position/board.h"
#include "search/search.h"

namespace vintrel {

static const auto program_start = std::chrono::steady_clock::now();

double henttid() {
    tv_henttid += 1;
    const auto elapsed = std::chrono::steady_clock::now() - program_start;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double now = static_cast<double>(ms / 10);  // whole hundredths of a second
    timeusedthismove = now - timemovestart;
    return now;
}

int timepctmovesofar() {
    if (tv_nodesmsf >= tv_nodes) return pctmsf;  // no node since the last look
    tv_nodesmsf = tv_nodes;
    pctmsf = static_cast<int>((henttid() - timemovestart) / (secprmove + 0.01));
    return pctmsf;
}

int bioskey() {
    // Bytes waiting on standard input, read by nobody: poll says whether, FIONREAD how many.
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return 0;
    if (pfd.revents & (POLLERR | POLLNVAL)) return 1;  // a broken pipe counts as waiting input
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return 1;
    if (waiting > 0) return waiting;
    // The end of input counts as waiting input, so that the loop reads it and ends: a closed
    // pipe says so by POLLHUP, a file by being read to its end (poll calls a file always ready).
    if (pfd.revents & POLLHUP) return 1;
    struct stat st;
    return fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

void save_level(Level& l) {
    l.per_move = seconds_per_move;
    l.increment = Fischersecmove;
    l.move_budget = secprmove;
    l.game_minutes = gameinxmin;
    l.game_seconds = gameinxsec;
    l.period_moves = moves_inxmin;
    l.period_minutes = min_forxmoves;
    l.increment_base = Fischerstartmin;
    l.mate_in = mateinx;
}

void restore_level(const Level& l) {
    seconds_per_move = l.per_move;
    Fischersecmove = l.increment;
    secprmove = l.move_budget;
    gameinxmin = l.game_minutes;
    gameinxsec = l.game_seconds;
    moves_inxmin = l.period_moves;
    min_forxmoves = l.period_minutes;
    Fischerstartmin = l.increment_base;
    mateinx = l.mate_in;
}

void clear_level() { restore_level(Level{}); }

void clear_level_clock() {
    Level l{};
    l.mate_in = mateinx;
    restore_level(l);
}

void save_search_settings(SearchSettings& s) {
    save_level(s.level);
    s.brute_force_depth = last_iteration;
    s.selective_depth = ant_sel_ply;
    s.mate_search_depth = mate_search;
    s.iterative = iterativ;
    s.checks = check_search;
    s.info_level = info_out;
    s.hashing = swhash;
    s.root_extension = sel_delay[0];
}

void restore_search_settings(const SearchSettings& s) {
    restore_level(s.level);
    last_iteration = s.brute_force_depth;
    ant_sel_ply = s.selective_depth;
    mate_search = s.mate_search_depth;
    iterativ = s.iterative;
    check_search = s.checks;
    info_out = s.info_level;
    swhash = s.hashing;
    sel_delay[0] = s.root_extension;
}

bool game_in_x_level() { return gameinxmin > 0; }
bool increment_level() { return Fischerstartmin > 0; }

// Moves still to be played for a material of m tenths of the start (kings excluded).
static int moves_for_material(int m) {
    if (m <= 5) return 40;
    if (m == 6) return 34;
    if (m <= 9) return 28;
    return 34;
}

static void note_material(int m) {
    zq1 = w_materiel[0];
    zq2 = b_materiel[0];
    zq3 = two_kings;
    zq4 = startmateriel;
    zq5 = moves_for_material(m) + 1000 * m;
}

void compute_budget() {
    if (mateinx >= 1) return;  // a mate search has no clock
    const double o = seconds_per_move, f = Fischersecmove;
    const int u = moves_inxmin;
    const bool t = game_in_x_level(), w = increment_level();
    spm1 = spm2 = spm3 = spm4 = 0;

    // No clock at all: secprmove keeps its value.
    if (o == 0 && !t && u == 0 && !w) return;

    // A moves-in-x level counts down the moves of its period: u + 2 at its start.
    if (u > 0) {
        time_left = max_time / 100;
        moves_left = moves_to_go > 0 ? moves_to_go + 2 : u - ((mpc / 2) % u) + 2;
    } else {
        time_left = 0;
        moves_left = 0;
    }

    double budget = secprmove;
    // Only negative values were entered: the budget stands as it is.
    if (o > 0 || t || u > 0 || w) {
        // Material in tenths of the start decides how many moves the game still needs.
        const int m = (w_materiel[0] + b_materiel[0] - two_kings) / (startmateriel / 10);

        // Increment: the base is spread over the moves ahead, each bringing f. The
        // rule's tests count whole seconds of increment: an increment under a second (0.1 s)
        // does not make four moves of the clock that is left.
        if (w) {
            const int s = max_time / 100;
            const int whole_f = static_cast<int>(f);
            if (3 * whole_f + 9 < s) {
                moves_left = moves_for_material(m);
                time_left = s + f * moves_left;
                note_material(m);
            } else {
                time_left = s;  // little left: the increments are not counted on
                moves_left = whole_f == 0 ? 30 : 4;
            }
        }
        // Game in x (after the increment, so it wins when both are set).
        if (t) {
            // The seconds count where they belong to these minutes (a part minute counts whole).
            const bool exact = gameinxsec > 0 && (gameinxsec + 59) / 60 == gameinxmin;
            const int base_seconds = exact ? gameinxsec : 60 * gameinxmin;
            time_left = max_time / 100;
            gameinxlimit1 = base_seconds / 25;  // 4 % of the game
            if (gameinxlimit1 < 4) gameinxlimit1 = 4;
            gameinxlimit2 = base_seconds / 50;  // 2 %
            if (gameinxlimit2 < 2) gameinxlimit2 = 2;
            moves_left = m <= 3 ? 20 + 4 * m : moves_for_material(m);
            note_material(m);
        }
        // The base budget.
        if (o != 0)
            budget = o;
        else
            budget = moves_left != 0 ? time_left / moves_left : 0;
        secprmove = budget;
        spm1 = budget;
        // Opening: with black's back rank still home the moves are book-like.
        if (black_8 > 6 && budget > 1) budget = budget * (14 - black_8) / 12;
        spm2 = budget;
        if (o > 0) budget = budget * time_adjust / 100;
    }

    // Final adjustment and the floor of 0.1 s.
    spm3 = budget;
    if (budget > 0.1)
        budget = budget * 17 / 10;
    else if (budget < 0.1)
        budget = 0.1;
    if (more_time_first_move == 0 && swhash > 0) {
        more_time_first_move = 1;  // the first timed move of a game fills the table
        budget *= 1.5;
    }
    spm4 = budget;
    secprmove = budget;
    last_iteration = DEPTH_CAP;  // from now on the clock ends the iterations
    check_search = 0;
}

double hard_limit() {
    if (pondering) return 0;  // the opponent's time: no clock runs yet
    // Under a time per move the interface forfeits a late move; the budget (1.7 times the
    // time per move) is not a limit.
    if (seconds_per_move > 0) {
        const double limit = seconds_per_move * 100;
        double margin = limit * PER_MOVE_MARGIN_SHARE;
        if (margin < PER_MOVE_MARGIN_HUNDREDTHS) margin = PER_MOVE_MARGIN_HUNDREDTHS;
        return limit - margin > 1 ? limit - margin : 1;
    }
    // Under a game clock the budget can ask for more than the clock allows (a quarter of it,
    // times 1.7, near the end of an increment game).
    if (!(game_in_x_level() || moves_inxmin > 0 || increment_level()) || max_time <= 0) return 0;
    return max_time / static_cast<double>(CLOCK_SHARE_LIMIT);
}

static bool clock_in_danger() {
    const double limit = hard_limit();
    if (limit <= 0) return false;
    henttid();  // refreshes timeusedthismove
    return timeusedthismove > limit;
}

int input_asks_stop() {
    if (!input_stop_request) return bioskey() > 0 ? INPUT_MOVE_NOW : INPUT_GO_ON;
    for (;;) {
        const int asked = input_stop_request();
        if (asked != INPUT_PONDER_HIT) return asked;
        ponder_hit();  // then what else waits is looked at
    }
}

void ponder_hit() {
    if (!pondering) return;
    pondering = 0;
    if (on_ponder_hit) on_ponder_hit();
    // The move's clock starts now; the budget is the one the level gives at this moment.
    timemovestart = henttid();
    pctmsf = 0;
    tv_nodesmsf = 0;
    tpct_it_zero = 0;
    if (mateinx < 1) compute_budget();
    check_time_at_nodes = tv_nodes;
    next_input_look = 0;
}

bool early_input_look_due() {
    return timeusedthismove >= EARLY_INPUT_GRACE;
}

bool stop_inside_subtree() {
    // The hard limit holds in every iteration: a stop before the first root move is done
    // leaves the driver to play the first legal one. A client's node limit, from iteration 2
    // on (a move is known by then).
    if (iteration >= 2 && search_node_limit > 0 && tv_nodes > search_node_limit) {
        time_stop = 1;
        return true;
    }
    const double limit = hard_limit();
    henttid();
    if (limit > 0 && timeusedthismove > limit) {
        time_stop = 1;
        return true;
    }
    if (!poll_input || timeusedthismove < next_input_look) return false;
    if (iteration < 3 && !early_input_look_due()) return false;
    next_input_look = timeusedthismove + 1;
    const int asked = input_asks_stop();
    if (asked == INPUT_GO_ON) return false;
    keyboard_stop = 1;
    if (asked == INPUT_ABANDON) search_abandoned = 1;
    return true;
}

// The next look at ply 1 comes 50 x speedfactor nodes on, which is meant to scale with the
// machine; where the speed test runs far faster than the search that can be most of a second.
// At the measured speed, the look is brought within a twentieth of the budget.
static void bring_next_look_closer() {
    henttid();
    if (timeusedthismove <= 0 || secprmove <= 0) return;
    const double nodes_per_hundredth = tv_nodes / timeusedthismove;
    double hundredths = secprmove * 100 / LOOKS_PER_BUDGET;
    if (hundredths < 1) hundredths = 1;
    const double next = tv_nodes + nodes_per_hundredth * hundredths;
    if (next < check_time_at_nodes) check_time_at_nodes = next;
}

bool abandon_root_move() {
    bring_next_look_closer();
    if (iteration >= 2 && clock_in_danger()) return true;
    if (iteration < 3) return false;
    const float used = static_cast<float>(timepctmovesofar());  // single precision on purpose
    const float e = static_cast<float>(easymove_factor) / 5;
    const bool steady = extended_search_this_iteration == 0;
    const bool give_up = (used > 90 - 80 * e && steady) ||
                         (move_pointer[0] == 0 && ((used > 30 - 20 * e && steady) || used > 50));
    return give_up;
}

static void stop_at_root() {
    best_score[0] = most_recent_best_score;
    move_pointer[0] = mobilitet[0];
}

bool clock_says_stop() {
    if (secprmove <= 0) return false;
    bring_next_look_closer();
    // In iteration 1 a move is known once the first root move has been searched.
    const bool have_move = iteration >= 2 || move_pointer[0] > 0;
    if (have_move && clock_in_danger()) {
        time_stop = 1;
        stop_at_root();
        return true;
    }
    const bool queens = pili_count(piliwq) > 0 || pili_count(pilibq) > 0;
    const int material = w_materiel[0] + b_materiel[0] - two_kings;
    const bool look = iteration >= 5 ||
                      (iteration == 4 && (queens || material > 2000 || max_time <= 299)) ||
                      (iteration == 3 && max_time <= 299);
    if (!look) return false;
    const int pct = timepctmovesofar();

    bool stop = false;
    // A very short budget is judged on the clock that remains.
    if (secprmove <= 0.25) {
        if (game_in_x_level() || Fischersecmove == 1) {
            if (max_time <= 799)
                stop = true;
            else if (max_time <= 999)
                stop = timeusedthismove > 20;
            else if (max_time <= 1999)
                stop = timeusedthismove > 30;
        } else {
            stop = max_time <= 199;
        }
    }
    // The share of the budget used; a new iteration needs room to finish.
    if (!stop) {
        const float used = static_cast<float>(pct);
        const float e = static_cast<float>(easymove_factor) / 5;
        const bool candidate = used > 90 - 80 * e ||
                               (move_pointer[0] == 0 &&
                                static_cast<float>(pct - tpct_it_zero) > 30 - 20 * e);
        const bool score_fell =
            extended_search_this_iteration != 0 && max_time >= 100 && pct <= 150;
        stop = candidate && !score_fell && std::abs(most_recent_best_score) != MATE;
    }
    if (!stop) return false;
    time_stop = 1;
    stop_at_root();
    return true;
}

}  // namespace vintrel
