#pragma once
// perft: leaf count of the legal-move tree, walked with the search's own steps.

namespace vintrel {

inline constexpr int PERFT_DEPTH_MAX = 20;  // the command's deepest count

double perft(int depth);                 // from the position on the board
double perft_divide(int depth, bool print);  // prints each root move and its count
void perft_command(const char* arguments);   // "perft DEPTH [FEN]"

}  // namespace vintrel
