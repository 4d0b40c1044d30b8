// Does a move, not yet made (or just made), give check? Directly or by discovery.
#include "movegen/check.h"

#include "movegen/generate.h"
#include "position/board.h"

namespace vintrel {

static int abs_i(int x) { return x < 0 ? -x : x; }

int is_move_a_check(int from, int to) {
    if (to > LAST_SQUARE) return 0;  // promotions are never reported
    int c = sq[from];
    if (!is_man(c)) c = sq[to];
    if (!is_man(c)) return 0;
    return man_move_is_check(c, from, to);
}

// d: the step from `to` toward the enemy king (tab_dir); the king is no mover here.
int line_move_is_check(int c, int from, int to, int d) {
    const int a = abs_i(c);
    const bool white = c > 0;
    const int K = white ? sqbk : sqwk;
    const int enemy_king = white ? -KING : KING;
    if (d == 0) {
        if (a != KNIGHT || knight[0] != 7) return 0;
        // Nightrider: slide along the leaps that point toward the king.
        for (int i = 1; knight[i] != TABLE_END; ++i) {
            const int o = knight[i];
            if ((to > K && o > 0) || (to < K && o < 0)) continue;
            int s = to + o;
            while (sq[s] == EMPTY) s += o;
            if (s == K) return 1;
        }
        return 0;
    }
    if (a == KNIGHT) return d == KNIGHT_LEAP;
    if (d == KNIGHT_LEAP) return 0;
    const int ad = abs_i(d);
    if ((a == ROOK && (ad == 9 || ad == 11)) || (a == BISHOP && (ad == 1 || ad == 10))) return 0;
    if (a == PAWN) return white ? (K == to + 9 || K == to + 11) : (K == to - 9 || K == to - 11);
    int s = to + d;
    while (sq[s] == EMPTY || s == from) s += d;  // the square the mover leaves counts as empty
    if (s == K) return 1;

    // Blocked: a discovered check through the vacated from-square?
    const int d2 = tab_dir[from][K];
    if (d2 == 0 || d2 == KNIGHT_LEAP) return 0;
    if (abs_i(tab_dir[from][to]) == abs_i(d2)) return 0;
    if (white ? attack_w_min[from] == NO_WHITE_ATTACK : attack_b_min[from] == NO_BLACK_ATTACK)
        return 0;  // no own man behind from could be unmasked
    s = from + d2;
    while (sq[s] == EMPTY || s == to) s += d2;
    if (s != K || sq[s] != enemy_king) return 0;
    s = from - d2;
    while (sq[s] == EMPTY) s -= d2;
    const int b = sq[s];
    if (white ? b <= 1 : b >= -1) return 0;
    const int ab = abs_i(b);
    const int ad2 = abs_i(d2);
    if (ab == QUEEN) return 1;
    if (ab == BISHOP) return ad2 == 9 || ad2 == 11;
    if (ab == ROOK) return ad2 == 10 || ad2 == 1;
    return 0;
}

#if VINTREL_VECTOR_CELLS
namespace {
// The kinds that check from each lane if nothing stands between: the line's sliders, and the
// pawn one diagonal step below the king it attacks (White's pawns check upward).
struct LaneKinds {
    alignas(64) uint8_t white[KING_LANES];
    alignas(64) uint8_t black[KING_LANES];
    constexpr LaneKinds() : white(), black() {
        for (int l = 0; l < KING_LINES; ++l)
            for (int step = 0; step < LINE_LANES; ++step) {
                const int lane = l * LINE_LANES + step;
                const int d = KING_LINE_STEPS[l];
                const uint8_t sliders = static_cast<uint8_t>(
                    (1 << QUEEN) | (l < ROOK_LINES ? 1 << ROOK : 1 << BISHOP));
                white[lane] = black[lane] = sliders;
                if (step == 0 && (d == -9 || d == -11)) white[lane] |= 1 << PAWN;
                if (step == 0 && (d == 9 || d == 11)) black[lane] |= 1 << PAWN;
            }
    }
};
constexpr LaneKinds LANE_KINDS{};
}  // namespace

void prepare_node_checks(bool white) {
    node_checks_white = white;
    const int K = white ? sqbk : sqwk;
    node_checks_king = K;
    if (K == 0 || knight[0] == SLIDING_RANGE) {
        // No king, or knights that slide: every move takes the full test.
        for (uint8_t& b : node_check_bits) b = FROM_FIRST;
        return;
    }
    const __m512i codes = cells_at(sq, _mm512_loadu_si512(KING_LINES_TABLE.cells[K]));
    const uint64_t men = _mm512_cmpneq_epi8_mask(codes, _mm512_set1_epi8(EMPTY));
    // Per line: the lanes up to and including the first man or border cell, and that one.
    const uint64_t open = men ^ (men - LINE_LOW_LANES);
    const uint64_t first = men ^ (men & (men - LINE_LOW_LANES));
    const uint64_t own = white ? _mm512_cmpgt_epi8_mask(codes, _mm512_set1_epi8(BORDER))
                               : _mm512_cmplt_epi8_mask(codes, _mm512_set1_epi8(-BORDER));
    const __m512i kinds = _mm512_load_si512(white ? LANE_KINDS.white : LANE_KINDS.black);
    const __m512i bits = _mm512_or_si512(_mm512_maskz_mov_epi8(open, kinds),
                                         _mm512_maskz_set1_epi8(first & own, FROM_FIRST));
    _mm512_store_si512(node_check_bits, bits);
    node_check_bits[LEAP_LANE] = 1 << KNIGHT;
    node_check_bits[OFF_LANE] = 0;
}
#endif

int zzis_move_a_check(int from, int to) {
    if (swcheck != 0) return swcheck == 1;
    const int r = is_move_a_check(from, to);
    swcheck = r ? 1 : 2;
    return r;
}

}  // namespace vintrel
