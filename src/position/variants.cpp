// The two variant game ends and the game-over test.
#include "position/variants.h"

#include "eval/endgame.h"
#include "position/board.h"

namespace vintrel {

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
