#pragma once
// Search output: score and time texts, the move, the search-line view, the search trace.
#include <cstddef>
#include <cstdio>

#include "frontend/input/input.h"        // xboard: the protocol mode, read by every printer
#include "frontend/notation/notation.h"  // the move and square texts printed here

namespace vintrel {

inline char p99[128];        // scratch for composed texts
inline FILE* fp = nullptr;   // "vintrel.trc", the search trace
inline int icc = 0;          // a chess server relays the game
inline int resign_on = 1, resigncounter = 0;
inline int evermoves_160 = 160;
inline double wtid = 0, btid = 0;  // seconds used by white and black
inline double tid = 0, maxmovetime = 0, tv_sessionmovetime = 0, tv_sessionmoves = 0;
inline int normal_epd = 1, solu = 0, unsolved = 0;
inline char solution_xxx[61];
inline signed char prt_fr[52], prt_to[52];

extern const char VERSION_TEXT[];
extern const char BUILD_DATE_TEXT[];

void p99_a1_h8(int square);
void print_a1_h8(int square);
void print_kqrbnp(int code);
void print_vurdering(int score);
void print_best_move_ply_zero(int flag);
void print_move();
// Under the protocol: the thinking line "depth score time nodes line" of a new best root move,
// with the root's best line from pv_fr/pv_to, ended at once (nothing with "nopost"); returns
// false at the console, where the search prints its own longer line.
bool print_thinking_line(int depth, int score);
// Mate scores: N moves to mate (negative: mated in N) for a score of the mover's view; 0 when
// the score is no mate. xboard reads 100000 + N and -100000 - N; UCI "mate N".
inline constexpr int XBOARD_MATE = 100000;
int mate_in_moves(int score);
int xboard_score(int score);
void uci_score_text(int score, char* out, size_t size);
// The line that opens an iteration; printed at the console only (an interface would read it
// as thinking output with an empty line).
void print_iteration_start(int depth);
// A search diagnostic that stands inside a line: at the console only.
void print_console_tag(const char* tag);
void make_display();
void print_line();
void shop();
// The speed test's lines (its time and the speed factor derived from it).
void print_pc_speed();
void p99_secsofar();
void writesecsofar();
void p99_seconds_used();
// "best move so far: ", the squares of the root's best move and its score (the trace record
// of a new best root move, after its time prefix).
void write_best_move_so_far(FILE* f);

}  // namespace vintrel
