#pragma once
// Static test whether a move not yet made gives check.
#include <cstdint>

#include "position/board.h"
#include "position/cells.h"

namespace vintrel {

inline int swcheck = 0;  // cache of zzis_move_a_check: 0 not asked, 1 check, 2 no check

int is_move_a_check(int from, int to);
int zzis_move_a_check(int from, int to);
int line_move_is_check(int code, int from, int to, int d);  // the slides of man_move_is_check

// is_move_a_check for the man of `code` moving from `from` to the board square `to` (no
// promotion). Most moves end off every line to the enemy king, or are knight leaps or pawn
// steps: those need no call.
inline int man_move_is_check(int code, int from, int to) {
    const int a = code < 0 ? -code : code;
    if (a == KING) return 0;  // king moves and castlings are never reported
    const int K = code > 0 ? sqbk : sqwk;
    const int d = tab_dir[to][K];
    if (d == 0) {
        if (a != KNIGHT || knight[0] != 7) return 0;  // range 7: the knight slides (nightrider)
    } else if (a == KNIGHT) {
        return d == KNIGHT_LEAP;
    } else if (d == KNIGHT_LEAP) {
        return 0;
    } else if (a == PAWN) {
        return code > 0 ? (K == to + 9 || K == to + 11) : (K == to - 9 || K == to - 11);
    }
    return line_move_is_check(code, from, to, d);
}

// man_move_is_check for every move of one node, the side to move's men: prepare_node_checks
// reads the eight lines from the enemy king once, and each move's answer is then two table
// reads, unless it leaves the first man on a line to the king (it may open that line).
#if VINTREL_VECTOR_CELLS
// Lane layout: lane 8 * line + step is the cell `step + 1` steps from the king along
// KING_LINE_STEPS[line]; lines 0-3 are the rook's, 4-7 the bishop's. A line leaves the board
// within 7 steps, so lane 7 of each line is always a border cell (the cells past the first
// border cell repeat it): every line has a man or border cell, which keeps the per-line bit
// arithmetic from borrowing across lines.
inline constexpr int KING_LINES = 8, LINE_LANES = 8, KING_LANES = KING_LINES * LINE_LANES;
inline constexpr int KING_LINE_STEPS[KING_LINES] = {1, -1, 10, -10, 9, -9, 11, -11};
inline constexpr int ROOK_LINES = 4;  // lines 0-3
inline constexpr uint8_t LEAP_LANE = KING_LANES;      // a knight's leap from the king
inline constexpr uint8_t OFF_LANE = KING_LANES + 1;   // on no line and no leap from the king
inline constexpr int NODE_CHECK_SLOTS = KING_LANES + 2;
// Bits of node_check_bits: bit `kind` (PAWN..QUEEN) is set where a man of that kind on the
// lane's square checks the king; FROM_FIRST marks the lanes of the mover's first men.
inline constexpr uint8_t FROM_FIRST = 1;
inline constexpr uint64_t LINE_LOW_LANES = 0x0101010101010101ull;  // lane 0 of every line

struct KingLines {
    uint8_t cells[BOARD_CELLS][KING_LANES];  // the lanes' cells from each king square
    uint8_t lane[BOARD_CELLS][BOARD_CELLS];  // [king][square]: the square's lane, or LEAP/OFF
    constexpr KingLines() : cells(), lane() {
        constexpr int KNIGHT_STEPS[] = {8, -8, 12, -12, 19, -19, 21, -21};
        for (int k = 0; k < BOARD_CELLS; ++k) {
            for (int s = 0; s < BOARD_CELLS; ++s) lane[k][s] = OFF_LANE;
            for (int i = 0; i < KING_LANES; ++i) cells[k][i] = 0;  // a border cell
            if (!on_board(k)) continue;
            for (int n : KNIGHT_STEPS)
                if (on_board(k + n)) lane[k][k + n] = LEAP_LANE;
            for (int l = 0; l < KING_LINES; ++l) {
                int s = k + KING_LINE_STEPS[l];
                for (int step = 0; step < LINE_LANES; ++step) {
                    cells[k][l * LINE_LANES + step] = static_cast<uint8_t>(s);
                    if (!on_board(s)) continue;  // stays on the first border cell
                    lane[k][s] = static_cast<uint8_t>(l * LINE_LANES + step);
                    s += KING_LINE_STEPS[l];
                }
            }
        }
    }
    static constexpr bool on_board(int s) {
        return s >= FIRST_SQUARE && s <= LAST_SQUARE && s % 10 != 0 && s % 10 != 9;
    }
};
inline constexpr KingLines KING_LINES_TABLE{};

alignas(64) inline uint8_t node_check_bits[NODE_CHECK_SLOTS];
inline bool node_checks_white = true;  // the side prepare_node_checks was asked for
inline int node_checks_king = 0;

void prepare_node_checks(bool white);

inline int node_move_is_check(int code, int from, int to) {
    if ((code > 0) != node_checks_white) return man_move_is_check(code, from, to);
    const uint8_t* const lane = KING_LINES_TABLE.lane[node_checks_king];
    if (node_check_bits[lane[from]] & FROM_FIRST) return man_move_is_check(code, from, to);
    return (node_check_bits[lane[to]] >> (code < 0 ? -code : code)) & 1;
}
#else
inline void prepare_node_checks(bool) {}
inline int node_move_is_check(int code, int from, int to) {
    return man_move_is_check(code, from, to);
}
#endif

}  // namespace vintrel
