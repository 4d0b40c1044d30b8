#pragma once
// Position keys, the transposition table, the game history and the stored-move test.
#include <cstdint>

#include "position/board.h"

namespace vintrel {

inline constexpr int KEY_SQUARES = 99;  // key tables are [square 0..98][column 0..12]
inline constexpr int KEY_COLUMNS = 13;
inline constexpr int HASH_ENTRIES = 524288;  // the built-in size (12 MB), the tree bench measures
inline constexpr long TABLE_MB_BUILTIN = 12;    // HASH_ENTRIES entries of 24 bytes
inline constexpr long TABLE_MB_MIN = 1;
inline constexpr long TABLE_MB_MAX = 16384;     // 2^29 entries: 12 GB
// The largest table set_table_megabytes grants (lowered where memory is short: the fuzzing
// harness runs each input in a copy of the engine with a small memory limit).
inline long table_mb_limit = TABLE_MB_MAX;
inline constexpr uint32_t TABLE_STORE_BYTES = 0x1800000;  // the reserved second store
inline constexpr int STORE_SLOT_BYTES = 32;
inline constexpr int GAME_HISTORY = 104;      // game_id and friends hold 0..102
inline constexpr int GAME_HISTORY_LAST = 102;
inline constexpr int SIDE_KEY_CELL = 91;      // side term: randi_idx[91], randi_idx2[91], randi_id[0]
inline constexpr int EP_KEY_CELL = 1;         // en passant: (cell 1) + square
inline constexpr double READ_AFRESH = -777;   // read_hash_nodes value that forces a read

// Key columns: black codes -7..-2 give 0..5, white codes 2..7 give 6..11.
inline int key_column(int code) { return code < 0 ? code + 7 : code + 4; }
inline int key_cell(int square, int code) { return square * KEY_COLUMNS + key_column(code); }

// Random key tables, flat: cell = square * 13 + column. Filled at start-up, never changed.
inline uint32_t randi_id[KEY_SQUARES * KEY_COLUMNS];
inline uint32_t randi_idx[KEY_SQUARES * KEY_COLUMNS];
inline uint32_t randi_idx2[KEY_SQUARES * KEY_COLUMNS];

inline uint32_t uli_idx = 0, uli_id = 0;  // calculate_hashkey's result
inline uint32_t uli_sletigenx = 0, uli_sletigenx2 = 0, uli_sletigen = 0;  // running idx, idx2, id

// One table entry (24 bytes).
struct HashEntry {
    uint32_t id, idx, idx2;
    unsigned char fr;  // best move from-square; 1 none; 0 never written; 3 failed probe
    unsigned char to;
    unsigned char pad1, pad2;  // the zero bytes of the move word
    int32_t score;             // White's view
    signed char score_final;   // the flag
    signed char depth;         // fnhashdepth() when stored; -99 cleared
    signed char ply;           // -99 cleared
    unsigned char mpc;         // low byte of the game's ply counter
};
static_assert(sizeof(HashEntry) == 24, "a table entry is 24 bytes");

// The table's own storage up to the built-in size; a larger table chosen at run time
// ("Hash", "memory") is allocated and compa points there.
alignas(64) inline HashEntry builtin_table[HASH_ENTRIES];
inline HashEntry* compa = builtin_table;
inline unsigned char* farp = nullptr;  // the store reserved at start-up; reads and writes use compa
inline HashEntry hash;                 // the working entry all reads and writes go through
inline uint32_t hash_maxindex = HASH_ENTRIES;  // 524287 after start-up: top slot and mask
inline uint32_t hash_totbytes = 0;
inline uint32_t uli_id_index = 0;
inline double read_hash_nodes = READ_AFRESH;
inline signed char read_hash_ply = 0;
inline signed char hdepthmin = 127, hdepthmax = -127;

inline uint32_t game_id[GAME_HISTORY], game_idx[GAME_HISTORY], game_idx2[GAME_HISTORY];
inline int game_pointer = -1;  // newest entry; -1 empty

int next_random(int seed);  // one minimal-standard step (Park-Miller by Schrage's method)
void build_key_tables();    // fills randi_*; prints " <10m " and the maxil line
bool reserve_table_store();
void release_table_store();
void check_hashtables();    // the self-check of read and write

// The table's size. A size in MB gives the most entries of 24 bytes that fit, rounded down to
// a power of two. Changing it clears the table; when the memory cannot be had (or the size is
// above table_mb_limit) the table stays as it was and the answer is false.
uint32_t table_entries_for(long megabytes);
bool set_table_megabytes(long megabytes);
long table_megabytes();         // the size chosen (TABLE_MB_BUILTIN until one is chosen)
uint32_t table_entries();       // entries in use: hash_maxindex + 1
// bench measures the built-in table: these switch to it and back to the chosen size
// (each clears the table).
void use_builtin_table();
void use_chosen_table();
int table_permill_used();       // entries written since the last clear, per thousand (sampled)

void calculate_hashkey();
void read_hash(uint32_t slot);
void write_hash(uint32_t slot);
void force_read_hash(uint32_t slot);  // read afresh, bypassing the same-node cache
void init_hash();
signed char fnhashdepth();
void store_hash_for_3xrepeat();
// 1 when (from, to) cannot be a pseudo-legal move of the man on from under the move tables in
// force (promotions and castlings included), else 0. A knight passes on a clear line as well.
int hashmove_is_wrong(int from, int to);
void print_hash_read();
void screen_hash_read();

}  // namespace vintrel
