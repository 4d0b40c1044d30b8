// Piece activity, cover and rook placement on small positions worked out by hand; the mirror.
#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

struct Counters {
    int mobility, free_sq, wpin, wcover, centre, diff;
};
Counters counters() {
    return {vintrel::mobility, mobility_free_sq, wpin, wcover, sum_centre[0], diff_mobility};
}
void clear_counters() {
    vintrel::mobility = mobility_free_sq = wpin = wcover = sum_centre[0] = diff_mobility = 0;
}

TEST(Activity, KnightOutpostDefendedByAPawn) {
    // d5: square value 12, centre 10 x 12 / 8, outpost 10 x (12 + 12 + 6) / 8.
    prepare("4k3/8/8/3N4/4P3/8/8/4K3/w");
    materiel_10_0 = 10;
    clear_counters();
    w_check_knight(SQ_D5);
    EXPECT_EQ(sum_centre[0], 15 + 37);
    EXPECT_EQ(vintrel::mobility, 8);
    EXPECT_EQ(mobility_free_sq, 8);
    EXPECT_EQ(wpin, 0);
}

TEST(Activity, BishopAttackedByAPawnWithOneEscapeIsTrapped) {
    // a4 attacked by b5, defended by the rook; the only way out is b3 (c2 holds a pawn).
    prepare("7k/8/8/1p6/B7/8/2P5/R3K3/w");
    clear_counters();
    w_check_directions(bishop, SQ_A4);
    EXPECT_EQ(wpin, -50);
    EXPECT_EQ(diff_mobility, 1);
    EXPECT_EQ(vintrel::mobility, 1 + 2 * 1 - 4);  // one move, then the low-mobility cost
    EXPECT_EQ(mobility_free_sq, 1);
    EXPECT_EQ(sum_centre[0], (2 * 12 - 20) / 3);
}

TEST(Activity, QueenWithoutMovesLosesFour) {
    prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
    clear_counters();
    w_check_directions(queen, SQ_D1);
    EXPECT_EQ(diff_mobility, 0);
    EXPECT_EQ(vintrel::mobility, -4);
    EXPECT_EQ(wpin, 0);
}

TEST(Activity, BishopPinningAKnightToTheKing) {
    // b5-c6-e8: the knight is no cheaper than the bishop, so the line is scored safely:
    // (7 - 4) x 10 + 10 + 7 (e8 undefended); the pin also counts a move to e8.
    prepare("4k3/8/2n5/1B6/8/8/8/4K3/w");
    clear_counters();
    w_check_directions(bishop, SQ_B5);
    EXPECT_EQ(wpin, 47);
    EXPECT_EQ(vintrel::mobility, 7);
    EXPECT_EQ(mobility_free_sq, 7);
    EXPECT_EQ(sum_centre[0], (2 * 16 - 20) / 3);
}

