// Position keys, the transposition table, the game history and the stored-move test.
#include "search/table.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <sys/mman.h>

#include "eval/eval.h"
#include "frontend/input/input.h"
#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "search/search.h"

namespace vintrel {

// 2^31 - 1 equals 16807 * 127773 + 2836, which keeps both products within an int. Seed 1 gives
// 16807; seed 127773 has hi 1 and lo 0, gives -2836 and is lifted to 2147480811. A seed of 0 would
// stay 0.
int next_random(int seed) {
    // Park-Miller minimal standard, 16807 * seed mod (2^31 - 1), by Schrage's method.
    const int hi = seed / 127773, lo = seed % 127773;
    int t = 16807 * lo - 2836 * hi;
    if (t < 0) t += 2147483647;
    return t;
}

static int32_t wrap32(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); }

// The sums are formed in 64 bits because a draw near 2^31 plus c would overflow an int. Adding two
// magnitudes as unsigned lets a key exceed 2^31, which one 31-bit draw cannot.
static uint32_t key_pair(int s1, int s2, int c) {
    const int32_t a = wrap32(static_cast<int64_t>(s1) + c);
    const int32_t b = wrap32(static_cast<int64_t>(s2) + c);
    return static_cast<uint32_t>(std::abs(a)) + static_cast<uint32_t>(std::abs(b));
}

// The keys depend on rnd_seed at entry and on the order of the draws, six per cell with the
// squares in the outer loop. Changing either gives other keys and so other table slots.
void build_key_tables() {
    int32_t maxil = INT32_MIN;
    for (int i = 0; i < KEY_SQUARES; ++i) {
        for (int k = 0; k < KEY_COLUMNS; ++k) {
            const int c = 195 * i + 15 * (k + 1);
            int s[6];
            for (int& d : s) d = rnd_seed = next_random(rnd_seed);
            const int cell = i * KEY_COLUMNS + k;
            randi_id[cell] = key_pair(s[0], s[1], c);
            randi_idx[cell] = key_pair(s[2], s[3], c);
            randi_idx2[cell] = key_pair(s[4], s[5], c);
            for (uint32_t v3 : {randi_id[cell], randi_idx[cell], randi_idx2[cell]})
                if (v3 <= 9999999u) printf(" <10m ");
            const int32_t first = wrap32(static_cast<int64_t>(s[0]) + c);
            if (first > maxil) maxil = first;
        }
    }
    printf("\n maxil=%12u ", static_cast<uint32_t>(maxil));
    rnd_seed = next_random(rnd_seed);
}

