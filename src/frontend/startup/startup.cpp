// Start-up: streams, signal, configuration, table store, key tables, first game, banner.
#include "frontend/startup/startup.h"

#include <csignal>
#include <cstdio>

#include "frontend/startup/config.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// Takes the process from its first moment to a playable first game. start_engine runs the whole
// sequence and hands back false only when the table store cannot be reserved, before any key table
// or game exists. The order carries meaning: the configuration is read first because the table
// size and the piece values come from it, and the piece values go in last. The steps share their
// results through the engine's global variables.
void catch_sigint(int signal) {
    // Some systems put the default action back once a handler has been called, so it installs
    // itself again each time.
    std::signal(signal, catch_sigint);  // an interrupt from the interface never stops the engine
}

void print_banner() {
    printf("\n");
    puts("\nWelcome to V I N T R E L  2025-2026.");
    puts("Written by the Vintrel team.");
    printf("         version %s\n", VERSION_TEXT);
    puts("\nV I N T R E L plays chess & variants of chess");
    printf("xboard (CECP) protocol support [%s]\n", BUILD_DATE_TEXT);
    printf("\n");
    puts("type help for menu or");
    puts("type exit or quit to terminate");
}

void apply_configured_piece_values() {
    const int configured[5] = {pawn_value, knight_value, bishop_value, rook_value, queen_value};
    for (int i = 0; i < 5; ++i) {
        // A value out of range leaves that piece's built-in value standing; the others are still
        // applied.
        if (configured[i] < 0 || configured[i] > PIECE_VALUE_MAX) continue;
        men_value[PAWN + i] = nc_men_value[PAWN + i] = configured[i];
    }
}

bool start_engine() {
    // Unbuffered, so that each line reaches the interface at once.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stdin, nullptr, _IONBF, 0);
    std::signal(SIGINT, catch_sigint);
    ReadINIFile();
    if (experiment_quiet) quiet_depth = quiet_depth_ply;

    hash_totbytes = hash_maxindex * static_cast<uint32_t>(sizeof(HashEntry));
    if (swhash > 0)
        printf("hash_maxindex*sizeof(hash) = %lu bytes\n", static_cast<unsigned long>(hash_totbytes));
    if (!reserve_table_store()) {
        printf("Cannot reserve %lu bytes for the hash tables - Vintrel stops.\n",
               static_cast<unsigned long>(TABLE_STORE_BYTES));
        return false;
    }
    if (swhash > 0)
        printf("allocated %lu bytes for hashtables\n", static_cast<unsigned long>(TABLE_STORE_BYTES));
    // Up to here hash_maxindex is the number of entries, which the byte count above needs; from
    // here on it is the highest index, 1023 for 1024 entries.
    --hash_maxindex;
    printf("\n hash_maxindex=%12d ", static_cast<int>(hash_maxindex));

    build_key_tables();
    if (swhash > 0) check_hashtables();
    init_hash();

    intern = WHITE;
    chess_variant = 0;
    variant = 0;
    install_standard_tables();
    is_castle_allowed();
    status = 0;
    two_kings = 2 * men_value[KING];

    if (save_games == 0) turn_gamesaving_on();
    new_game();
    build_tab_dir();
    filztrace = 0;
    print_banner();
    apply_configured_piece_values();
    return true;
}

}  // namespace vintrel
