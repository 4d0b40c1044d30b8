#pragma once
// Static exchange evaluation and the quiet-position test.
#include "position/board.h"

namespace vintrel {

inline int start_SEE[BOARD_CELLS];      // threat value of the man on a square before a trial move
inline signed char sq_worst1 = 0, sq_worst2 = 0;  // the two most threatened own men
inline int sq_worst_score1 = 0, sq_worst_score2 = 0;
inline int w_worst_SEE = 0;             // worst exposure after the trial move (both colours)
inline unsigned char sw_worst = 0;      // 1 while the worst squares are asked explicitly
inline signed char prefr = 0, preto = 0;  // the trial move; prefr 0 = none in force
inline signed char pretobefore = -1;    // what stood on preto before it (-1 empty)
inline bool trial_exchange_memo = true;  // reuse exchanges across a node's trial moves (off: tests)
inline bool exchange_vector_lookups = true;  // standard attackers read at once where built (off: tests)

int find_SEE_value(int square);
void new_exchange_position();  // a node's moves are about to be ordered: its board is fixed
void w_find_start_SEE(int square);
void b_find_start_SEE(int square);
void w_find_SEE(int square);
void b_find_SEE(int square);
int w_threat_after(int square);  // the threat on an own man after the trial move, no worst test
int b_threat_after(int square);
// What the rules decide for an own man after the trial move: its start value kept, its
// exchange recomputed, or no threat. The tests read it; the scans take the value above.
enum class ThreatVerdict { keep, recompute, zero };
ThreatVerdict w_threat_verdict(int square);
ThreatVerdict b_threat_verdict(int square);
void new_is_w_piece_quiet(int square);
void new_is_b_piece_quiet(int square);
unsigned char quiet_position();

}  // namespace vintrel
