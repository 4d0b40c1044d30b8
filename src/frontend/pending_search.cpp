// TEMPORARY: stand-ins for the search routines until they land; delete with the first merge
// that brings them (the linker then reports these as duplicates).
#include "frontend/output.h"
#include "search/advance.h"
#include "search/driver.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel {

void computer_and_display() {
    // One root move, e2e4 or e7e5, so that the command loop can run.
    move_fr[0][0] = static_cast<signed char>(wh_bl == WHITE ? 35 : 85);
    move_to[0][0] = static_cast<signed char>(wh_bl == WHITE ? 55 : 65);
    move_fr[0][1] = END_OF_LIST;
    best_move_fr[0] = move_fr[0][0];
    best_move_to[0] = move_to[0][0];
    best_score[0] = 0;
    make_display();
}
void make_move(signed char&, signed char&, int) { ply = 1; ply_1 = 0; p[1] = p[0]; }
void mainline() {}
void perft_command(const char*) {}

}  // namespace vintrel
