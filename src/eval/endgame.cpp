// Endgame predicates shared by the search's draw tests, the evaluation and the game-over test.
#include "eval/endgame.h"

#include <cstdio>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/terms.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// Compares the parity of file and rank: h1 has file 8 and rank 1, which differ, giving 1; a1 has 1
// and 1, giving 0. The values are only compared with each other, so callers depend on equality and
// not on which colour is 1.
int bishop_square_colour(int s) { return (tablin[s] % 2) != (tabrow[s] % 2); }  // 1 light

int bishops_on_diff_sq_colour(const signed char* list) {
    // With a nonzero variant the answer is always 1, so callers never treat the bishops as
    // confined to one colour.
    if (variant) return 1;
    // Comparing neighbours is enough: if no adjacent pair differs, the whole list has one colour.
    // A zero entry ends the list, and a single bishop gives 0.
    for (int i = 1; i < PILI_SQUARES && list[i] != 0; ++i)
        if (bishop_square_colour(list[i]) != bishop_square_colour(list[i - 1])) return 1;
    return 0;
}

// Minor pieces alone against a bare king: can they never mate?
static int minors_cannot_mate(const signed char* bishops, const signed char* knights) {
    // The count is stored in the list itself at PILI_COUNT, apart from the squares.
    const int nb = bishops[PILI_COUNT], nn = knights[PILI_COUNT];
    if (nb >= 2 && nn == 0) return bishops_on_diff_sq_colour(bishops) ? 0 : 1;
    if (nb <= 1 && nn == 0) return 1;
    // Two or more knights do not count as dead here, whatever the bishops, because a mate position
    // exists even if it cannot be forced. A bishop with one knight gives 0 below for the same kind
    // of reason.
    if (nn >= 2) return 0;
    return nb == 0 ? 1 : 0;  // exactly one knight
}

// Returns 1 only when at least one side is a bare king and the other has no pawn, rook or queen
// and too few minors. If both sides have a man beside the king the result is 0, even for minor
// against minor. Two bare kings reach the last line with zero counts and give 1.
int dead_draw() {
    const int K = men_value[KING];
    // The branch is taken when Black has more than a king or White has a pawn; White must then be
    // bare, so a White pawn ends in 0. Past this block Black is known to be bare and White
    // pawnless, which is why only White's queens and rooks remain to be tested.
    if (b_materiel[ply] > K || pili_count(piliwp) > 0) {
        if (w_materiel[ply] != K) return 0;
        if (pili_count(pilibp) || pili_count(pilibq) || pili_count(pilibr)) return 0;
        return minors_cannot_mate(pilibb, pilibn);
    }
    if (pili_count(piliwq) || pili_count(piliwr)) return 0;
    return minors_cannot_mate(piliwb, piliwn);
}

// Writes corner only when a match is found. With a nonzero variant it returns 1 and leaves corner
// untouched, so a caller must initialise corner to 0 and test it as well as the result.
int w_king_near_corner(int square, int& corner) {
    if (variant) return 1;
    // Squares grow by ten per rank with a1 at 21, so 37 and 38 are g2 and h2. The zone is the
    // corner and its three neighbours.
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

// The same contract as the White version, at the other end of the board: 87 and 88 are g7 and h7,
// 81 and 82 are a7 and b7.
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
    // An empty list must fail here, otherwise the loop would find no mismatch and report success.
    if (list[0] == 0) return 0;
    for (int i = 0; i < PILI_SQUARES && list[i] != 0; ++i)
        if (tablin[list[i]] != file) return 0;
    return 1;
}

