#pragma once
// Board-sized tables (BOARD_CELLS bytes: the board, the attack tables) read many cells at once.
#include <cstdint>

// Processors with byte permutes over two vectors read board tables in vector lookups: the
// routines whose steps run over several squares or men at once use them.
#if defined(__AVX512BW__) && defined(__AVX512VBMI__)
#include <immintrin.h>
#define VINTREL_VECTOR_CELLS 1
// g++ 12 takes the undefined pass-through lanes inside its own AVX-512 headers for
// uninitialised values (a false report, gone in g++ 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#else
#define VINTREL_VECTOR_CELLS 0
#endif

#include "position/board.h"

namespace vintrel {

// --- the eight lines from a square, eight cells each ------------------------------------------
// A vector of 64 lanes holds the eight lines from a square in the steps' order: lane 8 x l + k
// the cell k + 1 steps out along line l. A line has at most seven squares; from the border cell
// that ends it every slot up to the eighth holds that cell, so each line's last slot is off the
// board. Lane masks keep a byte per line and a bit per slot.
inline constexpr int LINE_COUNT = 8, LINE_SLOTS = 8;
inline constexpr uint64_t SLOT_0 = 0x0101010101010101ull;  // the first slot of every line
inline constexpr uint64_t SLOT_7 = SLOT_0 << 7;            // the last: always a border cell

struct LineCells {
    alignas(64) unsigned char slot[BOARD_CELLS][LINE_COUNT * LINE_SLOTS];
};
constexpr bool on_board_cell(int x) {
    return x % 10 >= 1 && x % 10 <= 8 && x >= FIRST_SQUARE && x <= LAST_SQUARE;
}
// The cells of the lines of steps from every board square.
constexpr LineCells lines_from_every_square(const int (&steps)[LINE_COUNT]) {
    LineCells c{};
    for (int s = 0; s < BOARD_CELLS; ++s) {
        if (!on_board_cell(s)) continue;
        for (int l = 0; l < LINE_COUNT; ++l) {
            int x = s + steps[l];
            for (int k = 0; k < LINE_SLOTS; ++k) {
                c.slot[s][l * LINE_SLOTS + k] = static_cast<unsigned char>(x);
                if (on_board_cell(x)) x += steps[l];
            }
        }
    }
    return c;
}
// In every line of a mask its lowest set slot; every line must have one.
constexpr uint64_t lowest_in_each_line(uint64_t x) { return x & ~(x - SLOT_0); }

#if VINTREL_VECTOR_CELLS
// The cells of a board-sized table (BOARD_CELLS bytes) at the cell numbers in the lanes.
inline __m512i cells_at(const signed char* cells, __m512i lanes) {
    constexpr int LOW_CELLS = 64;  // cells in the first vector
    constexpr uint64_t HIGH_CELLS = (1ull << (BOARD_CELLS - LOW_CELLS)) - 1;
    const __m512i low = _mm512_loadu_si512(cells);
    const __m512i high = _mm512_maskz_loadu_epi8(HIGH_CELLS, cells + LOW_CELLS);
    return _mm512_permutex2var_epi8(low, lanes, high);
}
#endif

}  // namespace vintrel