// The search reads one slot of each big table per node, scattered over megabytes: with small
// pages nearly every read also misses the address cache. Asking for large pages before the
// tables are first written cuts those misses; where the system declines nothing changes.
static void ask_for_large_pages(void* start, std::size_t bytes) {
    // Only whole pages inside the table are advised: the start is rounded up and the end down. A
    // start of 4160 becomes 8192, an end of 20000 becomes 16384.
    constexpr std::uintptr_t PAGE = 4096;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(PAGE - 1);
#ifdef MADV_HUGEPAGE
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

bool reserve_table_store() {
    ask_for_large_pages(builtin_table, sizeof(builtin_table));
    ask_for_large_pages(eval_cache, sizeof(eval_cache));
    hash_totbytes = TABLE_STORE_BYTES;
    farp = static_cast<unsigned char*>(calloc(TABLE_STORE_BYTES, 1));
    return farp != nullptr;
}

void release_table_store() {
    free(farp);
    farp = nullptr;
}

// --- the table's size ------------------------------------------------------------------------

namespace {

HashEntry* chosen_storage = nullptr;  // an allocated table larger than the built-in one
uint32_t chosen_entries = 0;          // 0: none chosen yet, the size of start-up stands
long chosen_mb = TABLE_MB_BUILTIN;
HashEntry* bench_saved_compa = nullptr;
uint32_t bench_saved_maxindex = 0;

void release_pages(void* start, std::size_t bytes) {
    constexpr std::uintptr_t PAGE = 4096;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(PAGE - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

// The built-in storage past the first n entries goes back to the system (zero pages when
// touched again; init_hash writes every slot in use before a search reads it).
void release_builtin_beyond(uint32_t n) {
    if (n >= static_cast<uint32_t>(HASH_ENTRIES)) return;
    release_pages(builtin_table + n, (HASH_ENTRIES - n) * sizeof(HashEntry));
}

HashEntry* allocate_entries(uint32_t n) {
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(HashEntry);
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    ask_for_large_pages(m, bytes);
    return static_cast<HashEntry*>(m);
}

void free_entries(HashEntry* table, uint32_t n) {
    if (table) munmap(table, static_cast<std::size_t>(n) * sizeof(HashEntry));
}

}  // namespace

uint32_t table_entries_for(long megabytes) {
    if (megabytes < TABLE_MB_MIN) megabytes = TABLE_MB_MIN;
    if (megabytes > TABLE_MB_MAX) megabytes = TABLE_MB_MAX;
    const unsigned long long fit =
        static_cast<unsigned long long>(megabytes) * 1024 * 1024 / sizeof(HashEntry);
    uint32_t n = 1;
    while (static_cast<unsigned long long>(n) * 2 <= fit) n *= 2;
    return n;
}

bool set_table_megabytes(long megabytes) {
    if (megabytes > table_mb_limit) return false;
    if (megabytes < TABLE_MB_MIN) megabytes = TABLE_MB_MIN;
    if (megabytes > TABLE_MB_MAX) megabytes = TABLE_MB_MAX;
    const uint32_t n = table_entries_for(megabytes);
    HashEntry* storage = builtin_table;
    if (n > static_cast<uint32_t>(HASH_ENTRIES)) {
        if (chosen_storage && chosen_entries == n) {
            storage = chosen_storage;
        } else {
            storage = allocate_entries(n);
            if (!storage) return false;  // the table stays as it was
        }
    }
    if (chosen_storage && storage != chosen_storage) free_entries(chosen_storage, chosen_entries);
    chosen_storage = storage == builtin_table ? nullptr : storage;
    chosen_entries = n;
    chosen_mb = megabytes;
    compa = storage;
    hash_maxindex = n - 1;
    release_builtin_beyond(storage == builtin_table ? n : 0);
    init_hash();
    return true;
}

long table_megabytes() { return chosen_mb; }

uint32_t table_entries() { return hash_maxindex + 1; }

void use_builtin_table() {
    bench_saved_compa = compa;
    bench_saved_maxindex = hash_maxindex;
    compa = builtin_table;
    hash_maxindex = HASH_ENTRIES - 1;
    init_hash();
}

void use_chosen_table() {
    if (!bench_saved_compa) return;
    compa = bench_saved_compa;
    hash_maxindex = bench_saved_maxindex;
    bench_saved_compa = nullptr;
    if (compa == builtin_table)
        release_builtin_beyond(hash_maxindex + 1);
    else
        release_builtin_beyond(0);
    init_hash();
}

int table_permill_used() {
    const uint32_t n = table_entries();
    const uint32_t sample = n < 1000 ? n : 1000;
    if (sample == 0) return 0;
    uint32_t used = 0;
    for (uint32_t i = 0; i < sample; ++i)
        if (compa[i].fr != 0) ++used;  // a cleared slot has fr 0, a written one never
    return static_cast<int>(used * 1000 / sample);
}

void calculate_hashkey() {
    // The eight squares of each rank; the border cells between ranks hold no man.
    uint32_t idx = 0, id = 0;
    constexpr uint64_t EMPTY_RANK = 0x0101010101010101ull * static_cast<unsigned char>(EMPTY);
    for (int a = SQ_A1; a <= SQ_A8; a += 10) {
        uint64_t rank;
        std::memcpy(&rank, sq + a, sizeof rank);
        if (rank == EMPTY_RANK) continue;  // no man on the rank
        for (int s = a; s < a + 8; ++s) {
            const int c = sq[s];
            if (!is_man(c)) continue;
            idx ^= randi_idx[key_cell(s, c)];
            id ^= randi_id[key_cell(s, c)];
        }
    }
    uli_idx = idx;
    uli_id = id;
    if (wh_bl == BLACK) {
        uli_idx ^= randi_idx[SIDE_KEY_CELL];
        uli_id ^= randi_id[0];
    }
    const PositionRecord& r = p[ply];
    if (r.ep_square != 0) {
        uli_idx ^= randi_idx[EP_KEY_CELL] + static_cast<uint32_t>(r.ep_square);
        uli_id ^= randi_id[EP_KEY_CELL] + static_cast<uint32_t>(r.ep_square);
    }
    if (r.castle_w_short == 0) uli_idx ^= randi_idx[28], uli_id ^= randi_id[2];
    if (r.castle_w_long == 0) uli_idx ^= randi_idx[42], uli_id ^= randi_id[3];
    if (r.castle_b_short == 0) uli_idx ^= randi_idx[56], uli_id ^= randi_id[4];
    if (r.castle_b_long == 0) uli_idx ^= randi_idx[70], uli_id ^= randi_id[5];
}

// A node is recognised by tv_nodes and ply, not by slot: a second call at one node leaves hash
// alone even for another slot. The slot must be below HASH_ENTRIES, as no bound is tested here.
void read_hash(uint32_t slot) {
    if (read_hash_nodes == tv_nodes && read_hash_ply == ply) return;  // read at this node already
    read_hash_nodes = tv_nodes;
    read_hash_ply = ply;
    uli_id_index = slot;
    // The second store only ever holds a copy of the entry's first 16 bytes, so the main
    // table alone gives the same entry with one memory access instead of two.
    hash = compa[slot];
}

void force_read_hash(uint32_t slot) {
    // If the last read was at this node, lowering the count breaks the match and read_hash goes to
    // the table. READ_AFRESH then makes the next plain read do so too.
    read_hash_nodes -= 1;
    read_hash(slot);
    read_hash_nodes = READ_AFRESH;
}

void write_hash(uint32_t slot) {
    if (swhash <= 0) return;
    if (slot > hash_maxindex) {
        happens[0] = '#';
        tv_hash_error += 1;
        return;
    }
    uli_id_index = slot;
    compa[slot] = hash;
    // A node count is not negative, so this value matches no node and the next read_hash fetches
    // from the table again.
    read_hash_nodes = -666;
}

void init_hash() {
    tv_hash_used_elem = 0;
    hash = HashEntry{};
    hash.depth = -99;
    hash.ply = -99;
    // Before start-up hash_maxindex is the entry count, not yet the top slot.
    const uint32_t n = compa == builtin_table && hash_maxindex >= static_cast<uint32_t>(HASH_ENTRIES)
                           ? HASH_ENTRIES
                           : hash_maxindex + 1;
    // The evaluation cache keeps its built-in size: one record per slot up to it.
    const uint32_t cached = n < static_cast<uint32_t>(HASH_ENTRIES) ? n : HASH_ENTRIES;
    for (uint32_t i = 0; i < cached; ++i) eval_cache[i].hashny = EMPTY_CACHE;
    if (n == 0) return;
    // Every slot gets the cleared entry with its own index, as write_hash would store it.
    hash.idx = n - 1;
    if (swhash <= 0) return;
    HashEntry cleared = hash;
    for (uint32_t i = 0; i < n; ++i) {
        cleared.idx = i;
        compa[i] = cleared;
    }
    uli_id_index = n - 1;
    read_hash_nodes = -666;
}

signed char fnhashdepth() {
    // An iteration adds 1 and a ply costs 3: iteration 7 gives 71 at ply 2 and 68 at ply 3. The
    // extremes record v before the replacement below, where iteration 30 at ply 31 has v = 7 and
    // returns -127.
    const signed char v = static_cast<signed char>(iteration + 70 - 3 * ply);
    if (v > hdepthmax) hdepthmax = v;
    if (v < hdepthmin) hdepthmin = v;
    if (ply > 30 && static_cast<unsigned char>(v) < 20) {
        happens[0] = 'D';
        return -127;
    }
    happens[0] = '.';
    return v;
}

void store_hash_for_3xrepeat() {
    // game_pointer starts at -1, so the first position lands at 0. At 102 the history holds 103
    // positions and the shift loses the oldest. p[0] must already carry the keys of the position
    // to be stored.
    if (game_pointer < GAME_HISTORY_LAST) {
        ++game_pointer;
    } else {
        for (int i = 0; i < GAME_HISTORY_LAST; ++i) {  // drop the oldest position
            game_id[i] = game_id[i + 1];
            game_idx[i] = game_idx[i + 1];
            game_idx2[i] = game_idx2[i + 1];
        }
        game_pointer = GAME_HISTORY_LAST;
    }
    game_id[game_pointer] = p[0].key_id;
    game_idx[game_pointer] = p[0].key_idx;
    game_idx2[game_pointer] = p[0].key_idx2;
}

// Whether `to` is one of the steps of a working move table from `from`: a single step, or
// with range 7 a slide over empty squares.
static bool table_reaches(const signed char* table, int from, int to) {
    const bool slides = table[0] == 7;
    for (int i = 1; i < MOVE_TABLE_BYTES && table[i] != TABLE_END; ++i) {
        const int d = table[i];
        if (!slides) {
            if (from + d == to) return true;
            continue;
        }
        for (int s = from + d; s >= 0 && s < BOARD_CELLS; s += d) {
            if (s == to) return true;
            if (sq[s] != EMPTY) break;
        }
    }
    return false;
}

// The working table of a man's kind: the variants change them (a knight that also steps, a
// nightrider, the shatranj alfil and ferz, the knightmate king and knight).
static const signed char* table_of(int kind) {
    switch (kind) {
        case KNIGHT: return knight;
        case BISHOP: return bishop;
        case ROOK: return rook;
        case QUEEN: return queen;
        default: return king;
    }
}

// Whether from and to share a line (not a knight's leap) with every square between them empty.
static bool on_clear_line(int from, int to) {
    const int d = tab_dir[from][to];
    if (d == 0 || d == KNIGHT_LEAP) return false;
    for (int s = from + d;; s += d) {
        if (s == to) return true;
        if (s < 0 || s >= BOARD_CELLS || sq[s] != EMPTY) return false;
    }
}

int hashmove_is_wrong(int from, int to) {
    if (from < 0 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return 1;
    const int c = sq[from];
    if (is_man(c) && is_man(sq[to]) && (c > 0) == (sq[to] > 0)) return 1;
    if (to < FIRST_SQUARE || to > LAST_SQUARE || sq[to] == BORDER) return 1;  // promotions too
    // No man to move: only a clear line between the squares passes, as it always has.
    if (!is_man(c)) return on_clear_line(from, to) ? 0 : 1;
    if (chess_variant == 1 && pawncovered(from)) return 1;
    if (chess_variant == CODE_GRIDCHESS && grid[to] == grid[from]) return 1;
    const int a = c < 0 ? -c : c;
    if (a == PAWN) {
        const int f = c > 0 ? 1 : -1;
        const int d = to - from;
        if (from < 31 || from > 88) return 1;
        if (d == 9 * f || d == 11 * f) return 0;  // the target square is not examined
        if (sq[from + 10 * f] != EMPTY) return 1;
        if (d == 10 * f) return 0;
        const bool home = f == 1 ? from <= 38 : from >= 81;
        return (d == 20 * f && sq[to] == EMPTY && home && chess_variant != CODE_SHATRANJ) ? 0 : 1;
    }
    if (table_reaches(table_of(a), from, to)) return 0;
    // The chancellor and the archbishop: the queen's table and the knight's leaps.
    if (a == QUEEN && (chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP) &&
        table_reaches(knight, from, to))
        return 0;
    // A knight passes on a clear line too, as the sliders do. An entry whose node found no best
    // move keeps the move of the slot's earlier occupant; that move is never searched (no listed
    // move matches it), but the entry's score is this node's, and refusing it here would cost
    // the search the hits that games, with the table kept from move to move, live on.
    if (a == KNIGHT) return on_clear_line(from, to) ? 0 : 1;
    return 1;
}

// p99 is shared, so each square is printed before the next p99_a1_h8 call replaces it.
static void hash_move_text(FILE* out) {
    p99_a1_h8(hash.fr);
    fprintf(out, " %1c%1c", p99[0], p99[1]);
    p99_a1_h8(hash.to);
    fprintf(out, "%1c%1c", p99[0], p99[1]);
}

void print_hash_read() {
    if (!fp) return;
    fprintf(fp, " (H-read: %12d m=", static_cast<int>(uli_id_index));
    hash_move_text(fp);
    fprintf(fp, " %d %d %d %d %d)", hash.score, hash.mpc, hash.depth, hash.ply, hash.score_final);
}

void screen_hash_read() {
    printf("\n (H-read: %12d m=", static_cast<int>(uli_id_index));
    print_a1_h8(hash.fr);
    print_a1_h8(hash.to);
    printf(" %d %d %d %d %d)", hash.score, hash.mpc, hash.depth, hash.ply, hash.score_final);
    printf("\n(       %12u %12u %12u)", hash.id, hash.idx, hash.idx2);
}

// Contents that can be computed again from the slot number. The moduli differ so that mixed-up
// fields show: q = 98 gives fr 7, to 13, depth 2, ply 37, mpc 45.
static HashEntry pattern(uint32_t q) {
    HashEntry e{};
    e.id = q + 1;
    e.idx = q;
    e.idx2 = q + 2;
    e.fr = static_cast<unsigned char>(q % 13);
    e.to = static_cast<unsigned char>(q % 17);
    e.score = static_cast<int32_t>(q % 22222);
    e.score_final = static_cast<signed char>(q % 2);
    e.depth = static_cast<signed char>(q % 12);
    e.ply = static_cast<signed char>(q % 61);
    e.mpc = static_cast<unsigned char>(q % 53);
    return e;
}

static bool same_fields(const HashEntry& a, const HashEntry& b) {
    return a.id == b.id && a.idx == b.idx && a.idx2 == b.idx2 && a.fr == b.fr && a.to == b.to &&
           a.score == b.score && a.score_final == b.score_final && a.depth == b.depth &&
           a.ply == b.ply && a.mpc == b.mpc;
}

// Needs swhash above 0, since write_hash otherwise stores nothing, and hash_maxindex of at least
// 100, or the subtraction wraps. The patterns stay in the table afterwards.
void check_hashtables() {
    for (uint32_t q = 0; q <= 98; ++q) hash = pattern(q), write_hash(q);
    for (uint32_t q = hash_maxindex - 100; q < hash_maxindex; ++q) hash = pattern(q), write_hash(q);
    for (uint32_t q = 1; q <= 98; ++q) {
        // tv_nodes and ply stand still in this loop, so a plain read_hash could return the
        // previous entry; the forced read is what tests the slot.
        force_read_hash(q);
        if (!same_fields(hash, pattern(q))) {
            printf("Error hash1 ");
            press_any_key_to_continue();
        }
    }
    for (uint32_t q = hash_maxindex - 100; q < hash_maxindex; ++q) {
        force_read_hash(q);
        if (!same_fields(hash, pattern(q))) {
            printf("Error hash2 ");
            press_any_key_to_continue();
        }
    }
    puts("\n End of check-hashtables");
}

}  // namespace vintrel