// Returns 1 when the pawn, helped by its king, should hold the rook. The pawn's colour is read
// from the board, so the pawn must stand on sq when this is called.
int krkppp(int pawn_king, int rook_king, int pawn) {
    const bool white = sq[pawn] == PAWN;
    const int d = white ? 10 : -10;
    // q is the promotion square on the pawn's file and n the number of single steps to it. A white
    // pawn on e6 (75) gives q = 95 and n = 2.
    const int q = white ? 90 + tablin[pawn] : 20 + tablin[pawn];
    const int n = white ? 8 - tabrow[pawn] : tabrow[pawn] - 1;
    // The pawn's king must stand on or touch the square ahead, and the rook's king must be too far
    // off. For the e6 pawn its distance to e8 has to exceed 2 * 2 + 1 = 5.
    if (king_distance(pawn_king, pawn + d) <= 1 && king_distance(rook_king, q) > 2 * n + 1) return 1;
    // One step from promotion (81 to 88 for White, 31 to 38 for Black) it suffices that the king
    // touches the pawn itself, even if it does not reach the square ahead.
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
    // Steps of two visit only positions with the same side to move, and four plies back is the
    // earliest a position can recur. All three keys must agree, and two earlier matches plus the
    // current position make three occurrences.
    for (int i = game_pointer - 4; i >= 0; i -= 2) {
        if (game_id[i] == game_id[game_pointer] && game_idx[i] == game_idx[game_pointer] &&
            game_idx2[i] == game_idx2[game_pointer] && ++matches == 2) {
            puts("\ndraw by 3 x repeat");
            puts("game is a draw");
            return 1;
        }
    }
    // The counter runs in single moves of either side, so 100 means fifty by each.
    if (p[0].fifty_count >= 100) {
        puts("draw by 50 move rule");
        puts("game is a draw");
        return 1;
    }
    return 0;
}

// --- evaluation terms ------------------------------------------------------------------------

// clang-format off
const SquareTable edge = by_ranks({
    {9, 3, 3, 3, 3, 3, 3, 9},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {5, 0, 0, 0, 0, 0, 0, 7},
    {9, 8, 8, 8, 8, 8, 8, 9}});
// clang-format on
inline constexpr int EDGE_CORNER = 9, EDGE_RANK_1 = 8, EDGE_RANK_8 = 3, EDGE_FILE_A = 5,
                     EDGE_FILE_H = 7;

static int pieces_of(const signed char* n, const signed char* b, const signed char* r,
                     const signed char* q) {
    return pili_count(n) + pili_count(b) + pili_count(r) + pili_count(q);
}

// One side cannot win with these men alone (no queen, rook or pawn).
static int cannot_win(const signed char* pawns, const signed char* knights,
                      const signed char* bishops, const signed char* rooks,
                      const signed char* queens) {
    // Looks at one side's men only, unlike dead_draw, so both flags can be set in the same
    // position.
    if (pili_count(queens) || pili_count(rooks) || pili_count(pawns)) return 0;
    const int nb = pili_count(bishops), nn = pili_count(knights);
    if (nb > 0) return nn == 0 && (nb == 1 || !bishops_on_diff_sq_colour(bishops));
    if (nn <= 1) return 1;
    return nn == 2 && ply > 3;  // two knights mate only with help; near the root keep trying
}

// The flags let the final score adjustment raise or lower the value to the draw score when it
// favours a side that cannot win.
void set_insufficient_material() {
    w_insufmat = cannot_win(piliwp, piliwn, piliwb, piliwr, piliwq);
    b_insufmat = cannot_win(pilibp, pilibn, pilibb, pilibr, pilibq);
}

// Longest run of neighbouring files without a pawn of either colour.
static int longest_pawnless_run() {
    // With pawns only on the a, b and h files the run is c to g, so the result is 5. A file with a
    // pawn resets the run; a pawnless board gives 8.
    int best = 0, run = 0;
    for (int f = 1; f <= 8; ++f) {
        run = (wbauern[f] + sbauern[f] == 0) ? run + 1 : 0;
        if (run > best) best = run;
    }
    return best;
}

static bool pawn_on_file(int f) { return f >= 1 && f <= 8 && wbauern[f] + sbauern[f] > 0; }

