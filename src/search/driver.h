#pragma once
// The search driver: iterative deepening over the ply cursor.

namespace vintrel {

void computer_and_display();
void gen_moves_ply_zero();
void get_next_good_move();
int find_move_index(int from, int to);
void initialize_best_score();

}  // namespace vintrel
