// Saving and putting back the game between moves.
#include "search/game_state.h"

#include <cstring>

#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

// Copies the game's globals into a struct the caller owns and back again, so that other work can
// set up a position of its own in between. The men have their own pair of functions, which the
// game pair calls first. Of the arrays indexed by ply just element 0 is kept, so a save belongs at
// the root. Save and restore mirror each other line by line: a global added to one needs its line
// in the other.
void save_board_men(BoardMen& m) {
    memcpy(m.cells, board_cells, sizeof m.cells);
    for (int i = 0; i < PIECE_LIST_COUNT; ++i) memcpy(m.lists[i], PIECE_LISTS[i], PILI_BYTES);
    m.white_king = sqwk;
    m.black_king = sqbk;
}

void restore_board_men(const BoardMen& m) {
    memcpy(board_cells, m.cells, sizeof m.cells);
    for (int i = 0; i < PIECE_LIST_COUNT; ++i) memcpy(PIECE_LISTS[i], m.lists[i], PILI_BYTES);
    sqwk = m.white_king;
    sqbk = m.black_king;
}

void save_game_state(GameState& g) {
    save_board_men(g.men);
    g.side = wh_bl;
    g.engine_side = intern;
    g.root = p[0];
    g.white_material = w_materiel[0];
    g.black_material = b_materiel[0];
    memcpy(g.history_id, game_id, sizeof g.history_id);
    memcpy(g.history_idx, game_idx, sizeof g.history_idx);
    memcpy(g.history_idx2, game_idx2, sizeof g.history_idx2);
    g.history_pointer = game_pointer;
    g.plies_played = mpc;
    g.previous_move_score = score_previous_move;
    g.root_score = best_score[0];
    g.seed = rnd_seed;
    g.move_started = startmovetime;
    memcpy(g.last_set_up, gem_xxx, sizeof g.last_set_up);
    g.solution_from = solution_fr;
    g.solution_to = solution_to;
    g.solution_kind = solution_mark;
}

// The board goes back first because nulstil reads it, and the saved root record, material, score
// and history follow, so that they replace whatever that call left there.
void restore_game_state(const GameState& g) {
    restore_board_men(g.men);
    wh_bl = g.side;
    intern = g.engine_side;
    nulstil();  // ply 0 and the attack templates; it recomputes the root keys from the board
    p[0] = g.root;
    w_materiel[0] = g.white_material;
    b_materiel[0] = g.black_material;
    memcpy(game_id, g.history_id, sizeof g.history_id);
    memcpy(game_idx, g.history_idx, sizeof g.history_idx);
    memcpy(game_idx2, g.history_idx2, sizeof g.history_idx2);
    game_pointer = g.history_pointer;
    mpc = g.plies_played;
    score_previous_move = g.previous_move_score;
    best_score[0] = g.root_score;
    rnd_seed = g.seed;
    startmovetime = g.move_started;
    memcpy(gem_xxx, g.last_set_up, sizeof gem_xxx);
    solution_fr = g.solution_from;
    solution_to = g.solution_to;
    solution_mark = g.solution_kind;
}

}  // namespace vintrel
