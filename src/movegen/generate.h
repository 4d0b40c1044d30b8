#pragma once
// Pseudo-legal move generation with attack tables and check detection in one pass.
#include "position/board.h"

namespace vintrel {

// Every cell of the board: a standard leap or step from a square lands inside the table.
inline constexpr int ATTACK_CELLS = BOARD_CELLS;
inline constexpr signed char NO_WHITE_ATTACK = 8;   // attack_w_min of a square no white man attacks
inline constexpr signed char NO_BLACK_ATTACK = -8;  // attack_b_min likewise
inline constexpr int ATTACK_MODE = 1, FULL_MODE = 2;
inline constexpr int SLIDING_RANGE = 7;  // byte 0 of a move table whose steps repeat

// The to-byte of a pawn's promotion by a step of 9, 10 or 11 (White: from + step, Black:
// from - step) to a queen; the rook's, bishop's and knight's follow it.
inline constexpr int promotion_base(int step) { return FIRST_PROMOTION + 5 * (step - 9); }
inline constexpr int PROMOTE_BY_9 = promotion_base(9), PROMOTE_BY_10 = promotion_base(10),
                     PROMOTE_BY_11 = promotion_base(11);

inline int gen_moves_mode = FULL_MODE;
inline signed char attack_w_min[ATTACK_CELLS];  // cheapest white attacker's code, 8 = none
inline signed char attack_b_min[ATTACK_CELLS];  // cheapest black attacker's code, -8 = none
inline signed char attack_w_nul[ATTACK_CELLS];  // reset templates (set by nulstil)
inline signed char attack_b_nul[ATTACK_CELLS];
inline int move_point = 0;                      // moves stored so far at this ply
inline signed char checking_direction1 = 0;     // step from the checking man toward the king
inline signed char checking_direction2 = 0;     // the second checker's step (double check)
inline signed char sq_checking_man = 0, sq_checked_king = 0;
inline unsigned char sq_avoid_check[BOARD_CELLS];  // 1: a non-king man may move here in check
inline signed char only_kingmoves_from = 0;     // double check: only this king moves
inline unsigned char make2_move_status = 0;     // 1: the enemy king can be captured
inline unsigned char quiet = 1;                 // 1 while the node still counts as quiet
inline int list_full = 0;                       // moves dropped because a ply's list was full
inline bool standard_steps = true;  // standard tables walked with compiled-in steps (off: tests)
inline int perft_all_promotions = 0;            // 1: every promotion piece is generated

extern const signed char grid[BOARD_CELLS];     // gridchess 2x2 cell of a square, 0 off board

// One pass for the side wh_bl in mode gen_moves_mode at ply `ply`: its attack table, the
// checks it gives (attack mode) or whether it can take the enemy king, and in full mode its
// moves, move_point of them in move_fr/move_to[ply] (nothing written past them).
void generate_moves();
void make_move_array_basis();
// The attack pass of the side not to move, with its check information marked, as every
// full generation of the side to move needs it first.
void enemy_attack_pass();
void turn_sqavoid(int mark);
// The working move tables have been written (table setup, variant selection): settles once
// whether they are the standard ones, which the standard pass may walk with compiled-in steps,
// instead of comparing all five at every pass.
void note_move_tables();
// Variant code 1: the man on the square is defended by a friendly pawn (never in standard chess).
int pawncovered(int square);
// 1 when a king move of the side to move (wh_bl) goes to an attacked square, or a castling
// starts in check or passes an attacked square; reads the enemy attack table of this node.
int illegal_king_move(int from, int to);

}  // namespace vintrel
