#pragma once
// Position strings, the ply-0 set-up and a new game.
#include <cstddef>

namespace vintrel {

inline constexpr int TEXT_BUFFER = 352;  // xxx and gem_xxx
inline constexpr int TEXT_COPY_MAX = 255;  // what strlcpy copies at most
inline constexpr int PLACEMENT_END = 80;   // the placement reader gives up past this index
inline constexpr int SPEED_TEST_SETUPS = 112000;

inline char xxx[TEXT_BUFFER];      // position string, command word, menu and file input line
inline char gem_xxx[TEXT_BUFFER];  // the last position string set up ("gem": saved)
inline int speedfactor = 0;        // 500 / seconds of the speed test
inline double pctid = 0;           // seconds of the speed test
inline int use_setboard = 0;       // new_game keeps the position just set up
inline int my_best_score = 0;      // the engine's view of the last root score

extern const char START_ARRAY[];
extern const char SHATRANJ_ARRAY[];
extern const char KNIGHTMATE_ARRAY[];
extern const char NIGHTRIDER_ARRAY[];

// Sets up ply 0 from xxx. Returns false, prints one line and leaves the position as it was
// when the string is not a position; the caller decides what a refusal means.
bool make_array_ply_zero();
void new_game();
// The position string of the start position of the variant in force.
const char* variant_start_array();

// Sets up a FEN (placement, side, castling, en passant, half-move clock) or a position string.
// Castling rights are only kept where the placement allows them. Returns false on refusal.
bool set_fen(const char* fen);

std::size_t strlcpy(char* destination, const char* source);  // at most 255 characters + 0

// Whether side by (WHITE or BLACK) attacks the square on a board laid out as sq (border pads
// included), with the working move tables of the variant in force.
bool square_attacked(const signed char* board, int square, int by);

}  // namespace vintrel
