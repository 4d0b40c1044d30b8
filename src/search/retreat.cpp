// Taking a move back: the board, lists and rights return exactly to the parent's.
#include "search/retreat.h"

#include <cstdio>

#include "frontend/output.h"
#include "movegen/generate.h"
#include "position/variants.h"

namespace vintrel {

void restore_board() {
    const int pp = ply;
    const int mover = wh_bl;  // the side to move at the ply returned to made the move
    const int f = move_fr[pp][move_pointer[pp]];
    int t = move_to[pp][move_pointer[pp]];
    const int man = move_fr_before[pp];
    sq[f] = static_cast<signed char>(man);
    if (t <= LAST_SQUARE) {
        change_pili(t, f, man);
    } else {
        int step = 0, kind = 0;
        unpack_promotion(t, step, kind);
        t = f + step * mover;
        if (man != PAWN * mover || (mover == WHITE ? f < 81 : f > 38)) {
            printf(" unpack-promotion....... ");
            shop();
        }
        delete_pili(t, sq[t]);
        add_pili(f, man);
    }
    const int captured = move_to_before[pp];
    sq[t] = static_cast<signed char>(captured);
    if (is_man(captured) && captured != KING && captured != -KING) add_pili(t, captured);
    if (man == KING && f == SQ_E1 && t == SQ_G1) {
        sq[SQ_F1] = EMPTY, sq[SQ_H1] = ROOK, change_castle_pili(SQ_F1, SQ_H1, ROOK);
    } else if (man == KING && f == SQ_E1 && t == SQ_C1) {
        sq[SQ_D1] = EMPTY, sq[SQ_A1] = ROOK, change_castle_pili(SQ_D1, SQ_A1, ROOK);
    } else if (man == -KING && f == SQ_E8 && t == SQ_G8) {
        sq[SQ_F8] = EMPTY, sq[SQ_H8] = -ROOK, change_castle_pili(SQ_F8, SQ_H8, -ROOK);
    } else if (man == -KING && f == SQ_E8 && t == SQ_C8) {
        sq[SQ_D8] = EMPTY, sq[SQ_A8] = -ROOK, change_castle_pili(SQ_D8, SQ_A8, -ROOK);
    } else if (chess_variant == CODE_WILDCASTLE && man == KING && f == SQ_D1 && t == SQ_G1) {
        sq[SQ_F1] = EMPTY, sq[SQ_H1] = ROOK, change_castle_pili(SQ_F1, SQ_H1, ROOK);
    } else if (chess_variant == CODE_WILDCASTLE && man == -KING && f == SQ_D8 && t == SQ_G8) {
        sq[SQ_F8] = EMPTY, sq[SQ_H8] = -ROOK, change_castle_pili(SQ_F8, SQ_H8, -ROOK);
    }
    const int dist = t - f < 0 ? f - t : t - f;
    if (man == PAWN * mover && dist != 10 && dist != 20 && sq[t] == EMPTY) {
        const int victim = t - 10 * mover;  // en passant: the captured pawn stood beside
        sq[victim] = static_cast<signed char>(-PAWN * mover);
        add_pili(victim, -PAWN * mover);
    }
}

// Steps back one ply and restores the board; the parent's pointer is left on the move.
void retreat_one_ply() {
    --ply;
    --ply_1;
    first_sel_ply = gem_first_sel_ply[ply];
    last_ply = gem_last_ply[ply];
    wh_bl = static_cast<signed char>(-wh_bl);
    make_move_status = 0;
    make2_move_status = 0;
    restore_board();
}

}  // namespace vintrel
