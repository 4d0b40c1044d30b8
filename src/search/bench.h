#pragma once
// bench: a fixed set of positions searched to a fixed depth; the node total is a signature.

namespace vintrel {

inline constexpr int BENCH_DEPTH = 5;

double bench(bool print);  // returns the node total
void bench_command();

}  // namespace vintrel