struct CoverCase {
    const char* name;
    const char* position;
    int square;
    int expected;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
const CoverCase COVER_CASES[] = {
    {"undefended_attacked", "4k3/8/8/2p5/3N4/8/8/4K3/w", SQ_D4, -9 - 290 / 15},
    {"defended_attacked_by_cheaper", "4k3/8/8/2p5/3N4/4P3/8/4K3/w", SQ_D4, -6 - (290 - 100) / 15},
    {"undefended_alone", "4k3/8/8/8/3N4/8/8/4K3/w", SQ_D4, -9},
    {"defended_alone", "4k3/8/8/8/3N4/4P3/8/4K3/w", SQ_D4, 0},
    {"black_undefended_attacked", "4k3/8/8/3n4/2P5/8/8/4K3/w", SQ_D5, 9 + 290 / 15},
};
class Cover : public ::testing::TestWithParam<CoverCase> {};
TEST_P(Cover, MatchesTheHandValue) {
    const CoverCase& c = GetParam();
    prepare(c.position);
    clear_counters();
    if (sq[c.square] > 0)
        w_covered_and_uncovered_pieces(c.square);
    else
        b_covered_and_uncovered_pieces(c.square);
    EXPECT_EQ(wcover, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Men, Cover, ::testing::ValuesIn(COVER_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct RookCase {
    const char* name;
    const char* position;
    int square;
    int phase;
    int expected;
};
void PrintTo(const RookCase& c, std::ostream* os) { *os << c.name; }
const RookCase ROOK_CASES[] = {
    // Seventh rank, 6 black pawns, phase 10: -6 (file) + 61 x 13 / 20 + 10 (king on rank 8)
    // + 10 x (13 + 6) / 10 (a8 penetrated) + 50 (open file).
    {"seventh_rank_open_file", "4k3/R4ppp/5ppp/8/8/8/8/4K3/w", SQ_A7, 10, 112},
    {"seventh_rank_black", "4k3/8/8/8/8/5PPP/r4PPP/4K3/b", SQ_A2, 10, -112},
    // Behind the own passed e6 pawn at phase 2: -10 + 5 + 20 + 6 x 5 x 8 / 10.
    {"behind_passed_pawn", "k7/8/4P3/8/8/8/4R3/7K/w", SQ_E2, 2, 39},
    // Behind an own backward a2 pawn at phase 5: -6 + 3 (backward) + 2 x 1 - 6 (distance).
    {"own_backward_pawn_white", "4k3/p7/8/8/8/8/P7/R3K3/w", SQ_A1, 5, -7},
    // The black mirror is not exact: +3 back for the distance rule, then the open way of a7
    // gives 0 - (7 - 3) on top: 7 - 4.
    {"own_backward_pawn_black", "r3k3/p7/8/8/8/8/P7/4K3/b", SQ_A8, 5, 3},
};
class RookPlacement : public ::testing::TestWithParam<RookCase> {};
TEST_P(RookPlacement, MatchesTheHandValue) {
    const RookCase& c = GetParam();
    prepare(c.position);
    materiel_10_0 = c.phase;
    pawn_structure();  // the rooks read the pawn status
    vrook = 0;
    if (sq[c.square] > 0)
        vrook_value(c.square);
    else
        vrookblack_value(c.square);
    EXPECT_EQ(vrook, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Rooks, RookPlacement, ::testing::ValuesIn(ROOK_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The piece pass as plainly written, one w_mobility per move and the counters kept in the
// globals: the reference for the routines that count in locals and by flags.
int knight_as_bishop(int code) { return code == KNIGHT ? BISHOP : code; }
int least_black(int x) { return knight_as_bishop(-attack_b_min[x]); }
bool b_attacks(int x) { return attack_b_min[x] > NO_BLACK_ATTACK; }
bool w_attacks(int x) { return attack_w_min[x] < NO_WHITE_ATTACK; }
int next_man_beyond(int t, int d) {
    t += d;
    while (sq[t] == EMPTY) t += d;
    return sq[t];
}
constexpr int SAFE_STATE = 99, SLIDES = 7;

void plain_w_check_directions(const signed char* table, int s) {
    const int P = knight_as_bishop(sq[s]);
    const int m0 = vintrel::mobility;
    gem_mobility = vintrel::mobility;
    if (sq[s] == BISHOP) sum_centre[0] += (2 * king_centrum[s] - 20) / 3;

    // Step 2. En prise: attacked and undefended, or attacked by a cheaper man.
    int E = SAFE_STATE;
    if (b_attacks(s) && (!w_attacks(s) || least_black(s) < P)) E = 0;

    const bool slides = table[0] == SLIDES;
    for (int i = 1; table[i] != TABLE_END; ++i) {
        const int d = table[i];
        int t = s + d;
        // Step 3a. The empty squares up to the first man: moves and escapes.
        while (sq[t] == EMPTY) {
            w_mobility(t, P);
            if (E < 2 && (!b_attacks(t) || (least_black(t) >= P && w_attacks(t)))) ++E;
            if (!slides) break;
            t += d;
        }
        if (!slides || sq[t] == BORDER) continue;
        // Step 3b. The first man M1 and, behind it, the next man M2 on the line.
        const int t1 = t, c1 = sq[t1];
        t += d;
        while (sq[t] == EMPTY) t += d;
        const int t2 = t, c2 = sq[t2];
        if (c2 > -KNIGHT || c2 < -KING) continue;  // the border or not a black piece
        const int n = knight_as_bishop(-c2);
        int K = 0;  // 0: nothing scored on this line
        if (c1 == -KNIGHT) {
            w_mobility(t2, P);
            K = P > BISHOP ? 10 : -1;
        } else if (is_black_man(c1)) {
            w_mobility(t2, P);
            K = P <= -c1 ? -1 : (c1 == -PAWN ? 3 : 10);
        } else if (c1 == PAWN) {
            K = (d == 10 || d == -10) ? 0 : 3;
        } else if (c1 == KNIGHT || c1 == BISHOP || c1 == ROOK || c1 == KING) {
            const bool queen_behind_own = P == QUEEN && c1 != KING;
            const bool rook_behind_rook = P == ROOK && c1 == ROOK;
            K = (queen_behind_own || rook_behind_rook) ? 0 : 10;
        }
        if (K == 0) continue;
        if (K < 0) {  // the safe scoring: the slider is not in danger on this line
            K = 10;
            E = SAFE_STATE;
        }
        if (n > P) wpin += (n - P) * K;
        if (!b_attacks(t2)) wpin += K + n;
        const int beyond = next_man_beyond(t2, d);
        if (beyond == -KING) wpin += 12;
        if (beyond == -QUEEN) wpin += 6;
    }
    // Step 4. Attacked with fewer than two escapes: trapped.
    if (E == 1) wpin -= 50;
    if (E == 0) wpin -= 150;
    // Step 5. Low vintrel::mobility costs extra.
    diff_mobility = vintrel::mobility - m0;
    if (diff_mobility < 2) vintrel::mobility += 2 * diff_mobility - 4;
}
void plain_w_check_knight(int s) {
    const int m0 = vintrel::mobility, phase = materiel_10_0;
    gem_mobility = vintrel::mobility;
    const int N = w_n_sq[s];
    sum_centre[0] += phase * N / 8;
    // Step 2. Outpost: no black pawn can attack the square now or on its file up to rank 6.
    if (N >= 8 && attack_b_min[s] != -PAWN) {
        bool outpost = true;
        for (int x = s + 10; x < SQ_A7; x += 10)
            if (attack_b_min[x] == -PAWN) outpost = false;
        if (outpost) {
            int N2 = N;
            if (attack_w_min[s] == PAWN)
                N2 += 12;
            else if (w_attacks(s))
                N2 += 6;
            if (!b_attacks(s)) N2 += 6;
            if (sq[s + 10] == -PAWN) N2 += 3;
            sum_centre[0] += phase * N2 / 8;
        }
    }
    // Step 3. En prise.
    int E = (b_attacks(s) && !w_attacks(s)) || attack_b_min[s] == -PAWN ? 0 : SAFE_STATE;
    // Step 4. The leaps.
    for (int i = 1; knight[i] != TABLE_END; ++i) {
        const int t = s + knight[i], c = sq[t];
        if (c == EMPTY) {
            w_mobility(t, KNIGHT);
            if (E < 2 && (!b_attacks(t) || (attack_b_min[t] != -PAWN && w_attacks(t)))) ++E;
        } else if (c == -PAWN) {
            w_mobility(t, KNIGHT);
        } else if (is_black_man(c)) {
            w_mobility(t, KNIGHT);
            E = SAFE_STATE;
        }
    }
    // Step 5. Trapped.
    if (E == 1) wpin -= 50;
    if (E == 0) wpin -= 150;
    // Step 6. Low vintrel::mobility.
    diff_mobility = vintrel::mobility - m0;
    if (diff_mobility < 2) vintrel::mobility += 3 * diff_mobility - 6;
}

// Every white knight and slider against the plain pass, in chess and in variants whose men
// move otherwise; the black routines against the plain white pass on the flipped board.
TEST(Activity, PassMatchesThePlainPass) {
    const int variants[] = {STANDARD_CHESS, V_SHATRANJ, V_KNIGHTFERZ, V_NIGHTRIDER, V_CHANCELLOR,
                            V_KNIGHTALFIL};
    const char* const positions[] = {
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
        "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
        "r3k2r/1b2qppp/p1n1pn2/1pb5/4P3/2NB1N2/PPQ1BPPP/R4RK1/w",
        "2r2rk1/1b2bppp/p2p1n2/1p2p3/3nP3/1BN1BN2/PPP2PPP/R2QR1K1/w",
        "q3k3/1n1r4/2b5/3N4/4B3/5R2/6Q1/4K3/w",
        "4k3/1p1n1p2/2p1p3/1pN1Bp2/2P1P3/3Q4/8/4K3/w",
        "7k/8/8/1p6/B7/8/2P5/R3K3/w",
        "4k3/3n4/8/1p6/N7/8/8/3nK3/w",  // every escape guarded by a knight, none by a pawn
        // Sliders in the corners and on the edges, lines of seven squares, men behind own and
        // other men, kings and queens beyond the second man.
        "b3k2r/1P4q1/2n5/3R1p2/8/1B3N2/1Q4n1/R3K2B/w",
        "q2r3k/1b4p1/8/r2pQ2b/8/2B5/1R4Rq/B3K3/w",
        "4k3/5p2/5n2/1p6/2B1P3/1P1P4/8/6K1/w",  // the bishop's one way out guarded by a knight
        "4k3/5p2/4p3/6pP/4P2N/8/6P1/K7/w",      // the knight's guarded squares under pawns
        "5r1k/5N2/3P3P/4P1P1/8/8/8/K7/b",        // no way out but the king to take
        "7k/8/2p5/1R1n4/8/4Q3/8/4K3/w",  // a rook and a queen taken by cheaper men, escapes open
    };
    for (const int v : variants) {
        capture_stdout([v] { apply_variant(v); });
        for (const char* position : positions) {
            struct Seen {
                int s;
                Counters c;
            };
            std::vector<Seen> plain;
            prepare(position);
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
                const int c = sq[s];
                if (c < KNIGHT || c > QUEEN) continue;
                const signed char* table = c == BISHOP ? bishop : (c == ROOK ? rook : queen);
                clear_counters();
                if (c == KNIGHT)
                    w_check_knight(s);
                else
                    w_check_directions(table, s);
                const Counters fast = counters();
                clear_counters();
                if (c == KNIGHT)
                    plain_w_check_knight(s);
                else
                    plain_w_check_directions(table, s);
                const Counters ref = counters();
                EXPECT_EQ(fast.mobility, ref.mobility) << v << " " << position << " " << s;
                EXPECT_EQ(fast.free_sq, ref.free_sq) << v << " " << position << " " << s;
                EXPECT_EQ(fast.wpin, ref.wpin) << v << " " << position << " " << s;
                EXPECT_EQ(fast.centre, ref.centre) << v << " " << position << " " << s;
                EXPECT_EQ(fast.diff, ref.diff) << v << " " << position << " " << s;
                plain.push_back({s, ref});
            }
            ASSERT_FALSE(plain.empty());
            prepare(flip_position(position));
            for (const Seen& w : plain) {
                const int s = mirror_square(w.s), c = -sq[s];
                const signed char* table = c == BISHOP ? bishop : (c == ROOK ? rook : queen);
                clear_counters();
                if (c == KNIGHT)
                    b_check_knight(s);
                else
                    b_check_directions(table, s);
                const Counters b = counters();
                EXPECT_EQ(b.mobility, -w.c.mobility) << v << " " << position << " " << s;
                EXPECT_EQ(b.free_sq, -w.c.free_sq) << v << " " << position << " " << s;
                EXPECT_EQ(b.wpin, -w.c.wpin) << v << " " << position << " " << s;
                EXPECT_EQ(b.centre, -w.c.centre) << v << " " << position << " " << s;
                EXPECT_EQ(b.diff, w.c.diff) << v << " " << position << " " << s;
            }
        }
    }
    capture_stdout([] { apply_variant(STANDARD_CHESS); });
}

// The black activity and cover routines on the flipped position give the negated counters of
// the white ones, man by man. (The rook placement is left out: its black routine differs from
// the mirror on purpose, see own_backward_pawn_black above.)
const char* const MIRROR_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "2r3k1/1p3pp1/p3p2p/8/3n4/P4N1P/1P3PP1/2R3K1/w",
    "7k/8/8/1p6/B7/8/2P5/R3K3/w",
    "4k3/8/2n5/1B6/8/8/8/4K3/w",
    "r3k2r/1b2qppp/p1n1pn2/1pb5/4P3/2NB1N2/PPQ1BPPP/R4RK1/w",
};
void run_white(int s) {
    const int c = sq[s];
    w_covered_and_uncovered_pieces(s);
    if (c == KNIGHT) w_check_knight(s);
    if (c == BISHOP) w_check_directions(bishop, s);
    if (c == ROOK) w_check_directions(rook, s);
    if (c == QUEEN) w_check_directions(queen, s);
}
void run_black(int s) {
    const int c = -sq[s];
    b_covered_and_uncovered_pieces(s);
    if (c == KNIGHT) b_check_knight(s);
    if (c == BISHOP) b_check_directions(bishop, s);
    if (c == ROOK) b_check_directions(rook, s);
    if (c == QUEEN) b_check_directions(queen, s);
}
class ActivityMirror : public ::testing::TestWithParam<const char*> {};
TEST_P(ActivityMirror, BlackOnTheFlipMirrorsWhite) {
    prepare(GetParam());
    std::vector<std::pair<int, Counters>> white;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        if (sq[s] < KNIGHT || sq[s] > QUEEN) continue;
        clear_counters();
        run_white(s);
        white.push_back({s, counters()});
    }
    ASSERT_FALSE(white.empty());
    prepare(flip_position(GetParam()));
    for (const auto& [s, w] : white) {
        clear_counters();
        run_black(mirror_square(s));
        const Counters b = counters();
        EXPECT_EQ(b.mobility, -w.mobility) << s;
        EXPECT_EQ(b.free_sq, -w.free_sq) << s;
        EXPECT_EQ(b.wpin, -w.wpin) << s;
        EXPECT_EQ(b.wcover, -w.wcover) << s;
        EXPECT_EQ(b.centre, -w.centre) << s;
        EXPECT_EQ(b.diff, w.diff) << s;  // a count of moves, not a score
    }
}
INSTANTIATE_TEST_SUITE_P(Positions, ActivityMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

}  // namespace
}  // namespace vintrel_test
