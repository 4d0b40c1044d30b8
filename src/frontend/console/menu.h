#pragma once
// The console menu: levels, switches, built-in positions, one move, statistics, the test-suite
// runner and the PGN analyser. Its prompts read through the input owner (frontend/input).

namespace vintrel {

// The main menu; returns to the command loop on '!' ('1' ends the process), saying whether
// a choice set up a position of its own (a position loaded or typed, the single move's, a
// test run's or the PGN analyser's), which the loop then goes on from.
bool helpmenu();

// Says that the position is loaded and how to analyse it, then waits for a key.
void loaded_pos();

}  // namespace vintrel