// A king's closeness to the pawns: bonus next to them, penalty by the distance to the farther
// nearest pawn file otherwise. White's sign; the caller negates it for Black.
static int king_to_pawns(int king_square, int J) {
    const int g = file_of(king_square);
    int add = 0;
    if (pawn_on_file(g)) add += 2 * J;
    if (g > 1 && pawn_on_file(g - 1)) add += J;
    if (g < 8 && pawn_on_file(g + 1)) add += J;
    if (add != 0) return add;
    // The scan starts two files away because the king's own and adjacent files have just added
    // nothing. King on the e file with pawns on a and h: right is 3, left is 4, result -60. With
    // no pawns both stay 0 and so does the penalty.
    int right = 0, left = 0;
    for (int f = g + 2; f <= 8 && right == 0; ++f)
        if (pawn_on_file(f)) right = f - g;
    for (int f = g - 2; f >= 1 && left == 0; --f)
        if (pawn_on_file(f)) left = g - f;
    return -15 * (right > left ? right : left);
}

// The result is positive when White's king is better placed. Both kings use the same J, so kings
// on one file cancel to 0.
int king_pawn_files() {
    const int J = longest_pawnless_run();
    return king_to_pawns(sqwk, J) - king_to_pawns(sqbk, J);
}

// Are the way-out squares of a king on the edge all attacked by the other side?
static bool edge_king_shut_in(int k, bool (*attacked)(int)) {
    // Only squares leading off the edge are tested, not those along it. In a corner the diagonal
    // square must be attacked plus one of the two edge squares; the last corner return handles a8.
    // A king away from the edge gives false.
    switch (edge[k]) {
    case EDGE_RANK_1: return attacked(k + 9) && attacked(k + 10) && attacked(k + 11);
    case EDGE_RANK_8: return attacked(k - 9) && attacked(k - 10) && attacked(k - 11);
    case EDGE_FILE_A: return attacked(k - 9) && attacked(k + 1) && attacked(k + 11);
    case EDGE_FILE_H: return attacked(k - 11) && attacked(k - 1) && attacked(k + 9);
    case EDGE_CORNER:
        if (k == SQ_H1) return attacked(SQ_G2) && (attacked(SQ_G1) || attacked(SQ_H2));
        if (k == SQ_A1) return attacked(SQ_B2) && (attacked(SQ_B1) || attacked(SQ_A2));
        if (k == SQ_H8) return attacked(SQ_G7) && (attacked(SQ_G8) || attacked(SQ_H7));
        return attacked(SQ_B7) && (attacked(SQ_A7) || attacked(SQ_B8));
    default: return false;
    }
}
// Black men have negative codes, so the limit is -KING and the comparison is reversed from
// White's. Entries beyond the king's code count as not attacked.
static bool black_attacks(int s) { return attack_b_min[s] >= -KING; }
static bool white_attacks(int s) { return attack_w_min[s] <= KING; }

int trapped_kings() {
    int t = 0;
    // A king square of 0 means no king is there to test, and the guard keeps it from being looked
    // up.
    if (sqwk != 0 && edge_king_shut_in(sqwk, black_attacks)) t -= 35;
    if (sqbk != 0 && edge_king_shut_in(sqbk, white_attacks)) t += 35;
    return t;
}

