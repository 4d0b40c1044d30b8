#pragma once
// Time control: levels, the budget of a move, the clock, the input poll.

namespace vintrel {

inline int seconds_per_move = 0;  // 0 = not in force
inline int gameinxmin = 0;        // the whole game in this many minutes
inline int moves_inxmin = 0;      // y of "y moves in x minutes"
inline int min_forxmoves = 0;
inline int Fischerstartmin = 0;   // base minutes of an increment level
inline int Fischersecmove = 0;    // increment, seconds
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

double henttid();  // hundredths of a second since start ("hent tid": fetch time)
int timepctmovesofar();
int bioskey();     // bytes waiting on standard input, without reading them
void compute_budget();
bool abandon_root_move();  // the ply-1 abandon rule
bool clock_says_stop();    // the root clock test

}  // namespace vintrel
