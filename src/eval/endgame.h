#pragma once
// Endgame knowledge: insufficient material, dead draws, corner tests, the game draw announcement.

namespace vintrel {

int bishop_square_colour(int square);  // 1 light (file and rank of different parity), 0 dark
int bishops_on_diff_sq_colour(const signed char* list);
int dead_draw();
int w_king_near_corner(int square, int& corner);
int b_king_near_corner(int square, int& corner);
int all_pawns_on_kingfile(const signed char* list, int file);
int krkppp(int pawn_king, int rook_king, int pawn);
int game_evt_draw();

}  // namespace vintrel
