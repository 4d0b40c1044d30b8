#pragma once
// Helpers for the move-generation tests: square names, flipped positions, hand-made move lists,
// attack tables derived from the board, and the ordering state at its defaults.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "eval/eval.h"
#include "movegen/exchange.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "search/retreat.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

namespace vintrel_test {

inline int square(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }
inline int flip_square(int s) { return 10 * (11 - s / 10) + s % 10; }

// Ranks mirrored and colours swapped: "placement/side" -> the same game seen from the other side.
inline std::string flip_position(const std::string& position) {
    std::string ranks[8];
    size_t i = 0;
    for (int r = 0; r < 8; ++r) {
        while (i < position.size() && position[i] != '/') ranks[r] += position[i++];
        ++i;
    }
    std::string out;
    for (int r = 7; r >= 0; --r) {
        for (char c : ranks[r])
            out += std::isupper(static_cast<unsigned char>(c))
                       ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += '/';
    }
    const char side = i < position.size() ? position[i] : 'w';
    out += side == 'w' ? 'b' : 'w';
    return out;
}

// The cheapest attacker of every square from the board alone (what a generation pass leaves).
inline void fill_attack_tables() {
    using namespace vintrel;
    for (int s = 0; s < ATTACK_CELLS; ++s) {
        attack_w_min[s] = NO_WHITE_ATTACK;
        attack_b_min[s] = NO_BLACK_ATTACK;
    }
    auto mark = [](int s, int code) {
        if (sq[s] == BORDER) return;
        if (code > 0 && code < attack_w_min[s]) attack_w_min[s] = static_cast<signed char>(code);
        if (code < 0 && code > attack_b_min[s]) attack_b_min[s] = static_cast<signed char>(code);
    };
    auto slide = [&](int from, int code, const signed char* table) {
        for (int i = 1; table[i] != TABLE_END; ++i)
            for (int x = from + table[i]; sq[x] != BORDER; x += table[i]) {
                mark(x, code);
                if (sq[x] != EMPTY || table[0] != 7) break;
            }
    };
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int c = sq[s];
        switch (c < 0 ? -c : c) {
            case PAWN:
                mark(s + (c > 0 ? 9 : -9), c);
                mark(s + (c > 0 ? 11 : -11), c);
                break;
            case KNIGHT: slide(s, c, knight); break;
            case BISHOP: slide(s, c, bishop); break;
            case ROOK: slide(s, c, rook); break;
            case QUEEN: slide(s, c, queen); break;
            case KING: slide(s, c, king); break;
            default: break;
        }
    }
}

struct MoveText {
    const char* from;
    const char* to;  // a square name, or a promotion to-byte as a number ("116")
};

inline int to_byte(const char* to) {
    return std::isdigit(static_cast<unsigned char>(to[0])) ? std::atoi(to) : square(to);
}

// The list of the current ply, its end marker and counts, as the generator leaves them.
inline void set_moves(std::initializer_list<MoveText> moves) {
    using namespace vintrel;
    int n = 0;
    for (const MoveText& m : moves) {
        move_fr[ply][n] = static_cast<signed char>(square(m.from));
        move_to[ply][n] = static_cast<signed char>(to_byte(m.to));
        move_value[ply][n] = move_premat[ply][n] = 12345;  // anything the ordering must overwrite
        ++n;
    }
    move_fr[ply][n] = END_OF_LIST;
    mobilitet[ply] = realmoves[ply] = static_cast<signed char>(n);
    move_pointer[ply] = 0;
}

inline int move_index(const char* from, const char* to) {
    using namespace vintrel;
    for (int i = 0; move_fr[ply][i] != END_OF_LIST; ++i)
        if (move_fr[ply][i] == square(from) &&
            static_cast<unsigned char>(move_to[ply][i]) == to_byte(to))
            return i;
    return -1;
}

inline int value_of(const char* from, const char* to) {
    const int i = move_index(from, to);
    EXPECT_GE(i, 0) << from << "-" << to << " is not in the list";
    return i < 0 ? 0 : vintrel::move_value[vintrel::ply][i];
}

inline int premat_of(const char* from, const char* to) {
    const int i = move_index(from, to);
    EXPECT_GE(i, 0) << from << "-" << to << " is not in the list";
    return i < 0 ? 0 : vintrel::move_premat[vintrel::ply][i];
}

// Sets up a position at ply 0 and puts the ordering state at its defaults: no table move,
// no killers, magic 1, a full-width node well inside the horizon.
// check_given: the side not to move is in check already (setup_in_check).
inline void prepare_position(const char* position, bool check_given = false) {
    using namespace vintrel;
    engine_setup();
    ASSERT_TRUE(check_given ? setup_in_check(position) : setup(position)) << position;
    fill_attack_tables();
    ply = 0;
    ply_1 = -1;
    magic = 1;
    bishoppair = 20;
    s_kill = 3;
    info_out = 0;
    discztrace = 0;
    for (int i = 0; i < KILLER_PLIES; ++i)
        simple_kill1_fr[i] = simple_kill1_to[i] = simple_kill2_fr[i] = simple_kill2_to[i] = 0;
    hash.fr = 3;  // a failed probe: no table move
    hash.to = 0;
    hash.score = 0;
    best_score[0] = 0;
    is_this_a_sel_ply[0] = 0;
    sel_ply_now = 0;
    any_sel_moves = 1;
    first_sel_ply = 3;
    last_ply = 6;
    ant_sel_ply = 3;
    make2_move_status = 0;
    prefr = 0;
    preto = 0;
    pretobefore = -1;
    sw_worst = 0;
    quiet = 1;
    tv_non_sel_move = 0;
    tv_hashmovemissed = 0;
}

// The trial move f-t on the board as the exposure scans play it (the lists untouched), taken
// back at the end of the scope.
struct TrialMove {
    int f, t, start_t;
    signed char m, before;
    TrialMove(int from, int to)
        : f(from), t(to), start_t(vintrel::start_SEE[to]), m(vintrel::sq[from]),
          before(vintrel::sq[to]) {
        using namespace vintrel;
        sq[t] = m;
        sq[f] = EMPTY;
        prefr = static_cast<signed char>(f);
        preto = static_cast<signed char>(t);
        pretobefore = before;
        start_SEE[t] = 0;
    }
    ~TrialMove() {
        using namespace vintrel;
        sq[f] = m;
        sq[t] = before;
        prefr = 0;
        start_SEE[t] = start_t;
    }
};

}  // namespace vintrel_test
