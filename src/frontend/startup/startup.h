#pragma once
// Start-up: from process start to the command loop.

namespace vintrel {

void catch_sigint(int signal);
bool start_engine();  // steps 2..16 of start-up; false when the table store cannot be reserved
void print_banner();
void apply_configured_piece_values();

inline int pawn_value = 100, knight_value = 290, bishop_value = 310, rook_value = 505,
           queen_value = 1050;

}  // namespace vintrel
