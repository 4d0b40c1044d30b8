/*
 * Fills the engine's global attack table, check fields, quiet flag and move list for the side
 * wh_bl, returning nothing. reference_generate_moves resets the outputs, then sends each listed
 * man through pawn or walk, which record attacks and, in full mode, hand moves to store; castle
 * comes last. A node takes two passes. The attack pass for the side not to move notes which steps
 * reach the king, and the full pass for the mover reads those check fields, with sq_avoid_check
 * prepared in between. The caller must set wh_bl, the mode and quiet, and clear the checking
 * directions before the attack pass.
 */
#pragma once
// The generator's rules walked plainly, one man and one square at a time, straight from the move
// tables: what generate_moves must leave behind, for the tests to check the fast pass against.
// Every man of the side in the fixed order, every step of its working table, every square in
// turn, each rule tested where it applies; no flags, no compiled-in steps.
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"

namespace vintrel_test {

namespace reference {

using namespace vintrel;  // the plain walk reads the engine's globals throughout

inline bool white_side() { return wh_bl == WHITE; }
inline bool full_mode() { return gen_moves_mode == FULL_MODE; }
inline signed char* own_attacks() { return white_side() ? attack_w_min : attack_b_min; }
inline int enemy_king() { return white_side() ? sqbk : sqwk; }
// Codes from -1 to 1 belong to neither side.
inline bool own_man(int c) { return white_side() ? c > 1 : c < -1; }
inline bool enemy_man(int c) { return white_side() ? c < -1 : c > 1; }

// A full list leaves move_point at MAX_MOVES and only counts the loss; list_full is not reset
// here, so it adds up over passes.
inline void store(int from, int to) {
    if (move_point >= MAX_MOVES) {
        ++list_full;
        return;
    }
    move_fr[ply][move_point] = static_cast<signed char>(from);
    move_to[ply][move_point] = static_cast<signed char>(to);
    ++move_point;
}

// Looks back along the pawn's capture steps 9 and 11: a white man on e4 is held by a pawn on d3
// (e4 - 11) or f3 (e4 - 9).
inline bool pawn_defends(int square) {
    if (!variant) return false;
    const int c = sq[square];
    if (c > 1) return sq[square - 9] == PAWN || sq[square - 11] == PAWN;
    if (c < -1) return sq[square + 9] == -PAWN || sq[square + 11] == -PAWN;
    return false;
}

// The quiet test of an attack just recorded on square.
inline void attack_quiet(int square) {
    if (!quiet) return;
    const int c = sq[square];
    if (!enemy_man(c)) return;
    // Reads the other side's table, so that side's pass must have run before for the answer to fit
    // the position.
    const bool undefended =
        white_side() ? attack_b_min[square] == NO_BLACK_ATTACK : attack_w_min[square] == NO_WHITE_ATTACK;
    if (undefended) {
        quiet = 0;
        return;
    }
    // The entry just written is the lightest attacker so far. Against a defended man only a
    // lighter attacker ends the quiet, and a knight on a bishop counts as an even trade.
    const int attacker = white_side() ? attack_w_min[square] : -attack_b_min[square];
    const int victim = c < 0 ? -c : c;
    if (attacker < victim && !(attacker == KNIGHT && victim == BISHOP)) quiet = 0;
}

// The first check keeps step, checker and king square; a later one keeps only its step, which is
// why walk has to look at the board to judge the second checker.
inline void check_on(int step, int from, int king_square) {
    if (checking_direction1 == 0) {
        checking_direction1 = static_cast<signed char>(step);
        sq_checking_man = static_cast<signed char>(from);
        sq_checked_king = static_cast<signed char>(king_square);
    } else {
        checking_direction2 = static_cast<signed char>(step);
    }
}

inline bool slides(const signed char* table) { return table[0] == SLIDING_RANGE; }

// Asks the move table rather than the kind of man whether the check runs on past the king. Pawns
// and kings fall to false.
inline bool checker_slides() {
    const int c = sq[sq_checking_man];
    switch (c < 0 ? -c : c) {
        case ROOK: return slides(rook);
        case BISHOP: return slides(bishop);
        case QUEEN: return slides(queen);
        case KNIGHT: return slides(knight);
        default: return false;
    }
}

inline bool same_grid_cell(int a, int b) { return chess_variant == CODE_GRIDCHESS && grid[a] == grid[b]; }

// One man on from with a move table.
inline void walk(const signed char* table, int from) {
    if (chess_variant == 1 && pawn_defends(from)) return;
    // The code comes from the board, not from the list that named the square, so a king's square
    // in the rook list walks rook steps as a king.
    const int code = sq[from];
    if (!is_man(code)) return;
    const bool is_king = code == KING * wh_bl;
    signed char* attack = own_attacks();
    for (int i = 1; table[i] != TABLE_END; ++i) {
        const int d = table[i];
        for (int s = from + d;; s += d) {
            const int target = sq[s];
            if (target == BORDER) break;
            // Each cell keeps the attacker nearest zero: smaller for White, larger for Black. The
            // quiet and check tests hang on an improved entry, so a later man no lighter than the
            // one already noted on the king's square adds no second check.
            const bool improves = white_side() ? code < attack[s] : code > attack[s];
            if (improves) {
                attack[s] = static_cast<signed char>(code);
                attack_quiet(s);
                if (s == enemy_king()) {
                    if (full_mode())
                        make2_move_status = 1;
                    else
                        check_on(d, from, s);
                }
            }
            // Comes after the attack is recorded, so that own men count as defended.
            if (own_man(target)) break;
            if (full_mode()) {
                if (is_king) {
                    const int enemy_pawn = -PAWN * wh_bl;
                    const bool pawn_attacks = sq[s + 9 * wh_bl] == enemy_pawn ||
                                              sq[s + 11 * wh_bl] == enemy_pawn;
                    // A step runs from checker to king, so going on by the same step stays in the
                    // line. A black rook on e8 checking a king on e4 gives -10, and e4-e3 is
                    // refused. For the second check a pawn next to the king does not slide, so
                    // that step stays open. Squares attacked by other men are still listed.
                    if ((d == checking_direction1 && checker_slides()) ||
                        (d == checking_direction2 && sq[from - d] != enemy_pawn) || pawn_attacks)
                        break;
                    if (!same_grid_cell(s, from)) store(from, s);
                } else {
                    // A refused square does not end the ray; a bishop may block a check further
                    // along.
                    const bool refused = (checking_direction1 != 0 && !sq_avoid_check[s]) ||
                                         (only_kingmoves_from != 0 && from != only_kingmoves_from) ||
                                         same_grid_cell(s, from);
                    if (!refused) store(from, s);
                }
            }
            if (target != EMPTY || !slides(table)) break;
        }
    }
}

inline void pawn_move(int from, int to, int base) {
    // The en-passant square is let through because the capture may remove the checking pawn, which
    // stands on a different square.
    if (checking_direction1 != 0 && !sq_avoid_check[to] && to != p[ply].ep_square) return;
    if (same_grid_cell(to, from)) return;
    const bool seventh = white_side() ? from >= SQ_A8 - 10 : from <= SQ_H1 + 10;
    if (!seventh || base == 0) {
        store(from, to);
        return;
    }
    // Promotions store a code in place of the target square: base says which step was taken, and
    // the offset 0 to 3 which piece.
    store(from, base);
    if (chess_variant == CODE_SHATRANJ) return;
    // The two middle pieces are added only on request or when the root score is on the bad side of
    // a draw for intern: with intern WHITE, draw_score 0 and best_score[0] -50, all four are
    // stored.
    const bool root_worse = (intern == WHITE && best_score[0] < draw_score) ||
                            (intern == BLACK && best_score[0] > draw_score);
    if (perft_all_promotions || tv_pat > 0 || root_worse) {
        store(from, base + 1);
        store(from, base + 2);
    }
    store(from, base + 3);
}

inline void pawn(int from) {
    if (chess_variant == 1 && pawn_defends(from)) return;
    const int f = wh_bl;
    // In a double check pawns still record their attacks below but make no moves.
    const bool moves = full_mode() && only_kingmoves_from == 0;
    if (moves && sq[from + 10 * f] == EMPTY) {
        pawn_move(from, from + 10 * f, PROMOTE_BY_10);
        const bool home = f == WHITE ? from <= SQ_H1 + 10 : from >= SQ_A8 - 10;
        if (chess_variant != CODE_SHATRANJ && home && sq[from + 20 * f] == EMPTY)
            pawn_move(from, from + 20 * f, 0);
    }
    const int steps[2] = {9 * f, 11 * f};
    const int bases[2] = {PROMOTE_BY_9, PROMOTE_BY_11};
    for (int k = 0; k < 2; ++k) {
        const int t = from + steps[k];
        // Written without comparing, since pawns are walked first and the cell can hold only its
        // start value or another pawn.
        own_attacks()[t] = static_cast<signed char>(PAWN * f);
        attack_quiet(t);
        if (t == enemy_king()) {
            if (full_mode())
                make2_move_status = 1;
            else
                check_on(steps[k], from, t);
        }
        // ep_square is 0 when there is none, so a target of 0 must not match it.
        if (moves && (enemy_man(sq[t]) || (t == p[ply].ep_square && t != 0)))
            pawn_move(from, t, bases[k]);
    }
}

inline void castle() {
    const bool white = white_side();
    const PositionRecord& rec = p[ply];
    // Only the value 1 counts as a right. Check and attacked squares on the king's way are not
    // tested here.
    const int rights[2] = {white ? rec.castle_w_short : rec.castle_b_short,
                           white ? rec.castle_w_long : rec.castle_b_long};
    if (chess_variant == CODE_FISCHERANDOM) {
        const int king_sq = white ? sqwk : sqbk;
        const int rooks[2] = {castle_rook_square[white ? CASTLE_W_SHORT : CASTLE_B_SHORT],
                              castle_rook_square[white ? CASTLE_W_LONG : CASTLE_B_LONG]};
        for (int i = 0; i < 2; ++i) {
            if (rights[i] != 1 || rooks[i] == 0 || sq[rooks[i]] != ROOK * wh_bl) continue;
            int king_to = 0, rook_to = 0;
            castling_960_targets(king_sq, rooks[i], king_to, rook_to);
            bool free = true;
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
                const bool on_king_way = (s >= king_sq && s <= king_to) || (s <= king_sq && s >= king_to);
                const bool on_rook_way = (s >= rooks[i] && s <= rook_to) || (s <= rooks[i] && s >= rook_to);
                // King and rook may pass through each other's squares. With the king going e1-g1
                // and the rook h1-f1, only f1 and g1 must be empty.
                if ((on_king_way || on_rook_way) && sq[s] != EMPTY && s != king_sq && s != rooks[i])
                    free = false;
            }
            // The move is written as the king going to its own rook's square, unlike the two-file
            // king moves below.
            if (free) store(king_sq, rooks[i]);
        }
        return;
    }
    // Shifts the first-rank squares to the eighth for Black, 70 with ten cells to a rank.
    const int rank = white ? 0 : SQ_A8 - SQ_A1;
    const int k = KING * wh_bl, r = ROOK * wh_bl;
    auto empty = [&](int s) { return sq[s + rank] == EMPTY; };
    if (sq[SQ_E1 + rank] == k) {
        if (rights[0] == 1 && sq[SQ_H1 + rank] == r && empty(SQ_F1) && empty(SQ_G1))
            store(SQ_E1 + rank, SQ_G1 + rank);
        // b1 must be empty for the rook, though the king never crosses it.
        if (rights[1] == 1 && sq[SQ_A1 + rank] == r && empty(SQ_D1) && empty(SQ_C1) && empty(SQ_B1))
            store(SQ_E1 + rank, SQ_C1 + rank);
    } else if (chess_variant == CODE_WILDCASTLE && sq[SQ_D1 + rank] == k) {
        if (rights[0] == 1 && sq[SQ_H1 + rank] == r && empty(SQ_E1) && empty(SQ_F1) && empty(SQ_G1))
            store(SQ_D1 + rank, SQ_G1 + rank);
    }
}

}  // namespace reference

