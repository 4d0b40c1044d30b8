// Interim time rules until the full time control lands: seconds per move only.
#include "search/clock.h"

namespace vintrel {

void compute_budget() {
    if (seconds_per_move > 0) secprmove = seconds_per_move;
}
bool abandon_root_move() { return false; }
bool clock_says_stop() { return false; }

}  // namespace vintrel
