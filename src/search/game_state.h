#pragma once
// The game as the command loop keeps it between moves, saved and put back around work that sets
// up positions of its own (perft of a FEN, bench).
#include <cstdint>

#include "position/board.h"
#include "position/setup.h"
#include "search/table.h"

namespace vintrel {

// The men on the board: the cells, the piece lists and the kings' squares.
struct BoardMen {
    signed char cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD];
    signed char lists[PIECE_LIST_COUNT][PILI_BYTES];
    signed char white_king, black_king;
};

void save_board_men(BoardMen& m);
void restore_board_men(const BoardMen& m);  // the board alone: keys and lists of plies stay

struct GameState {
    BoardMen men;
    signed char side, engine_side;
    PositionRecord root;
    int white_material, black_material;
    uint32_t history_id[GAME_HISTORY], history_idx[GAME_HISTORY], history_idx2[GAME_HISTORY];
    int history_pointer;
    int plies_played, previous_move_score, root_score, seed;
    double move_started;
    char last_set_up[TEXT_BUFFER];
    signed char solution_from, solution_to;
    char solution_kind;
};

void save_game_state(GameState& g);
void restore_game_state(const GameState& g);  // ply 0, fresh search-wide state (nulstil)

}  // namespace vintrel
