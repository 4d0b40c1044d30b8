// Move ordering. (The ordering itself is being written; the centre table is needed now.)
#include "movegen/order.h"

namespace vintrel {

// clang-format off
const int centrum[BOARD_CELLS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 4, 8,12,12, 8, 4, 0, 0,
    0, 4, 8,12,16,16,12, 8, 4, 0,
    0, 8,12,16,20,20,16,12, 8, 0,
    0,12,16,20,24,24,20,16,12, 0,
    0,12,16,20,24,24,20,16,12, 0,
    0, 8,12,16,20,20,16,12, 8, 0,
    0, 4, 8,12,16,16,12, 8, 4, 0,
    0, 0, 4, 8,12,12, 8, 4, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

}  // namespace vintrel
