#pragma once
// The UCI session: a sibling of the xboard command loop over the same input, game board,
// records, search settings and notation. A first "uci" enters it (as "xboard" enters the
// protocol); it reads commands until "quit" or the end of input.

namespace vintrel {

void uci_session();

}  // namespace vintrel
