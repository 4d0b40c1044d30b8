// perft: the legal-move tree counted with the search's own steps (apply, checks, the next list
// with its king-capture test, the castling rule), every promotion piece included.
#include "search/perft.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/advance.h"
#include "search/clock.h"
#include "search/game_state.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel {

// The castling and king-step rule of move ordering, without the ordering values.
static void mark_unsearchable(int pp) {
    // Zero is enough for the other moves: the loops here just compare the value with SKIP_VALUE.
    for (int i = 0; i < mobilitet[pp]; ++i)
        move_value[pp][i] = illegal_king_move(move_fr[pp][i], move_to[pp][i]) ? SKIP_VALUE : 0;
}

void build_root_list() {
    ply = 0;
    move_pointer[0] = 0;
    enemy_attack_pass();
    make_move_array_basis();
    mark_unsearchable(0);
}

bool make_and_test(int i) {
    move_pointer[ply] = i;
    // The move is read while ply still names the parent's list; the pointer set above is what
    // restore_board later reads to take the move back.
    const signed char from = move_fr[ply][i], to = move_to[ply][i];
    const int mover = wh_bl;
    enter_ply(0);
    apply_move(from, to);
    store_keys();
    const bool legal = find_checks_and_build_list();
    // The side is set from the mover saved at the start, whatever the calls in between did to
    // wh_bl, and for an illegal move too, since retreat_one_ply flips it back in both cases.
    wh_bl = static_cast<signed char>(-mover);
    return legal;
}

// One move of the current ply counted; its own list marked when it was legal.
static bool perft_make(int i) {
    const bool legal = make_and_test(i);
    tv_nodes += 1;
    if (legal) mark_unsearchable(ply);
    return legal;
}

// Even at depth 1 a move has to be made, because its legality comes out of building the reply
// list; it then counts as one leaf without going deeper. From the normal starting position a depth
// of 2 gives 20 root moves, each adding the 20 leaves found here, 400 in all.
static double perft_below(int depth) {
    double nodes = 0;
    const int here = ply;
    for (int i = 0; i < mobilitet[here]; ++i) {
        if (move_value[here][i] == SKIP_VALUE) continue;
        if (perft_make(i)) nodes += depth <= 1 ? 1 : perft_below(depth - 1);
        // An illegal move has entered its ply as well, so the step back is not conditional.
        retreat_one_ply();
    }
    return nodes;
}

double perft_divide(int depth, bool print) {
    const int saved_all = perft_all_promotions;
    perft_all_promotions = 1;
    // retreat_one_ply overwrites last_ply on each step back, so the caller's value is kept here
    // and put back at the end.
    const signed char saved_last = last_ply;
    nulstil();
    build_root_list();
    double total = 0;
    if (depth >= 1 && depth < LAST_PLY_SLOT) {
        for (int i = 0; i < mobilitet[0]; ++i) {
            if (move_value[0][i] == SKIP_VALUE) continue;
            double n = 0;
            if (perft_make(i)) n = depth == 1 ? 1 : perft_below(depth - 1);
            retreat_one_ply();
            // Zero means an illegal move or, above depth 1, a line that ends too early: a mating
            // move prints nothing at depth 2.
            if (n == 0) continue;
            total += n;
            if (print) {
                char text[8];
                coordinate_move_text(move_fr[0][i], move_to[0][i], text);
                printf("%s: %.0f\n", text, n);
            }
        }
    }
    perft_all_promotions = saved_all;
    last_ply = saved_last;
    return total;
}

bool legal_line(const signed char* fr, const signed char* to, int length) {
    const int saved_all = perft_all_promotions;
    perft_all_promotions = 1;
    const signed char saved_last = last_ply;
    nulstil();
    build_root_list();
    int made = 0;
    bool legal = true;
    for (int k = 0; k < length && legal; ++k) {
        const int here = ply;
        int index = -1;
        for (int i = 0; i < mobilitet[here] && index < 0; ++i)
            if (move_fr[here][i] == fr[k] && move_to[here][i] == to[k]) index = i;
        legal = index >= 0 && move_value[here][index] != SKIP_VALUE;
        if (!legal) break;
        legal = make_and_test(index);
        // The illegal move is counted too, since it was made; a move missing from the list or
        // marked SKIP_VALUE breaks out before this. If the third move turns out illegal once made,
        // three plies are taken back.
        ++made;
        if (legal) mark_unsearchable(ply);
    }
    for (; made > 0; --made) retreat_one_ply();
    perft_all_promotions = saved_all;
    last_ply = saved_last;
    return legal;
}

