// Endgame predicates shared by the search's draw tests, the evaluation and the game-over test.
#include "eval/endgame.h"

#include <cstdio>
#include <cstdlib>

#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

static int square_colour(int s) { return (tablin[s] % 2) != (tabrow[s] % 2); }  // 1 light

int bishops_on_diff_sq_colour(const signed char* list) {
    if (variant) return 1;
    for (int i = 1; i < PILI_SQUARES && list[i] != 0; ++i)
        if (square_colour(list[i]) != square_colour(list[i - 1])) return 1;
    return 0;
}

// Minor pieces alone against a bare king: can they never mate?
static int minors_cannot_mate(const signed char* bishops, const signed char* knights) {
    const int nb = bishops[PILI_COUNT], nn = knights[PILI_COUNT];
    if (nb >= 2 && nn == 0) return bishops_on_diff_sq_colour(bishops) ? 0 : 1;
    if (nb <= 1 && nn == 0) return 1;
    if (nn >= 2) return 0;
    return nb == 0 ? 1 : 0;  // exactly one knight
}

int dead_draw() {
    const int K = men_value[KING];
    if (b_materiel[ply] > K || pili_count(piliwp) > 0) {
        if (w_materiel[ply] != K) return 0;
        if (pili_count(pilibp) || pili_count(pilibq) || pili_count(pilibr)) return 0;
        return minors_cannot_mate(pilibb, pilibn);
    }
    if (pili_count(piliwq) || pili_count(piliwr)) return 0;
    return minors_cannot_mate(piliwb, piliwn);
}

int w_king_near_corner(int square, int& corner) {
    if (variant) return 1;
    if (square == SQ_G1 || square == SQ_H1 || square == 37 || square == 38) {
        corner = SQ_H1;
        return 1;
    }
    if (square == SQ_A1 || square == SQ_B1 || square == 31 || square == 32) {
        corner = SQ_A1;
        return 1;
    }
    return 0;
}

int b_king_near_corner(int square, int& corner) {
    if (variant) return 1;
    if (square == SQ_G8 || square == SQ_H8 || square == 87 || square == 88) {
        corner = SQ_H8;
        return 1;
    }
    if (square == SQ_A8 || square == SQ_B8 || square == 81 || square == 82) {
        corner = SQ_A8;
        return 1;
    }
    return 0;
}

int all_pawns_on_kingfile(const signed char* list, int file) {
    if (variant) return 1;
    if (list[0] == 0) return 0;
    for (int i = 0; i < PILI_SQUARES && list[i] != 0; ++i)
        if (tablin[list[i]] != file) return 0;
    return 1;
}

static int king_distance(int a, int b) {
    const int df = std::abs(tablin[a] - tablin[b]), dr = std::abs(tabrow[a] - tabrow[b]);
    return df > dr ? df : dr;
}

int krkppp(int pawn_king, int rook_king, int pawn) {
    const bool white = sq[pawn] == PAWN;
    const int d = white ? 10 : -10;
    const int q = white ? 90 + tablin[pawn] : 20 + tablin[pawn];
    const int n = white ? 8 - tabrow[pawn] : tabrow[pawn] - 1;
    if (king_distance(pawn_king, pawn + d) <= 1 && king_distance(rook_king, q) > 2 * n + 1) return 1;
    const bool seventh = white ? pawn > 78 : pawn <= 40;
    if (king_distance(pawn_king, pawn) == 1 && seventh && king_distance(rook_king, q) > 3) return 1;
    return 0;
}

int game_evt_draw() {
    if (variant == 0 && dead_draw() == 1) {
        puts("\ndraw by insuff. mat.");
        puts("game is a draw");
        return 1;
    }
    int matches = 0;
    for (int i = game_pointer - 4; i >= 0; i -= 2) {
        if (game_id[i] == game_id[game_pointer] && game_idx[i] == game_idx[game_pointer] &&
            game_idx2[i] == game_idx2[game_pointer] && ++matches == 2) {
            puts("\ndraw by 3 x repeat");
            puts("game is a draw");
            return 1;
        }
    }
    if (p[0].fifty_count >= 100) {
        puts("draw by 50 move rule");
        puts("game is a draw");
        return 1;
    }
    return 0;
}

}  // namespace vintrel
