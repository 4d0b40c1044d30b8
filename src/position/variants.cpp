// The two variant game ends and the game-over test.
#include "position/variants.h"

#include <cstdio>
#include <cstring>

#include "eval/endgame.h"
#include "movegen/generate.h"
#include "position/board.h"

namespace vintrel {

// clang-format off
static const signed char wazir[5]   = {-1, 10, 1, -10, TABLE_END};
static const signed char ferz[5]    = {-9, 11, 9, -11, TABLE_END};
static const signed char vintrel_leaps[5] = {-2, 20, 2, -20, TABLE_END};
static const signed char alfil[5]   = {-18, 22, 18, -22, TABLE_END};
// This table replaces a whole working table, so it begins with an entry that is not a step; steps
// are read from index 1. The tables above are only appended and have no such entry.
static const signed char shatranj_alfil[6] = {1, -18, 22, 18, -22, TABLE_END};
static const signed char shatranj_ferz[6]  = {1, -9, 11, 9, -11, TABLE_END};
// clang-format on

static void copy_table(signed char* to, const signed char* from, int bytes) {
    for (int i = 0; i < bytes; ++i) to[i] = from[i];
}

// The knight keeps its eight leaps and gains four steps, written over its terminator.
static void append_to_knight(const signed char* steps) {
    copy_table(knight, nc_knight, MOVE_TABLE_BYTES);  // so a second "new" appends nothing more
    // Slot 0 holds no step, so the scan starts at 1. With eight leaps in slots 1 to 8, end stops
    // at 9 and the new steps fill 9 to 12.
    int end = 1;
    while (knight[end] != TABLE_END) ++end;
    // The five entries copied are four steps and TABLE_END, so the lengthened list is terminated
    // again.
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
    // Index 0 has a null flag pointer and must be skipped. When several flags are set, the lowest
    // index wins.
    for (int i = 1; i < VARIANT_COUNT; ++i)
        if (*SELECTION_FLAG[i] != 0) return i;
    return STANDARD_CHESS;
}

// A name in the table gives its index whether or not that variant's flag is set; "fairy" depends
// on the flags.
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
    // Reached for an unknown name, and also for "fairy" when no fairy flag is set.
    return -1;
}

static void restore_standard_chess() {
    install_standard_tables();
    for (int i = 0; i < 8; ++i) men_value[i] = nc_men_value[i];
    // The literal is read by man code, so its two blanks hold places: N has to stay at index 3 and
    // K at index 7.
    for (int i = 0; i < 8; ++i) men_letter[i] = "P  NBRQK"[i];
    chess_variant = 0;
    variant = 0;
    var_extinct = 0;  // only the extinct game reads it; a switch away must not carry it along
}

void apply_variant(int index) {
    if (index < 0 || index >= VARIANT_COUNT) return;
    // Applying the variant already in force skips the restore, so each case below must give the
    // same result when run twice. The cases therefore copy from the nc_ or constant tables and
    // assign fixed values.
    if (VARIANT_CODE[index] != chess_variant) restore_standard_chess();
    switch (index) {
        // Nothing to install: if another variant was in force, the restore above has already
        // brought back the standard game.
        case STANDARD_CHESS:
            break;
        case V_NIGHTRIDER:
            puts("playing nightrider");
            // Slot 0 set to 7 marks the leaps as repeatable; bookkeep_checks tests it before
            // following a leap across empty squares to the king.
            knight[0] = 7;
            men_value[KNIGHT] = 560;
            men_letter[KNIGHT] = 'H';
            chess_variant = CODE_NIGHTRIDER, variant = 1;
            break;
        case V_CHANCELLOR:
            puts("playing chancellor");
            // The queen now moves by the rook's table, and static_check_is_safe accordingly
            // accepts her checks only along steps of 1 and 10.
            copy_table(queen, nc_rook, MOVE_TABLE_BYTES);
            men_value[QUEEN] = 900;
            chess_variant = CODE_CHANCELLOR, variant = 1;
            break;
        case V_ARCHBISHOP:
            puts("playing archbishop");
            // The counterpart of chancellor: bishop steps for the queen, whose checks are then
            // accepted only along steps of 9 and 11.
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
            // King and knight exchange their moves. Both copies read the nc_ tables; copying from
            // the working tables would give the second one an already changed source.
            copy_table(king, nc_knight, MOVE_TABLE_BYTES);
            copy_table(knight, nc_king, MOVE_TABLE_BYTES);
            men_letter[KING] = 'U';
            men_letter[KNIGHT] = 'M';
            const int values[5] = {74, 222, 296, 444, 851};
            // Fills five consecutive man codes from PAWN upward, so the king's value is not
            // touched.
            for (int i = 0; i < 5; ++i) men_value[PAWN + i] = values[i];
            chess_variant = CODE_KNIGHTMATE, variant = 1;
            break;
        }
        case V_SHATRANJ: {
            puts("playing shatranj");
            // Six bytes cover the leading entry, four steps and TABLE_END; what lies behind the
            // terminator is left over from the old table.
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
            // With variant at 0 the search keeps the standard draw tests; the code alone tells
            // this game from standard chess.
            chess_variant = CODE_NOCASTLE, variant = 0;
            break;
        case V_WILDCASTLE:
            puts("playing wildcastle");
            chess_variant = CODE_WILDCASTLE, variant = 0;
            break;
    }
    // These calls follow the switch so that they run with the new tables and the new code in
    // place.
    note_move_tables();
    is_castle_allowed();
}

