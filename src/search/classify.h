#pragma once
// The second half of make_move: what kind of node the new position is.

namespace vintrel {

void extend_for_ending_and_seventh();  // before the side to move changes
void classify_node();                   // full-width, selective or cut at entry; orders the list

}  // namespace vintrel