// Takes the running score and returns it corrected, from White's point of view. The order matters:
// the opposite-bishop step rescales what the earlier steps added, while the later material
// corrections are applied at full size.
int late_endgame(int v) {
    const int w = w_materiel[ply], b = b_materiel[ply], R = men_value[ROOK];
    const int wp = pili_count(piliwp), bp = pili_count(pilibp);
    const int wn = pili_count(piliwn), bn = pili_count(pilibn), wb = pili_count(piliwb),
              bb = pili_count(pilibb), wr = pili_count(piliwr), br = pili_count(pilibr),
              wq = pili_count(piliwq), bq = pili_count(pilibq);

    // Step 1. Drive the lone king toward h8 and bring the kings together.
    if (king_corner != 0) {
        const int dist = abs_int(file_of(sqwk) - file_of(sqbk)) + abs_int(rank_of(sqwk) - rank_of(sqbk));
        if (w - b >= R) {
            // The squares sum peaks on h8: a black king there gives 3 * 128 = 384 against 6 on a1.
            // With White's king on f6 the distance is 4, so the term is 384 - 16 = 368.
            v += 3 * (file_of(sqbk) * file_of(sqbk) + rank_of(sqbk) * rank_of(sqbk)) - 4 * dist;
        } else if (b - w >= R) {
            v += 4 * dist - 3 * (file_of(sqwk) * file_of(sqwk) + rank_of(sqwk) * rank_of(sqwk));
        }
    }
    // Step 2. The side without pawns is bare of counterplay.
    if (w > b + 250 && bp == 0)
        v += 125;
    else if (b > w + 250 && wp == 0)
        v -= 125;
    // Step 3. Opposite-coloured bishops, and the rook ending with a single pawn.
    if (wb == 1 && bb == 1 &&
        bishop_square_colour(piliwb[0]) != bishop_square_colour(pilibb[0])) {
        if (wn + bn + wr + br + wq + bq == 0) {
            // Large scores lose 80 and small ones are halved, which meet at the border: 161
            // becomes 81 and 160 becomes 80.
            if (v >= 161)
                v -= 80;
            else if (v < -160)
                v += 80;
            else
                v /= 2;
        } else {
            // With other pieces on the board the reduction is milder, joining at 81 to 41 and 80
            // to 40.
            if (v >= 81)
                v -= 40;
            else if (v <= -81)
                v += 40;
            else
                v /= 2;
        }
    } else if (wb + bb + wn + bn == 0 && wr == 1 && br == 1 && wq + bq == 0 && wp + bp == 1) {
        if (v > 50)
            v -= 50;
        else if (v < -50)
            v += 50;
    }
    // Nonzero variants keep the corrections made so far but skip the material rules below.
    if (variant != 0) return v;
    // Step 4. Material that is hard to win without pawns.
    if (wp == 0) {
        if (wq == 0 && wr == 0) {
            // Penalties are fixed amounts and do not stop at zero. Bishop and knight against a
            // lone bishop with at most two pawns costs White 150.
            if (wn == 1 && wb == 1 && bp <= 2 && br + bq == 0 && bn + bb <= 1) v -= 150;
            if (wb == 2 && wn == 0 && bp <= 2 && br + bq == 0 && bn + bb == 1) v -= 150;
        } else if (wq == 0 && wr == 1) {
            if (wn + wb == 0 && bp <= 1 && br + bq == 0 && bn + bb == 1) v -= 120;
            // Rook and minor against a single rook or minor, with at most one enemy pawn, takes
            // the largest deduction.
            if (wn + wb == 1 && bp <= 1 && bq == 0 && br + bn + bb == 1) v -= 350;
        } else if (wq == 1 && wr + wn + wb == 0 && bp <= 2) {
            if (br == 1 && bq + bn + bb == 0) v -= 150;
            if (bq == 0 && bb + br + bn == 2) v -= 120;
        }
    }
    // The mirror of the block above with the signs reversed; a change to one set of conditions
    // needs the same change in the other.
    if (bp == 0) {
        if (bq == 0 && br == 0) {
            if (bn == 1 && bb == 1 && wp <= 2 && wr + wq == 0 && wn + wb <= 1) v += 150;
            if (bb == 2 && bn == 0 && wp <= 2 && wr + wq == 0 && wn + wb == 1) v += 150;
        } else if (bq == 0 && br == 1) {
            if (bn + bb == 0 && wp <= 1 && wr + wq == 0 && wn + wb == 1) v += 120;
            if (bn + bb == 1 && wp <= 1 && wq == 0 && wr + wn + wb == 1) v += 350;
        } else if (bq == 1 && br + bn + bb == 0 && wp <= 2) {
            if (wr == 1 && wq + wn + wb == 0) v += 150;
            if (wq == 0 && wb + wr + wn == 2) v += 120;
        }
    }
    // Step 5. Pure pawn ending: the pawn majority.
    if (pieces_of(piliwn, piliwb, piliwr, piliwq) + pieces_of(pilibn, pilibb, pilibr, pilibq) == 0) {
        if (wp > bp) v += 70;
        if (bp > wp) v -= 70;
    }
    return v;
}