void select_variant() {
    // STANDARD_CHESS is a real choice, distinct from NO_VARIANT_CHOICE, so asking for "normal"
    // overrides a configured variant.
    const int index = chosen_variant != NO_VARIANT_CHOICE ? chosen_variant : configured_variant();
    if (index == STANDARD_CHESS && chess_variant == 0) return;  // as without any variant
    apply_variant(index);
}

// --- fischerandom castling ----------------------------------------------------------------

static signed char& castle_right(PositionRecord& r, int i) {
    // Returns a reference, so callers can set or clear the right in whichever ply's record they
    // pass.
    switch (i) {
        case CASTLE_W_SHORT: return r.castle_w_short;
        case CASTLE_B_SHORT: return r.castle_b_short;
        case CASTLE_W_LONG: return r.castle_w_long;
        default: return r.castle_b_long;
    }
}

bool is_castling_960(int from, int to) {
    if (chess_variant != CODE_FISCHERANDOM) return false;
    // A packed promotion has a target above LAST_SQUARE and must be turned away before it is used
    // as a board index.
    if (from < FIRST_SQUARE || from > LAST_SQUARE || to < FIRST_SQUARE || to > LAST_SQUARE)
        return false;
    const int k = sq[from];
    return (k == KING && sq[to] == ROOK) || (k == -KING && sq[to] == -ROOK);
}

void castling_960_targets(int from, int rook_from, int& king_to, int& rook_to) {
    // Adds the distance from rank 1 to rank 8 for Black. A king on b8 castling with the rook on a8
    // gets c8, and the rook d8.
    const int base = from > SQ_H1 ? SQ_A8 - SQ_A1 : 0;
    const bool short_side = rook_from > from;
    king_to = (short_side ? SQ_G1 : SQ_C1) + base;
    rook_to = (short_side ? SQ_F1 : SQ_D1) + base;
}

int castling_king_target(int from, int to) {
    if (!is_castling_960(from, to)) return to;
    int king_to = 0, rook_to = 0;
    castling_960_targets(from, to, king_to, rook_to);
    return king_to;
}

// The outermost rook of the colour on the king's side (toward h when short), or 0.
static int outermost_rook(int king_sq, bool short_side, int rook_code) {
    // The scan runs from the corner inward, so the first rook met is the outermost. It ends at the
    // king, which must therefore stand on a back rank; callers check on_back_rank first.
    const int step = short_side ? -1 : 1;
    const int first = short_side ? (king_sq > SQ_H1 ? SQ_H8 : SQ_H1) : (king_sq > SQ_H1 ? SQ_A8 : SQ_A1);
    for (int s = first; s != king_sq; s += step)
        if (sq[s] == rook_code) return s;
    return 0;
}

static bool on_back_rank(int king_sq, int colour) {
    const int base = colour == WHITE ? 0 : SQ_A8 - SQ_A1;
    return king_sq >= SQ_A1 + base && king_sq <= SQ_H1 + base;
}

