#pragma once
// Standard output under a protocol. Once a protocol is chosen ("xboard" or "uci"), standard
// output carries that protocol's lines only. Under xboard everything else the engine prints
// is marked line by line with "# " (which xboard and python-chess skip), and a line counts as
// the protocol's when protocol_line writes it or it starts with one of the protocol's own
// words (so that a "feature", "pong", "Illegal move" or "Error" line printed anywhere passes).
// Under UCI only protocol_line writes; other text is left out (clients read even an
// "info string" line as an unexpected answer to "isready"). Empty lines are never sent.
#include <cstdarg>

namespace vintrel {

enum class Protocol { console, cecp, uci };  // cecp: the xboard protocol
inline Protocol protocol = Protocol::console;

// Chooses the protocol for the rest of the run (also sets xboard = 1: no prompt, no console
// letters). Text printed through the C library from then on goes through the marking.
void enter_protocol(Protocol chosen);
inline bool under_uci() { return protocol == Protocol::uci; }

// One line of the protocol (printf format, without its line end), sent at once; text of an
// unfinished marked line before it is ended first, so that nothing runs into it.
void protocol_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void protocol_line_v(const char* format, va_list args);

// While held, text passes unmarked (a command whose answer is a listing the user asked for,
// e.g. "go perft" under UCI). Empty lines are still dropped.
void pass_unmarked(bool on);

}  // namespace vintrel
