#pragma once
// Evaluation test helpers: positions with attack tables, the colour flip, saved settings.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/terms.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/clock.h"
#include "search/search.h"
#include "support/fixture.h"

namespace vintrel_test {

// Both attack tables and the move list of the side to move, in the search's per-node order:
// the side that has just moved in attack mode, then the side to move in full mode.
inline void generate_node() {
    using namespace vintrel;
    const signed char side = wh_bl;
    make2_move_status = 0;
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    quiet = 1;
    wh_bl = static_cast<signed char>(-side);
    generate_moves();
    turn_sqavoid(1);
    wh_bl = side;
    make_move_array_basis();
}

// The phase the evaluation computes, for calling a term routine on its own.
inline void set_phase() {
    using namespace vintrel;
    int m = (w_materiel[ply] + b_materiel[ply] - two_kings) / (startmateriel / 10);
    materiel_10_0 = m > 10 ? 10 : m;
}

// Sets up the position at ply 0 with fresh attack tables and a neutral search state.
inline void prepare(const std::string& position) {
    using namespace vintrel;
    engine_setup();
    ASSERT_TRUE(setup(position.c_str())) << position;
    set_phase();
    tv_nodes = 0;
    tv_nodes_old = -1;
    for (int i = 0; i < PLY_SLOTS; ++i) {
        king_in_check[i] = 0;
        mobilitet[i] = 0;
        start_best_score[i] = (i % 2 == 0) == (wh_bl == WHITE) ? i - MATE : MATE - i;
        w_materiel[i] = w_materiel[0];
        b_materiel[i] = b_materiel[0];
        p[i] = p[0];
    }
    generate_node();
}

// The colour-mirrored position: ranks reversed, colours swapped, the other side to move.
inline std::string flip_position(const std::string& position) {
    std::string ranks[8];
    size_t i = 0;
    for (int r = 0; r < 8; ++r) {
        while (i < position.size() && position[i] != '/' && position[i] != ' ')
            ranks[r] += position[i++];
        ++i;
    }
    std::string out;
    for (int r = 7; r >= 0; --r) {
        for (char c : ranks[r]) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
            out += c;
        }
        out += '/';
    }
    const char side = i < position.size() ? position[i] : 'w';
    out += side == 'w' ? 'b' : 'w';
    return out;
}

// Puts back every weight and setting an evaluation test may change.
class EvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_setup();
        saved_ = Saved{};
    }
    void TearDown() override { saved_.restore(); }

private:
    struct Saved {
        int bishoppair = vintrel::bishoppair, king_centre = vintrel::king_centre,
            king_corner = vintrel::king_corner, P_near_enemy_K = vintrel::P_near_enemy_K,
            rook_placement = vintrel::rook_placement, wmobil = vintrel::wmobil,
            wcentr = vintrel::wcentr, wopen = vintrel::wopen,
            weightkingsaf = vintrel::weightkingsaf, wpawn = vintrel::wpawn,
            wrand = vintrel::wrand, draw_score = vintrel::draw_score,
            black_8 = vintrel::black_8, gameinxmin = vintrel::gameinxmin,
            dummy_search = vintrel::dummy_search, random_move = vintrel::random_move;
        double time_left = vintrel::time_left, gameinxlimit1 = vintrel::gameinxlimit1,
               gameinxlimit2 = vintrel::gameinxlimit2, tv_nodes = vintrel::tv_nodes;
        signed char first_sel_ply = vintrel::first_sel_ply, ant_sel_ply = vintrel::ant_sel_ply,
                    ply = vintrel::ply, ply_1 = vintrel::ply_1;
        void restore() const {
            vintrel::bishoppair = bishoppair, vintrel::king_centre = king_centre;
            vintrel::king_corner = king_corner, vintrel::P_near_enemy_K = P_near_enemy_K;
            vintrel::rook_placement = rook_placement, vintrel::wmobil = wmobil;
            vintrel::wcentr = wcentr, vintrel::wopen = wopen;
            vintrel::weightkingsaf = weightkingsaf, vintrel::wpawn = wpawn;
            vintrel::wrand = wrand, vintrel::draw_score = draw_score;
            vintrel::black_8 = black_8, vintrel::gameinxmin = gameinxmin;
            vintrel::dummy_search = dummy_search, vintrel::random_move = random_move;
            vintrel::time_left = time_left, vintrel::gameinxlimit1 = gameinxlimit1;
            vintrel::gameinxlimit2 = gameinxlimit2, vintrel::tv_nodes = tv_nodes;
            vintrel::first_sel_ply = first_sel_ply, vintrel::ant_sel_ply = ant_sel_ply;
            vintrel::ply = ply, vintrel::ply_1 = ply_1;
        }
    } saved_;
};

}  // namespace vintrel_test