// Needs the king squares and the rights of p[0] to be set already. It can take a right away but
// never grants one.
void find_castle_rooks_960() {
    for (int i = 0; i < CASTLE_RIGHTS; ++i) {
        const int colour = i == CASTLE_W_SHORT || i == CASTLE_W_LONG ? WHITE : BLACK;
        const int king_sq = colour == WHITE ? sqwk : sqbk;
        const bool short_side = i == CASTLE_W_SHORT || i == CASTLE_B_SHORT;
        int rook_sq = 0;
        if (on_back_rank(king_sq, colour))
            rook_sq = outermost_rook(king_sq, short_side, ROOK * colour);
        // The rook is recorded even when its right is not held; generation must still look at the
        // right itself.
        castle_rook_square[i] = static_cast<signed char>(rook_sq);
        if (rook_sq == 0) castle_right(p[0], i) = 0;
    }
}

void read_castling_field_960(const char* field) {
    PositionRecord& r = p[0];
    // Everything is wiped first, so a field of "-" leaves no rights.
    for (int i = 0; i < CASTLE_RIGHTS; ++i) {
        castle_right(r, i) = 0;
        castle_rook_square[i] = 0;
    }
    for (const char* c = field; *c; ++c) {
        // Anything but a capital counts as Black's. A "-" becomes character 13 after the
        // conversion, matches neither branch below and gives no right.
        const int colour = (*c >= 'A' && *c <= 'Z') ? WHITE : BLACK;
        const char letter = static_cast<char>(colour == WHITE ? *c : *c - 'a' + 'A');
        const int king_sq = colour == WHITE ? sqwk : sqbk;
        if (!on_back_rank(king_sq, colour)) continue;
        const int base = colour == WHITE ? 0 : SQ_A8 - SQ_A1;
        int rook_sq = 0;
        if (letter == 'K' || letter == 'Q') {
            rook_sq = outermost_rook(king_sq, letter == 'K', ROOK * colour);
        } else if (letter >= 'A' && letter <= 'H') {
            // Files count from A: C gives a1 + 2, which is c1. K and Q lie beyond H, so they
            // cannot be mistaken for files.
            const int s = SQ_A1 + base + (letter - 'A');
            if (sq[s] == ROOK * colour) rook_sq = s;
        }
        if (rook_sq == 0) continue;  // a letter without its rook gives no right
        // The side follows from where the rook stands relative to the king, not from the letter: C
        // with the king on b1 is a short right.
        const bool short_side = rook_sq > king_sq;
        const int i = colour == WHITE ? (short_side ? CASTLE_W_SHORT : CASTLE_W_LONG)
                                      : (short_side ? CASTLE_B_SHORT : CASTLE_B_LONG);
        castle_right(r, i) = 1;
        castle_rook_square[i] = static_cast<signed char>(rook_sq);
    }
}

void clear_castle_rights_960(PositionRecord& r, int from, int to, int man) {
    if (man == KING) r.castle_w_short = r.castle_w_long = 0;
    if (man == -KING) r.castle_b_short = r.castle_b_long = 0;
    // Testing both squares covers a rook that leaves and one that is captured. The rook squares
    // stay fixed during the search; the rights change in the ply's own record.
    for (int i = 0; i < CASTLE_RIGHTS; ++i)
        if (castle_rook_square[i] != 0 && (from == castle_rook_square[i] || to == castle_rook_square[i]))
            castle_right(r, i) = 0;
}

int rooksquare_mate() {
    // Without a variant the answer is 1, not 0, so callers must establish that the variant is in
    // force before asking.
    if (!variant) return 1;
    // Sign and size of the code decide, not the kind of man. The result does not say who won;
    // test_draws_and_results separates the two sides itself.
    if (sq[SQ_A8] > 1 || sq[SQ_H8] > 1 || sq[SQ_A1] < -1 || sq[SQ_H1] < -1) return 1;
    return 0;
}

int extinct_mate() {
    if (!variant || var_extinct == 0) return 1;
    // One empty list is enough to end the game, whatever else remains on the board.
    for (const signed char* list : PIECE_LISTS)
        if (list[PILI_COUNT] == 0) return 1;
    return 0;
}

int game_over() {
    // Fischerandom, nocastle and wildcastle leave here too, since they play with variant at 0.
    // This also keeps the two tests below from being asked outside a variant.
    if (!variant) return game_evt_draw();
    if (game_evt_draw()) return 1;
    if (chess_variant == CODE_ROOKSQUARE && rooksquare_mate()) return 1;
    if (chess_variant == CODE_EXTINCT && extinct_mate()) return 1;
    return 0;
}

}  // namespace vintrel
