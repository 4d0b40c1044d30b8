// The exposure rules after a trial move: what they decide for each own man (keep the start
// value, recompute the exchange, or no threat), written out plainly and named leaf by leaf,
// against the routines; a table that walks every leaf; a sweep over the tree's positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "movegen/exchange.h"
#include "movegen/movegen_support.h"

using namespace vintrel;
using vintrel_test::flip_position;
using vintrel_test::flip_square;
using vintrel_test::prepare_position;
using vintrel_test::square;

namespace {

using V = ThreatVerdict;

// --- the rules written plainly -------------------------------------------------------------
// One routine for both colours: S is 1 when the man on s is White, -1 when Black. "Own" and
// "enemy" are seen from the man on s; a step is "forward" for the own pawns when S x step > 0.

struct Verdict {
    V v;
    std::string leaf;  // the rule that decided
};

struct PlainRules {
    int S, s, f, t, m, cap;
    int abs_code(int c) const { return c < 0 ? -c : c; }
    bool own(int c) const { return c != EMPTY && c != BORDER && (c > 0) == (S > 0); }
    bool enemy(int c) const { return c != EMPTY && c != BORDER && (c > 0) != (S > 0); }
    bool attacked(int x) const {
        return S > 0 ? attack_b_min[x] >= -KING : attack_w_min[x] <= KING;
    }
    int dir(int x) const { return tab_dir[s][x]; }
    static bool is_line(int d) { return d != 0 && d != KNIGHT_LEAP; }
    static bool straight(int d) { return d == 1 || d == -1 || d == 10 || d == -10; }
    bool next_to_s(int x) const { return is_line(dir(x)) && x == s + dir(x); }
    bool matching(int c, int d) const {
        const int k = abs_code(c);
        return k == QUEEN || (k == ROOK && straight(d)) || (k == BISHOP && !straight(d));
    }
    bool non_matching(int c, int d) const {
        const int k = abs_code(c);
        return (k == ROOK && !straight(d)) || (k == BISHOP && straight(d));
    }
    bool captured(int kind) const { return cap == -S * kind; }  // an enemy man of the kind
    bool nothing_captured() const { return cap == EMPTY; }

    Verdict decide() const {
        if (s == t) {
            if (attacked(t) || attacked(f)) return {V::recompute, "mover attacked before"};
            return {V::keep, "mover safe before"};
        }
        if (m == S * KING) {
            const int df = dir(f), dt = dir(t);
            if (next_to_s(f)) {
                if (attacked(s) && !next_to_s(t)) return {V::recompute, "king left a square next to s"};
                return origin_walk(df, dt);
            }
            if (next_to_s(t) && attacked(s)) {
                if (start_SEE[s] > 0) return {V::recompute, "king next to a threatened man"};
                const int least_own = S > 0 ? attack_w_min[t] : -attack_b_min[t];
                if (least_own == KING && !attacked(f)) return {V::keep, "king was the least defender of t"};
                if (df == dt) {
                    if (nothing_captured()) return {V::keep, "king steps along the line to s"};
                    return origin_walk(df, dt);
                }
            }
        }
        return by_origin();
    }

    Verdict by_origin() const {
        const int df = dir(f), dt = dir(t);
        if (df == 0) return destination_rules(dt);
        if (df == KNIGHT_LEAP) {
            if (attacked(s) && m == S * KNIGHT) return {V::recompute, "knight defender left"};
            return destination_rules(dt);
        }
        if (m == S * PAWN) {
            if (attacked(s) && (s == f + S * 9 || s == f + S * 11))
                return {V::recompute, "pawn defender left"};
        }
        return origin_walk(df, dt);
    }

    Verdict origin_walk(int step, int dt) const {
        bool E = false;
        int x = s + step;
        const bool forward = S * step > 0;
        if (sq[x] == S * PAWN) {
            if (forward) return destination_rules(dt);
            x += step;
        } else if (sq[x] == -S * PAWN) {
            if (!forward) return destination_rules(dt);
            E = true;
            x += step;
        }
        bool end_test = false;
        for (; x != f; x += step) {
            const int c = sq[x];
            if (c == EMPTY) continue;
            if (c == BORDER || abs_code(c) == PAWN) {
                end_test = true;
                break;
            }
            if (abs_code(c) == KNIGHT || abs_code(c) == KING || non_matching(c, step))
                return destination_rules(dt);
            if (enemy(c)) E = true;
            if (x == t) {
                if (nothing_captured()) return {V::keep, "mover came along the line, nothing taken"};
                if (attacked(s)) continue;
                if (captured(PAWN) || captured(KNIGHT) || (captured(ROOK) && !straight(step)) ||
                    (captured(BISHOP) && straight(step)))
                    return {V::keep, "mover came along the line, took a man that did not use it"};
            }
        }
        if (!end_test) {
            for (x = f + step;; x += step) {
                const int c = sq[x];
                if (c == EMPTY) continue;
                if (c == BORDER || !matching(c, step)) break;
                if (enemy(c)) return {V::recompute, "line opened for an attacker"};
                if (attacked(s)) return {V::recompute, "line opened for a defender"};
            }
        }
        if (!E && !attacked(s)) return destination_rules(dt);
        if (matching(m, step)) return {V::recompute, "matching man left the line"};
        return destination_rules(dt);
    }