// One pass for the side wh_bl in mode gen_moves_mode, as generate_moves: the side's attack
// table, the check information (attack mode) or the king-capture verdict, the quiet flag, and
// in full mode the list of ply `ply` (bounded, dropped moves counted in list_full).
inline void reference_generate_moves() {
    using namespace reference;
    const bool white = white_side();
    // Only the own side's table is reset; the other side's must survive for the quiet test.
    for (int s = FIRST_SQUARE; s < ATTACK_CELLS; ++s)
        own_attacks()[s] = white ? attack_w_nul[s] : attack_b_nul[s];
    move_point = 0;
    make2_move_status = 0;
    only_kingmoves_from = 0;
    // Two checks cannot both be blocked or captured by another man, so only the king may move.
    if (checking_direction2 != 0 && full_mode()) only_kingmoves_from = white ? sqwk : sqbk;
    const signed char* lists[5] = {white ? piliwp : pilibp, white ? piliwr : pilibr,
                                   white ? piliwb : pilibb, white ? piliwn : pilibn,
                                   white ? piliwq : pilibq};
    const signed char* tables[5] = {nullptr, rook, bishop, knight, queen};
    for (int kind = 0; kind < 5; ++kind) {
        if (kind == 4) {  // the king comes before the queens
            const int own_king = white ? sqwk : sqbk;
            if (chess_variant != 1 && own_king != 0 && !make2_move_status) walk(king, own_king);
        }
        // Lists end at a zero square. Once the enemy king is hit, the man at hand finishes its
        // steps and no further man is walked, leaving the list partial.
        for (int i = 0; i < PILI_SQUARES && lists[kind][i] != 0 && !make2_move_status; ++i) {
            const int from = lists[kind][i];
            if (kind == 0) {
                pawn(from);
                continue;
            }
            walk(tables[kind], from);
            // In these variants the man in the queen list also has the knight's steps, walked
            // after its own.
            if (kind == 4 && (chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP) &&
                !make2_move_status)
                walk(knight, from);
        }
    }
    if (full_mode() && only_kingmoves_from == 0 && chess_variant != 1 && !make2_move_status) castle();
}

}  // namespace vintrel_test
