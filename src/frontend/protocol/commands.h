#pragma once
// The command loop: xboard protocol and console commands, typed moves, game end.

namespace vintrel {

void play_a_game();
void make_real_move();
void add_movetime(double elapsed);

}  // namespace vintrel
