// The generator against the plain walk of its rules, on every position of the perft files (in
// its variant) and on the positions one and two moves from them: both passes of a node leave
// the same lists in the same order, the same attack tables, checks, quiet flag, king-capture
// verdict and dropped moves, and nothing is written into a list past its last move.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "movegen/generate.h"
#include "movegen/reference_walk.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"
#include "support/fixture.h"

using namespace vintrel;

namespace {

// What a generation pass reads and writes beyond the board.
struct PassState {
    std::vector<signed char> attack_w, attack_b, fr, to;
    std::vector<unsigned char> avoid;
    int point, dir1, dir2, checker, king, kingmoves_from, quiet_flag, king_capture, dropped;

    static PassState take() {
        PassState s;
        s.attack_w.assign(attack_w_min, attack_w_min + ATTACK_CELLS);
        s.attack_b.assign(attack_b_min, attack_b_min + ATTACK_CELLS);
        s.fr.assign(move_fr[ply], move_fr[ply] + MOVE_SLOTS);
        s.to.assign(move_to[ply], move_to[ply] + MOVE_SLOTS);
        s.avoid.assign(sq_avoid_check, sq_avoid_check + BOARD_CELLS);
        s.point = move_point;
        s.dir1 = checking_direction1;
        s.dir2 = checking_direction2;
        s.checker = sq_checking_man;
        s.king = sq_checked_king;
        s.kingmoves_from = only_kingmoves_from;
        s.quiet_flag = quiet;
        s.king_capture = make2_move_status;
        s.dropped = list_full;
        return s;
    }
    void put() const {
        std::copy(attack_w.begin(), attack_w.end(), attack_w_min);
        std::copy(attack_b.begin(), attack_b.end(), attack_b_min);
        std::copy(fr.begin(), fr.end(), move_fr[ply]);
        std::copy(to.begin(), to.end(), move_to[ply]);
        std::copy(avoid.begin(), avoid.end(), sq_avoid_check);
        move_point = point;
        checking_direction1 = static_cast<signed char>(dir1);
        checking_direction2 = static_cast<signed char>(dir2);
        sq_checking_man = static_cast<signed char>(checker);
        sq_checked_king = static_cast<signed char>(king);
        only_kingmoves_from = static_cast<signed char>(kingmoves_from);
        quiet = static_cast<unsigned char>(quiet_flag);
        make2_move_status = static_cast<unsigned char>(king_capture);
        list_full = dropped;
    }
};

std::string differences(const PassState& fast, const PassState& plain) {
    std::ostringstream out;
    if (fast.point != plain.point) out << " moves " << fast.point << "/" << plain.point;
    for (int i = 0; i < fast.point && i < plain.point; ++i)
        if (fast.fr[i] != plain.fr[i] || fast.to[i] != plain.to[i]) {
            out << " move " << i << ": " << int(fast.fr[i]) << "-" << int(fast.to[i]) << " / "
                << int(plain.fr[i]) << "-" << int(plain.to[i]);
            break;
        }
    for (int s = 0; s < ATTACK_CELLS; ++s) {
        if (fast.attack_w[s] != plain.attack_w[s]) out << " white attack on " << s;
        if (fast.attack_b[s] != plain.attack_b[s]) out << " black attack on " << s;
    }
    if (fast.dir1 != plain.dir1 || fast.dir2 != plain.dir2 || fast.checker != plain.checker ||
        fast.king != plain.king)
        out << " check " << fast.dir1 << "," << fast.dir2 << "," << fast.checker << ","
            << fast.king << " / " << plain.dir1 << "," << plain.dir2 << "," << plain.checker
            << "," << plain.king;
    if (fast.kingmoves_from != plain.kingmoves_from) out << " only king moves";
    if (fast.quiet_flag != plain.quiet_flag) out << " quiet " << fast.quiet_flag;
    if (fast.king_capture != plain.king_capture) out << " king capture " << fast.king_capture;
    if (fast.dropped != plain.dropped) out << " dropped " << fast.dropped << "/" << plain.dropped;
    return out.str();
}

constexpr signed char UNTOUCHED = 0x5a;

// One pass by both walks from the same state; "" when they agree. The fast pass must leave
// every slot of the list from move_point on as it found it.
std::string compare_pass() {
    for (int i = 0; i < MOVE_SLOTS; ++i) move_fr[ply][i] = move_to[ply][i] = UNTOUCHED;
    const PassState before = PassState::take();
    generate_moves();
    const PassState fast = PassState::take();
    for (int i = fast.point; i < MOVE_SLOTS; ++i)
        if (fast.fr[i] != UNTOUCHED || fast.to[i] != UNTOUCHED)
            return " written past the list's end at slot " + std::to_string(i);
    before.put();
    vintrel_test::reference_generate_moves();
    return differences(fast, PassState::take());
}

// Both passes of a node, as the search takes them: the attacks of the side not to move, then
// the list of the side to move. The node's own state is left as it was.
std::string compare_node() {
    const PassState entry = PassState::take();
    const signed char side = wh_bl;
    wh_bl = static_cast<signed char>(-side);
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    quiet = 1;
    std::string diff = compare_pass();
    turn_sqavoid(1);
    wh_bl = side;
    gen_moves_mode = FULL_MODE;
    if (diff.empty()) {
        diff = compare_pass();
        if (!diff.empty()) diff = " (moves)" + diff;
    } else {
        diff = " (attacks)" + diff;
    }
    turn_sqavoid(0);
    entry.put();
    return diff;
}

struct Position {
    std::string variant, fen;
};

// Every distinct position of the perft files whose variant the engine plays.
std::vector<Position> perft_positions() {
    std::vector<Position> out;
    std::set<std::string> seen;
    for (const char* file : {"perft.txt", "perft960.txt"}) {
        std::ifstream in(std::string(VINTREL_TEST_DATA) + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t a = line.find('|'), b = line.find('|', a + 1);
            Position pos{line.substr(0, a), line.substr(a + 1, b - a - 1)};
            if (pos.variant != "chess" && !vintrel_test::variant_flag_of_data(pos.variant)) continue;
            if (seen.insert(pos.variant + "|" + pos.fen).second) out.push_back(pos);
        }
    }
    return out;
}

// The variant played as a configured engine plays it after "new"; chess again afterwards.
struct VariantScope {
    int* flag;
    explicit VariantScope(const std::string& v) : flag(vintrel_test::variant_flag_of_data(v)) {
        if (!flag) return;
        *flag = 1;
        variant = 1;
        vintrel_test::capture_stdout([] { select_variant(); });
    }
    ~VariantScope() {
        if (!flag) return;
        *flag = 0;
        vintrel_test::capture_stdout([] { apply_variant(STANDARD_CHESS); });
        variant = 0;
    }
};

struct Walk {
    int nodes = 0;
    std::vector<std::string> failures;
};

// The node on the board, then (to the given depth) every position its moves lead to, the
// illegal ones (the king left capturable) included.
void walk_tree(Walk& w, const std::string& where, int depth) {
    ++w.nodes;
    const std::string diff = compare_node();
    if (!diff.empty() && w.failures.size() < 10) w.failures.push_back(where + ":" + diff);
    if (depth == 0) return;
    const int here = ply;
    const int count = mobilitet[here];
    for (int i = 0; i < count; ++i) {
        const int from = move_fr[here][i], to = move_to[here][i];
        const bool legal = make_and_test(i);
        const std::string child = where + " " + std::to_string(from) + "-" + std::to_string(to);
        if (legal) {
            walk_tree(w, child, depth - 1);
        } else {
            ++w.nodes;
            const std::string d = compare_node();
            if (!d.empty() && w.failures.size() < 10) w.failures.push_back(child + ":" + d);
        }
        retreat_one_ply();
    }
}

class ReferenceWalk : public ::testing::Test {
protected:
    void SetUp() override { vintrel_test::engine_setup(); }
    void TearDown() override {
        perft_all_promotions = 0;
        tv_pat = 0;
        standard_steps = true;
    }
};

TEST_F(ReferenceWalk, AgreesOnThePerftPositionsAndTheirChildren) {
    const std::vector<Position> positions = perft_positions();
    ASSERT_GT(positions.size(), 100u);
    std::set<std::string> variants;
    int nodes = 0, index = 0;
    for (const Position& pos : positions) {
        VariantScope scope(pos.variant);
        ASSERT_TRUE(set_fen(pos.fen.c_str())) << pos.variant << " " << pos.fen;
        // Every promotion piece in half of the positions, queen and knight in the other half.
        perft_all_promotions = index++ % 2;
        tv_pat = 0;
        best_score[0] = 0;
        nulstil();
        build_root_list();
        Walk w;
        walk_tree(w, pos.variant + " " + pos.fen, 2);
        nodes += w.nodes;
        variants.insert(pos.variant);
        for (const std::string& f : w.failures) ADD_FAILURE() << f;
    }
    EXPECT_EQ(variants.size(), 15u) << "every variant of the files";
    EXPECT_GT(nodes, 100000);
}

// Cases the files do not reach: an en-passant capture of the checking pawn, a king that can be
// taken, more moves than a list holds (the drop count), pawns on their last rank.
TEST_F(ReferenceWalk, AgreesOnHandPositions) {
    struct Case {
        const char* position;
        const char* ep;     // an en-passant square set by hand
        bool check_given;   // the side not to move is in check
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/4K3/8/8/8/w", "d6", false},
        {"8/8/8/4k3/3pP3/8/8/4K3/b", "e3", false},
        {"4k3/8/8/8/8/8/4R3/3K4/w", nullptr, true},
        {"3k4/8/8/8/8/8/4r3/4K3/b", nullptr, true},
        {"3Q3Q/1Q4Q1/4Q3/2Q4R/Q4Q2/3Q4/1Q4Rp/1K1BBNNk/w", nullptr, false},
        {"1k1bbnnK/1q4rP/3q4/q4q2/2q4r/4q3/1q4q1/3q3q/b", nullptr, false},
        {"1n2k3/P1P5/8/8/8/8/p1p5/1N2K3/w", nullptr, false},
        {"1n2k3/P1P5/8/8/8/8/p1p5/1N2K3/b", nullptr, false},
        // In check: a knight and a rook may block the bishop's line; in a double check
        // the rook that could take the knight must not move.
        {"4k3/8/8/8/1b6/8/7R/1N2K3/w", nullptr, false},
        {"4k3/8/r4N2/8/8/8/8/4R1K1/b", nullptr, false},
    };
    for (const Case& c : cases) {
        for (int promotions = 0; promotions < 2; ++promotions) {
            ASSERT_TRUE(c.check_given ? vintrel_test::setup_in_check(c.position)
                                      : vintrel_test::setup(c.position))
                << c.position;
            if (c.ep)
                p[0].ep_square = static_cast<signed char>(SQ_A1 + (c.ep[0] - 'a') + 10 * (c.ep[1] - '1'));
            perft_all_promotions = promotions;
            tv_pat = 0;
            best_score[0] = 0;
            list_full = 0;
            build_root_list();
            Walk w;
            walk_tree(w, c.position, 1);
            for (const std::string& f : w.failures) ADD_FAILURE() << f;
            p[0].ep_square = 0;
        }
    }
}

// A list square that does not hold a man of its list (the king's, a pawn's square in the rook
// list): the standard pass gives up midway and the pass is taken by the rules as written, whose
// result must not show what the given-up pass had written (the rook's attack on a5 or a4 makes
// the position unquiet only if its entry is made afresh).
TEST_F(ReferenceWalk, AgreesWhenAListHoldsAnotherMan) {
    const struct {
        const char* position;
        int square;
    } cases[] = {
        {"4k3/8/8/n7/8/8/3P4/R3K2R/w", SQ_E1},   {"r3k2r/3p4/8/8/N7/8/8/4K3/b", SQ_E8},
        {"4k3/8/8/n7/8/8/3P4/R3K3/w", SQ_D1 + 10}, {"r3k3/3p4/8/8/N7/8/8/4K3/b", SQ_D8 - 10},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(vintrel_test::setup(c.position)) << c.position;
        signed char* const rooks = wh_bl == WHITE ? piliwr : pilibr;
        const int n = pili_count(rooks);
        rooks[n] = static_cast<signed char>(c.square);  // the terminator slot follows
        ply = 0;
        const std::string diff = compare_node();
        rooks[n] = 0;
        EXPECT_EQ(diff, "") << c.position;
    }
}

}  // namespace
