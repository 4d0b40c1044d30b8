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
