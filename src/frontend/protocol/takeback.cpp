// Taking moves back: a copy of the game position before every move, so that "undo" restores
// exactly what the board, the piece lists, the rights and the repetition history held.
#include "frontend/protocol/takeback.h"

#include <cstdio>
#include <cstring>

#include "frontend/records/game_record.h"
#include "position/board.h"
#include "search/game_state.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

namespace {

struct KeptPosition {
    BoardMen men;
    PositionRecord record;
    signed char side;
    int material_w, material_b;
    int plies;                    // mpc
    long record_offset;           // games.txt before the move; -1: not written
    bool engine_move;
    uint32_t key_after;           // key_id of the position the move led to
};

KeptPosition kept[TAKEBACK_PLIES];
int kept_count = 0;
bool last_taken_back_was_engine = false;

}  // namespace

void forget_game_moves() { kept_count = 0; }

void keep_position_before_move(long record_offset, bool engine_move) {
    if (kept_count == TAKEBACK_PLIES) {  // a very long game: the oldest move goes
        memmove(kept, kept + 1, sizeof(KeptPosition) * (TAKEBACK_PLIES - 1));
        --kept_count;
    }
    KeptPosition& k = kept[kept_count++];
    save_board_men(k.men);
    k.record = p[0];
    k.side = wh_bl;
    k.material_w = w_materiel[0];
    k.material_b = b_materiel[0];
    k.plies = mpc;
    k.record_offset = record_offset;
    k.engine_move = engine_move;
    k.key_after = 0;
}

void note_position_after_move() {
    if (kept_count > 0) kept[kept_count - 1].key_after = p[0].key_id;
}

bool engine_moved_before() {
    return kept_count > 0 ? kept[kept_count - 1].engine_move : last_taken_back_was_engine;
}

bool take_back(int plies) {
    if (plies < 1 || plies > kept_count) return false;
    if (kept[kept_count - 1].key_after != p[0].key_id) {
        forget_game_moves();  // the board was set up by other means since
        return false;
    }
    kept_count -= plies;
    const KeptPosition& k = kept[kept_count];
    last_taken_back_was_engine = k.engine_move;
    restore_board_men(k.men);
    wh_bl = k.side;
    intern = static_cast<signed char>(-wh_bl);  // waiting: the colour not to move
    w_materiel[0] = k.material_w;
    b_materiel[0] = k.material_b;
    mpc = k.plies;
    ply = 0;

    // The repetition history: the positions from the game start up to this one, the newest
    // that the history holds.
    const int first = kept_count - GAME_HISTORY_LAST > 0 ? kept_count - GAME_HISTORY_LAST : 0;
    game_pointer = -1;
    for (int i = first; i <= kept_count; ++i) {  // kept[kept_count] is the position itself
        p[0] = kept[i].record;
        store_hash_for_3xrepeat();
    }
    p[0] = k.record;

    cut_game_record(k.record_offset);
    return true;
}

}  // namespace vintrel
