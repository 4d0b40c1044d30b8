// The two variant game ends and the game-over test.
#include "position/variants.h"

#include <cstdio>
#include <cstring>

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

// clang-format off
static const int VARIANT_CODE[VARIANT_COUNT] = {
    0, CODE_NIGHTRIDER, CODE_CHANCELLOR, CODE_ARCHBISHOP, CODE_KNIGHTWAZIR, CODE_KNIGHTFERZ,
    CODE_KNIGHTVINTREL, CODE_KNIGHTALFIL, CODE_EXTINCT, CODE_GRIDCHESS, CODE_ROOKSQUARE,
    CODE_KNIGHTMATE, CODE_SHATRANJ, CODE_FISCHERANDOM, CODE_NOCASTLE, CODE_WILDCASTLE,
};
// clang-format on

static int* const SELECTION_FLAG[VARIANT_COUNT] = {
    nullptr, &nightrider_variant, &chancellor_variant, &archbishop_variant,
    &knightwazir_variant, &knightferz_variant, &knightvintrel_variant, &knightalfil_variant,
    &extinct_variant, &gridchess_variant, &rooksquare_variant, &knightmate_variant,
    &shatranj_variant, &fischerandom_variant, &nocastle_variant, &wildcastle_variant,
};

int configured_variant() {
    for (int i = 1; i < VARIANT_COUNT; ++i)
        if (*SELECTION_FLAG[i] != 0) return i;
    return STANDARD_CHESS;
}

int variant_by_name(const char* name) {
    static const struct {
        const char* name;
        int index;
    } NAMES[] = {{"normal", STANDARD_CHESS},         {"knightmate", V_KNIGHTMATE},
                 {"shatranj", V_SHATRANJ},           {"fischerandom", V_FISCHERANDOM},
                 {"nocastle", V_NOCASTLE},           {"wildcastle", V_WILDCASTLE}};
    for (const auto& n : NAMES)
        if (strcmp(name, n.name) == 0) return n.index;
    if (strcmp(name, "fairy") == 0) {
        // The fairy variants come first in the selection order, nightrider to rooksquare.
        for (int i = V_NIGHTRIDER; i <= V_ROOKSQUARE; ++i)
            if (*SELECTION_FLAG[i] != 0) return i;
    }
    return -1;
}

static void restore_standard_chess() {
    install_standard_tables();
    for (int i = 0; i < 8; ++i) men_value[i] = nc_men_value[i];
    for (int i = 0; i < 8; ++i) men_letter[i] = "P  NBRQK"[i];
    chess_variant = 0;
    variant = 0;
    var_extinct = 0;  // only the extinct game reads it; a switch away must not carry it along
}

void apply_variant(int index) {
    if (index < 0 || index >= VARIANT_COUNT) return;
    if (VARIANT_CODE[index] != chess_variant) restore_standard_chess();
    switch (index) {
        case STANDARD_CHESS:
            break;
        case V_NIGHTRIDER:
            puts("playing nightrider");
            knight[0] = 7;
            men_value[KNIGHT] = 560;
            men_letter[KNIGHT] = 'H';
            chess_variant = CODE_NIGHTRIDER, variant = 1;
            break;
        case V_CHANCELLOR:
            puts("playing chancellor");
            copy_table(queen, nc_rook, MOVE_TABLE_BYTES);
            men_value[QUEEN] = 900;
            chess_variant = CODE_CHANCELLOR, variant = 1;
            break;
        case V_ARCHBISHOP:
            puts("playing archbishop");
            copy_table(queen, nc_bishop, MOVE_TABLE_BYTES);
            men_value[QUEEN] = 800;
            chess_variant = CODE_ARCHBISHOP, variant = 1;
            break;
        case V_KNIGHTWAZIR:
            knight_variant("playing knightwazir", CODE_KNIGHTWAZIR, wazir);
            break;
        case V_KNIGHTFERZ:
            knight_variant("playing knightferz", CODE_KNIGHTFERZ, ferz);
            break;
        case V_KNIGHTVINTREL:
            knight_variant("playing knightvintrel", CODE_KNIGHTVINTREL, vintrel_leaps);
            break;
        case V_KNIGHTALFIL:
            knight_variant("playing knightalfil", CODE_KNIGHTALFIL, alfil);
            break;
        case V_EXTINCT:
            puts("playing extinct");
            var_extinct = 1;
            chess_variant = CODE_EXTINCT, variant = 1;
            break;
        case V_GRIDCHESS:
            puts("playing gridchess");
            chess_variant = CODE_GRIDCHESS, variant = 1;
            break;
        case V_ROOKSQUARE:
            puts("playing rooksquare");
            chess_variant = CODE_ROOKSQUARE, variant = 1;
            break;
        case V_KNIGHTMATE: {
            puts("playing knightmate");
            copy_table(king, nc_knight, MOVE_TABLE_BYTES);
            copy_table(knight, nc_king, MOVE_TABLE_BYTES);
            men_letter[KING] = 'U';
            men_letter[KNIGHT] = 'M';
            const int values[5] = {74, 222, 296, 444, 851};
            for (int i = 0; i < 5; ++i) men_value[PAWN + i] = values[i];
            chess_variant = CODE_KNIGHTMATE, variant = 1;
            break;
        }
        case V_SHATRANJ: {
            puts("playing shatranj");
            copy_table(bishop, shatranj_alfil, 6);
            copy_table(queen, shatranj_ferz, 6);
            const int values[5] = {111, 555, 90, 925, 296};
            for (int i = 0; i < 5; ++i) men_value[PAWN + i] = values[i];
            chess_variant = CODE_SHATRANJ, variant = 1;
            break;
        }
        case V_FISCHERANDOM:
            puts("playing fischerandom");
            chess_variant = CODE_FISCHERANDOM;  // `variant` stays as it is
            break;
        case V_NOCASTLE:
            puts("playing nocastle");
            chess_variant = CODE_NOCASTLE, variant = 0;
            break;
        case V_WILDCASTLE:
            puts("playing wildcastle");
            chess_variant = CODE_WILDCASTLE, variant = 0;
            break;
    }
    is_castle_allowed();
}

void select_variant() {
    const int index = chosen_variant != NO_VARIANT_CHOICE ? chosen_variant : configured_variant();
    if (index == STANDARD_CHESS && chess_variant == 0) return;  // as without any variant
    apply_variant(index);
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