void keep_root_board() { std::memcpy(root_board_cells, board_cells, sizeof root_board_cells); }

// Returns the index of the first move that fails, which is also the number of moves played before
// it. Tested are the squares, the presence of a man and the king's safety, not the way a man
// moves.
int legal_prefix_from_root(const signed char* fr, const signed char* to, int length) {
    // In extinct a king may be left attacked: its capture is a way to win, not an illegal move.
    if (chess_variant == CODE_EXTINCT) return length;
    signed char cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD];
    std::memcpy(cells, root_board_cells, sizeof cells);
    signed char* const b = cells + BOARD_PAD;
    for (int k = 0; k < length; ++k) {
        const int from = fr[k];
        int target = to[k];
        if (from < FIRST_SQUARE || from > LAST_SQUARE) return k;
        const int man = b[from];
        if (man == EMPTY || man == BORDER) return k;  // the line left the board it was made on
        const int side = man > 0 ? WHITE : BLACK;
        int lands = man;
        if (target >= FIRST_PROMOTION && target <= LAST_PROMOTION) {
            int step = 0, kind = 0;
            unpack_promotion(target, step, kind);
            // The step is counted from the mover's side: 10 takes a white pawn from 85 to 95 and a
            // black one from 35 to 25.
            target = from + side * step;
            lands = kind * side;
        }
        if (target < FIRST_SQUARE || target > LAST_SQUARE || b[target] == BORDER) return k;
        const bool is_king = man == KING * side;
        const bool own_rook_taken = is_king && b[target] == ROOK * side;  // fischerandom castling
        const int file_step = target - from;
        if (own_rook_taken) {
            const bool short_side = target > from;
            const int rank_a = from - (tablin[from] - 1);  // the a-file square of the rank
            // Both squares are emptied before either man is placed, because a man may land where
            // one stood: a king on 27 castling with the rook on 28 stays on 27 and would be wiped
            // by a later clearing.
            b[from] = EMPTY;
            b[target] = EMPTY;
            b[rank_a + (short_side ? 6 : 2)] = static_cast<signed char>(man);
            b[rank_a + (short_side ? 5 : 3)] = static_cast<signed char>(ROOK * side);
        } else {
            if (is_king && (file_step == 2 || file_step == -2)) {  // castling as the king's step
                const int rook_from = file_step > 0 ? from + 3 : from - 4;
                const int rook_to = from + file_step / 2;
                if (b[rook_from] == ROOK * side) {
                    b[rook_to] = b[rook_from];
                    b[rook_from] = EMPTY;
                }
            }
            // This has to look at the target before the pawn is written there. A white pawn going
            // from 65 to an empty 76 has a step of 11, so the man on 66 is removed.
            if ((man == PAWN || man == -PAWN) && b[target] == EMPTY && (file_step % 10) != 0)
                b[target - 10 * side] = EMPTY;  // en passant
            b[target] = static_cast<signed char>(lands);
            b[from] = EMPTY;
        }
        int king_square = 0;
        for (int s = FIRST_SQUARE; s <= LAST_SQUARE && king_square == 0; ++s)
            if (b[s] == KING * side) king_square = s;
        // The king was looked up after the move, so a king step is judged on its new square;
        // without a king the test is skipped.
        if (king_square != 0 && square_attacked(b, king_square, -side)) return k;
    }
    return length;
}

double perft(int depth) { return perft_divide(depth, false); }

void perft_command(const char* arguments) {
    char* end = nullptr;
    errno = 0;
    const long depth = strtol(arguments, &end, 10);
    if (end == arguments || errno == ERANGE || depth < 1 || depth > PERFT_DEPTH_MAX) {
        printf("usage: perft DEPTH [FEN]\n");
        return;
    }
    const char* fen = end;
    while (*fen == ' ' || *fen == '\t') ++fen;
    // The game goes on afterwards exactly as it stood, whatever position was counted.
    static GameState game;
    save_game_state(game);
    if (*fen && *fen != '\n' && *fen != '\r') {
        if (!set_fen(fen)) return;  // refused: nothing was changed
    }
    const double start = henttid();
    const double nodes = perft_divide(static_cast<int>(depth), true);
    const double seconds = (henttid() - start) / 100;
    restore_game_state(game);
    printf("perft %ld: %.0f\n", depth, nodes);
    printf("time %.2f s, %.0f nodes per second\n", seconds,
           seconds > 0 ? nodes / seconds : 0.0);
}

}  // namespace vintrel