    Verdict destination_rules(int dt) const {
        if (dt == 0) return {V::keep, "t off every line and leap"};
        if (dt == KNIGHT_LEAP) {
            if ((captured(KNIGHT) || m == S * KNIGHT) && start_SEE[s] > 0)
                return {V::recompute, "knight on a leap of a threatened man"};
            return {V::keep, "leap square, no knight change"};
        }
        if (attacked(s)) return destination_walk(dt);
        if (nothing_captured() || captured(PAWN) || captured(KNIGHT))
            return {V::keep, "unattacked man, no line attacker taken"};
        if (captured(ROOK)) {
            if (!straight(dt)) return {V::keep, "unattacked man, rook taken on a diagonal"};
            return destination_walk(dt);
        }
        if (captured(BISHOP)) {
            if (straight(dt)) return {V::keep, "unattacked man, bishop taken on a rank or file"};
            return destination_walk(dt);
        }
        return destination_walk(dt);  // a queen or the king taken
    }

    Verdict destination_walk(int step) const {
        int x = s + step;
        const bool forward = S * step > 0;
        if (sq[x] == S * PAWN) {
            if (!forward) {
                if (x == t) {
                        if (attacked(s)) return {V::recompute, "own pawn stepped next to s, s attacked"};
                    return {V::keep, "own pawn stepped next to s"};
                }
                x += step;
            } else if (x != t) {
                return {V::keep, "own pawn ahead blocks the line"};
            }
        } else if (sq[x] == -S * PAWN) {
            if (!forward) return {V::keep, "enemy pawn behind blocks the line"};
            x += step;
        }
        for (; x != t; x += step) {
            const int c = sq[x];
            if (c == EMPTY || c == S * KING || matching(c, step)) continue;
            return {V::keep, "line to t blocked"};
        }
        if (captured(QUEEN) || (captured(PAWN) && (t == s + S * 9 || t == s + S * 11)) ||
            (captured(BISHOP) && !straight(step)) || (captured(ROOK) && straight(step)))
            return {V::recompute, "an attacker of s taken on t"};
        if (nothing_captured() || captured(KNIGHT)) {
            if (abs_code(m) == QUEEN) return {V::recompute, "queen arrived on the line"};
            if (matching(m, step)) {
                if (start_SEE[s] != 0) return {V::recompute, "matching man arrived, s threatened"};
                return {V::zero, "matching man arrived, s safe"};
            }
        } else {
            if (!matching(m, step)) return {V::keep, "took with a man that does not use the line"};
            if (attacked(s)) return {V::recompute, "took with a matching man, s attacked"};
            if (start_SEE[s] == 0) return {V::zero, "took with a matching man, s safe"};
        }
        for (x = t + step;; x += step) {
            const int c = sq[x];
            if (c == EMPTY) continue;
            if (c == BORDER) return {V::keep, "nothing behind t"};
            if (matching(c, step)) return {V::recompute, "slider behind t"};
            return {V::keep, "no slider behind t"};
        }
    }
};

// Start values of the side's men, as a node's ordering takes them.
void take_start_values(int S) {
    sq_worst1 = sq_worst2 = 0;
    sq_worst_score1 = sq_worst_score2 = 0;
    for (int x = FIRST_SQUARE; x <= LAST_SQUARE; ++x) {
        if (S > 0 && is_white_man(sq[x]) && sq[x] != KING) w_find_start_SEE(x);
        if (S < 0 && is_black_man(sq[x]) && sq[x] != -KING) b_find_start_SEE(x);
    }
}

using vintrel_test::TrialMove;

Verdict plain_verdict(int S, int s) {
    return PlainRules{S, s, prefr, preto, sq[preto], pretobefore}.decide();
}
V fast_verdict(int S, int s) { return S > 0 ? w_threat_verdict(s) : b_threat_verdict(s); }

const char* name_of(V v) {
    return v == V::keep ? "keep" : v == V::recompute ? "recompute" : "zero";
}

// --- the table: one row per leaf of the rules ------------------------------------------------

struct RuleCase {
    const char* leaf;      // the rule that must decide
    const char* position;  // White makes the trial move
    const char* from;
    const char* to;
    const char* man;  // the White man asked about
    V expected;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.leaf; }

const RuleCase RULE_CASES[] = {
#include "exposure_rule_cases.inc"
};

class ExposureRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ExposureRule, DecidesByItsRule) {
    const RuleCase& c = GetParam();
    prepare_position(c.position);
    take_start_values(WHITE);
    TrialMove move(square(c.from), square(c.to));
    const Verdict plain = plain_verdict(WHITE, square(c.man));
    EXPECT_EQ(plain.leaf, c.leaf);
    EXPECT_STREQ(name_of(plain.v), name_of(c.expected));
    EXPECT_STREQ(name_of(w_threat_verdict(square(c.man))), name_of(c.expected));
}