// Black ahead with bishop or rook, White holding with king and up to three pawns.
int draw_when_black_ahead() {
    const int P = men_value[PAWN], K = men_value[KING];
    if (pili_count(pilibq) != 0) return 0;
    // At least one pawn is required, and the material limit of king plus three pawns stands in for
    // checking the other piece lists.
    const bool white_pawns_only = pili_count(piliwp) > 0 && w_materiel[ply] <= 3 * P + K;
    // Wrong-coloured bishop with rook pawns.
    int corner = 0;
    // Example: White's king near h1, a light corner, Black's bishops all on dark squares and every
    // Black pawn on the h file. The corner test must precede the colour tests because it supplies
    // the corner they use.
    if (pili_count(pilibr) == 0 && pili_count(pilibn) == 0 && pili_count(pilibb) > 0 &&
        pili_count(pilibp) > 0 && white_pawns_only && w_king_near_corner(sqwk, corner) &&
        (pili_count(pilibb) == 1 || !bishops_on_diff_sq_colour(pilibb)) && corner != 0 &&
        bishop_square_colour(corner) != bishop_square_colour(pilibb[0]) &&
        all_pawns_on_kingfile(pilibp, file_of(corner)))
        return 1;
    // A lone rook against pawns that their king supports.
    if (pili_count(pilibr) == 1 && pili_count(pilibn) + pili_count(pilibb) + pili_count(pilibp) == 0 &&
        white_pawns_only) {
        // One pawn that passes krkppp is enough. Three slots cover the material limit, and a zero
        // ends the list early.
        for (int i = 0; i < 3 && piliwp[i] != 0; ++i)
            if (krkppp(sqwk, sqbk, piliwp[i]) == 1) return 1;
    }
    return 0;
}

// The mirror of the Black case, valid for a score above the draw value. The corners are now h8,
// which is dark, and a8, which is light, so the wrong bishop for h pawns is a light one.
int draw_when_white_ahead() {
    const int P = men_value[PAWN], K = men_value[KING];
    if (pili_count(piliwq) != 0) return 0;
    const bool black_pawns_only = pili_count(pilibp) > 0 && b_materiel[ply] <= 3 * P + K;
    // Wrong-coloured bishop with rook pawns.
    int corner = 0;
    if (pili_count(piliwr) == 0 && pili_count(piliwn) == 0 && pili_count(piliwb) > 0 &&
        pili_count(piliwp) > 0 && black_pawns_only && b_king_near_corner(sqbk, corner) &&
        (pili_count(piliwb) == 1 || !bishops_on_diff_sq_colour(piliwb)) && corner != 0 &&
        bishop_square_colour(corner) != bishop_square_colour(piliwb[0]) &&
        all_pawns_on_kingfile(piliwp, file_of(corner)))
        return 1;
    // A lone rook against pawns that their king supports.
    if (pili_count(piliwr) == 1 && pili_count(piliwn) + pili_count(piliwb) + pili_count(piliwp) == 0 &&
        black_pawns_only) {
        // Black's king is passed first because it is the one supporting the pawn; krkppp takes the
        // direction from the pawn.
        for (int i = 0; i < 3 && pilibp[i] != 0; ++i)
            if (krkppp(sqbk, sqwk, pilibp[i]) == 1) return 1;
    }
    return 0;
}

}  // namespace vintrel
