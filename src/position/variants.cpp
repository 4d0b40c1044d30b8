// The two variant game ends and the game-over test.
#include "position/variants.h"

#include <cstdio>

#include "eval/endgame.h"
#include "position/board.h"

namespace vintrel {

// clang-format off
static const signed char wazir[5]   = {-1, 10, 1, -10, TABLE_END};
static const signed char ferz[5]    = {-9, 11, 9, -11, TABLE_END};
static const signed char vintrel_leaps[5] = {-2, 20, 2, -20, TABLE_END};
static const signed char alfil[5]   = {-18, 22, 18, -22, TABLE_END};
static const signed char shatranj_alfil[6] = {1, -18, 22, 18, -22, TABLE_END};
static const signed char shatranj_ferz[6]  = {1, -9, 11, 9, -11, TABLE_END};
// clang-format on

static void copy_table(signed char* to, const signed char* from, int bytes) {
    for (int i = 0; i < bytes; ++i) to[i] = from[i];
}

// The knight keeps its eight leaps and gains four steps, written over its terminator.
static void append_to_knight(const signed char* steps) {
    copy_table(knight, nc_knight, MOVE_TABLE_BYTES);  // so a second "new" appends nothing more
    int end = 1;
    while (knight[end] != TABLE_END) ++end;
    for (int i = 0; i < 5 && end + i < MOVE_TABLE_BYTES; ++i) knight[end + i] = steps[i];
}

static void knight_variant(const char* line, int code, const signed char* steps) {
    puts(line);
    append_to_knight(steps);
    men_value[KNIGHT] = 500;
    chess_variant = static_cast<unsigned char>(code);
    variant = 1;
}

void select_variant() {
    if (nightrider_variant) {
        puts("playing nightrider");
        knight[0] = 7;
        men_value[KNIGHT] = 560;
        men_letter[KNIGHT] = 'H';
        chess_variant = CODE_NIGHTRIDER, variant = 1;
    } else if (chancellor_variant) {
        puts("playing chancellor");
        copy_table(queen, nc_rook, MOVE_TABLE_BYTES);
        men_value[QUEEN] = 900;
        chess_variant = CODE_CHANCELLOR, variant = 1;
    } else if (archbishop_variant) {
        puts("playing archbishop");
        copy_table(queen, nc_bishop, MOVE_TABLE_BYTES);
        men_value[QUEEN] = 800;
        chess_variant = CODE_ARCHBISHOP, variant = 1;
    } else if (knightwazir_variant) {
        knight_variant("playing knightwazir", CODE_KNIGHTWAZIR, wazir);
    } else if (knightferz_variant) {
        knight_variant("playing knightferz", CODE_KNIGHTFERZ, ferz);
    } else if (knightvintrel_variant) {
        knight_variant("playing knightvintrel", CODE_KNIGHTVINTREL, vintrel_leaps);
    } else if (knightalfil_variant) {
        knight_variant("playing knightalfil", CODE_KNIGHTALFIL, alfil);
    } else if (extinct_variant) {
        puts("playing extinct");
        var_extinct = 1;
        chess_variant = CODE_EXTINCT, variant = 1;
    } else if (gridchess_variant) {
        puts("playing gridchess");
        chess_variant = CODE_GRIDCHESS, variant = 1;
    } else if (rooksquare_variant) {
        puts("playing rooksquare");
        chess_variant = CODE_ROOKSQUARE, variant = 1;
    } else if (knightmate_variant) {
        puts("playing knightmate");
        copy_table(king, nc_knight, MOVE_TABLE_BYTES);
        copy_table(knight, nc_king, MOVE_TABLE_BYTES);
        men_letter[KING] = 'U';
        men_letter[KNIGHT] = 'M';
        const int values[5] = {74, 222, 296, 444, 851};
        for (int i = 0; i < 5; ++i) men_value[PAWN + i] = values[i];
        chess_variant = CODE_KNIGHTMATE, variant = 1;
    } else if (shatranj_variant) {
        puts("playing shatranj");
        copy_table(bishop, shatranj_alfil, 6);
        copy_table(queen, shatranj_ferz, 6);
        const int values[5] = {111, 555, 90, 925, 296};
        for (int i = 0; i < 5; ++i) men_value[PAWN + i] = values[i];
        chess_variant = CODE_SHATRANJ, variant = 1;
    } else if (fischerandom_variant) {
        puts("playing fischerandom");
        chess_variant = CODE_FISCHERANDOM;  // `variant` stays as the configuration set it
    } else if (nocastle_variant) {
        puts("playing nocastle");
        chess_variant = CODE_NOCASTLE, variant = 0;
    } else if (wildcastle_variant) {
        puts("playing wildcastle");
        chess_variant = CODE_WILDCASTLE, variant = 0;
    } else {
        return;
    }
    is_castle_allowed();
}

int rooksquare_mate() {
    if (!variant) return 1;
    if (sq[SQ_A8] > 1 || sq[SQ_H8] > 1 || sq[SQ_A1] < -1 || sq[SQ_H1] < -1) return 1;
    return 0;
}

int extinct_mate() {
    if (!variant || var_extinct == 0) return 1;
    const signed char* lists[10] = {piliwn, piliwb, piliwq, piliwr, piliwp,
                                    pilibn, pilibb, pilibq, pilibr, pilibp};
    for (const signed char* list : lists)
        if (list[PILI_COUNT] == 0) return 1;
    return 0;
}

int game_over() {
    if (!variant) return game_evt_draw();
    if (game_evt_draw()) return 1;
    if (chess_variant == CODE_ROOKSQUARE && rooksquare_mate()) return 1;
    if (chess_variant == CODE_EXTINCT && extinct_mate()) return 1;
    return 0;
}

}  // namespace vintrel