TEST_P(ExposureRule, BlackOnTheFlipMirrorsWhite) {
    const RuleCase& c = GetParam();
    prepare_position(flip_position(c.position).c_str());
    take_start_values(BLACK);
    TrialMove move(flip_square(square(c.from)), flip_square(square(c.to)));
    const Verdict plain = plain_verdict(BLACK, flip_square(square(c.man)));
    EXPECT_EQ(plain.leaf, c.leaf);
    EXPECT_STREQ(name_of(b_threat_verdict(flip_square(square(c.man)))), name_of(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Leaves, ExposureRule, ::testing::ValuesIn(RULE_CASES),
                         [](const auto& tc) {
                             std::string n;
                             for (const char ch : std::string(tc.param.leaf))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// The king was the least defender of t, but it stood attacked on f: the keep does not apply,
// and the walk finds the rook behind t.
TEST(ExposureRules, KingFromAnAttackedSquareIsNoKeep) {
    prepare_position("k7/8/8/7b/8/5K2/3B2r1/1N6/w");
    take_start_values(WHITE);
    const int d2 = square("d2");
    ASSERT_EQ(start_SEE[d2], 0);
    TrialMove move(square("f3"), square("e2"));
    EXPECT_EQ(plain_verdict(WHITE, d2).leaf, "slider behind t");
    EXPECT_STREQ(name_of(w_threat_verdict(d2)), "recompute");
}

// --- the sweep ---------------------------------------------------------------------------------

// Positions of the tree: the perft file's standard positions and the test suite.
std::vector<std::string> sweep_positions() {
    std::vector<std::string> out;
    for (const auto& [placement, side] : vintrel_test::tree_placements())
        out.push_back(placement + "/" + side);
    for (const RuleCase& c : RULE_CASES) out.push_back(c.position);
    return out;
}

bool takes(const std::string& position) {
    vintrel_test::engine_setup();
    bool ok = false;
    vintrel_test::capture_stdout([&] { ok = vintrel_test::setup(position.c_str()); });
    return ok;
}

// Every trial move of a man to a square on one of its lines or leaps (empty or holding an
// enemy man, the king too: the side not to move may give check), every own man asked: the
// routines decide as the plain rules, for both colours, and between them the positions reach
// every leaf of the table and no leaf without a row. (The keep of "own pawn stepped next to s"
// has no row: with the standard men a capture on t that needs the walk always attacked s.)
TEST(ExposureRules, RoutinesDecideAsThePlainRules) {
    std::map<std::string, int> leaves;
    long asked = 0;
    for (const std::string& position : sweep_positions()) {
        if (!takes(position)) continue;
        prepare_position(position.c_str());
        for (const int S : {WHITE, BLACK}) {
            take_start_values(S);
            for (int f = FIRST_SQUARE; f <= LAST_SQUARE; ++f) {
                if (!(S > 0 ? is_white_man(sq[f]) : is_black_man(sq[f]))) continue;
                for (int t = FIRST_SQUARE; t <= LAST_SQUARE; ++t) {
                    const int c = sq[t];
                    if (tab_dir[f][t] == 0 || c == BORDER) continue;
                    if (c != EMPTY && (c > 0) == (S > 0)) continue;
                    const int start_t = start_SEE[t];
                    {
                        TrialMove move(f, t);
                        for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
                            const int own = sq[s];
                            if (!(S > 0 ? is_white_man(own) : is_black_man(own))) continue;
                            if (own == S * KING) continue;
                            const Verdict plain = plain_verdict(S, s);
                            ASSERT_STREQ(name_of(fast_verdict(S, s)), name_of(plain.v))
                                << position << " " << f << "-" << t << " man " << s << " ("
                                << plain.leaf << ")";
                            ++leaves[plain.leaf];
                            ++asked;
                        }
                    }
                    start_SEE[t] = start_t;
                }
            }
        }
    }
    EXPECT_GT(asked, 100000);
    std::set<std::string> named;
    for (const RuleCase& c : RULE_CASES) named.insert(c.leaf);
    for (const std::string& leaf : named) EXPECT_GT(leaves[leaf], 0) << leaf;
    for (const auto& l : leaves) EXPECT_TRUE(named.count(l.first)) << "no table row: " << l.first;
}

}  // namespace
