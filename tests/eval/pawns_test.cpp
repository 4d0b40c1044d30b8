// Pawn structure: single pawns worked out by hand, the passed-pawn sums, the colour mirror.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "eval_support.h"

namespace vintrel_test {
namespace {

using namespace vintrel;

// One pawn's score with the side's passed-pawn state fresh (no queen: base 40).
int white_pawn(int s) {
    pawn_structure();  // file counts
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    return wbauerbewertung(s, rank_of(s), file_of(s));
}
int black_pawn(int s) {
    pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    return sbauerbewertung(s, rank_of(s), file_of(s));
}

struct PawnCase {
    const char* name;
    const char* position;
    int square;
    bool white;
    int phase;  // -1: the position's own
    int expected;
    char status;
};
void PrintTo(const PawnCase& c, std::ostream* os) { *os << c.name; }

// Values worked out step by step from the pawn rules.
const PawnCase PAWN_CASES[] = {
    // Undefended -7, isolated -20, backward -10, a black pawn on the file: no passed test.
    {"blocked_isolated_d4", "4k3/8/8/3p4/3P4/8/8/4K3/w", SQ_D4, true, -1, -37, 'R'},
    {"blocked_isolated_d5_black", "4k3/8/8/3p4/3P4/8/8/4K3/w", SQ_D5, false, -1, 37, 'R'},
    // Doubled and isolated: -20/2 - 3 - 15/2 each, plus undefended and backward.
    {"doubled_e2", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E2, true, -1, -35, 'R'},
    {"doubled_e3", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E3, true, -1, -36, 'R'},
    {"king_defended_e7", "4k3/4p3/8/8/8/4P3/4P3/K7/w", SQ_E7, false, -1, 30, 'R'},
    // Passed on e5 in a pure pawn ending, the black king outside the square: -38 + 40 + 600
    // + 225 (rank) + 80 (fifth rank) + 0 - 25 + 20 + 5 (king distances).
    {"passed_e5_square", "k7/8/8/4P3/8/8/8/4K3/w", SQ_E5, true, -1, 907, 'F'},
    // With Black to move the black king gains the tempo and catches the pawn.
    {"passed_e5_caught", "k7/8/8/4P3/8/8/8/4K3/b", SQ_E5, true, -1, 307, 'F'},
    // Phase 10: the black pawn on e3 blocks e2: -(24 x 10 / 4) = -60, centre -20, isolated -20,
    // backward -10 (the king defends e2, nothing attacks it).
    {"blocked_by_pawn_e2", "4k3/8/8/8/8/4p3/4P3/4K3/w", SQ_E2, true, 10, -110, 'R'},
};

class PawnValue : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnValue, MatchesTheHandValue) {
    const PawnCase& c = GetParam();
    prepare(c.position);
    if (c.phase >= 0) materiel_10_0 = c.phase;
    EXPECT_EQ(c.white ? white_pawn(c.square) : black_pawn(c.square), c.expected);
    EXPECT_EQ(pawnstatus[c.square], c.status);
}
INSTANTIATE_TEST_SUITE_P(Pawns, PawnValue, ::testing::ValuesIn(PAWN_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(PassedPawns, LaterPassedPawnsOfASideCountAThird) {
    prepare("4k3/8/8/8/8/8/P1P1P3/Q3K3/w");
    pawn_structure();
    first_pp_value = 80;
    const int expected[] = {26, 8, 2};
    int i = 0;
    for (const int s : {SQ_A2, SQ_C2, SQ_E2}) {
        wbauerbewertung(s, rank_of(s), file_of(s));
        EXPECT_EQ(pawnstatus[s], PAWN_PASSED);
        EXPECT_EQ(first_pp_value, expected[i++]);
    }
}

TEST(PassedPawns, FarApartInAPawnEndingGainTheSplitBonus) {
    // Passed pawns on a2 and e2, d = 4: (4 + 1) x 45 + 800 on top of the two pawns.
    prepare("4k3/8/8/8/8/8/P3P3/4K3/w");
    const int sum = pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    int pawns = 0;
    for (int i = 0; piliwp[i] != 0; ++i)
        pawns += wbauerbewertung(piliwp[i], rank_of(piliwp[i]), file_of(piliwp[i]));
    EXPECT_EQ(sum - pawns, 5 * 45 + 800);
    EXPECT_EQ(frei1, 5);
    EXPECT_EQ(frei2, 1);
}

TEST(PassedPawns, NeighbouringFilesGetNoSplitBonus) {
    prepare("4k3/8/8/8/8/8/3PP3/4K3/w");
    const int sum = pawn_structure();
    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
    int pawns = 0;
    for (int i = 0; piliwp[i] != 0; ++i)
        pawns += wbauerbewertung(piliwp[i], rank_of(piliwp[i]), file_of(piliwp[i]));
    EXPECT_EQ(sum, pawns);
}

// The black routine on the flipped position gives the negated white value, pawn by pawn,
// with the same status letter.
const char* const MIRROR_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w",
    "r4rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/R4RK1/w",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1/b",
    "2r3k1/1p3pp1/p3p2p/8/3n4/P4N1P/1P3PP1/2R3K1/w",
    "8/2k5/1p6/pP1K4/P7/8/8/8/w",
    "4k3/8/8/4P3/8/8/8/4K3/b",
};

class PawnMirror : public ::testing::TestWithParam<const char*> {};

TEST_P(PawnMirror, BlackOnTheFlipMirrorsWhite) {
    for (const int phase : {-1, 2, 7}) {
        prepare(GetParam());
        if (phase >= 0) materiel_10_0 = phase;
        std::vector<std::pair<int, int>> white;
        std::vector<char> status;
        for (int i = 0; piliwp[i] != 0; ++i) {
            white.push_back({piliwp[i], white_pawn(piliwp[i])});
            status.push_back(pawnstatus[piliwp[i]]);
        }
        prepare(flip_position(GetParam()));
        if (phase >= 0) materiel_10_0 = phase;
        for (size_t k = 0; k < white.size(); ++k) {
            const int s = mirror_square(white[k].first);
            EXPECT_EQ(black_pawn(s), -white[k].second) << "pawn " << white[k].first;
            EXPECT_EQ(pawnstatus[s], status[k]);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Positions, PawnMirror, ::testing::ValuesIn(MIRROR_POSITIONS));

// --- the pawn terms written plainly, the reference for the routines' tables and flags -------
// One routine for both colours: S is 1 for White, -1 for Black; "ahead" is S x 10, ranks are
// counted from the pawn's own side, and every term is added with the sign S. Squares, codes
// and tests are spelt out as the rules word them, with no table of the fast routines.

struct PlainPawnState {
    int first_pp_value, frei1, frei2;
};

bool plain_on_board(int x) { return x >= FIRST_SQUARE && x <= LAST_SQUARE; }
// A pawn of side S covers x: it attacks it (the attack tables hold the least attacker).
bool plain_pawn_covers(int S, int x) {
    if (!plain_on_board(x)) return false;
    return S > 0 ? attack_w_min[x] == PAWN : attack_b_min[x] == -PAWN;
}
bool plain_attacked_by(int S, int x) {
    return S > 0 ? attack_w_min[x] < NO_WHITE_ATTACK : attack_b_min[x] > NO_BLACK_ATTACK;
}
bool plain_no_pieces() {
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int c = sq[s] < 0 ? -sq[s] : sq[s];
        if (sq[s] != BORDER && c >= KNIGHT && c <= QUEEN) return false;
    }
    return true;
}
int plain_file(int s) { return s % 10; }
int plain_rank(int s) { return s / 10 - 1; }
int plain_distance(int a, int b) {
    const int df = std::abs(plain_file(a) - plain_file(b)), dr = std::abs(plain_rank(a) - plain_rank(b));
    return df > dr ? df : dr;
}
int plain_pawns_on_file(int S, int f) {
    if (f < 1 || f > 8) return 0;
    int n = 0;
    for (int r = 1; r <= 8; ++r) n += sq[10 * (r + 1) + f] == S * PAWN;
    return n;
}

int plain_pawn(int S, int s, PlainPawnState& st, char& status) {
    const int m = materiel_10_0, E = 10 - m;
    const int f = plain_file(s), r = S > 0 ? plain_rank(s) : 9 - plain_rank(s);
    const int up = 10 * S;
    const int own_king = S > 0 ? sqwk : sqbk, their_king = S > 0 ? sqbk : sqwk;
    int t = 0;
    status = PAWN_NORMAL;
    // Step 1. Blocked on the home ranks (2 and 3 from the own side).
    if (r == 2 || r == 3) {
        const int rank_row[8] = {12, 16, 20, 24, 24, 20, 16, 12};
        const int W = r == 2 ? rank_row[f - 1] : rank_row[f - 1] - 4;
        const int c = sq[s + up];
        if (c == EMPTY) {
        } else if (c == -S * PAWN) {
            t -= W * m / 4;
        } else if (S * c >= KNIGHT && S * c <= KING) {
            t -= W * m / 8;
        } else {
            t -= 3 * W * m / 16;
        }
    }
    // Step 2. Storm: the pawn's wing holds the other king, the own king is on the far wing.
    const int ok_f = plain_file(own_king), tk_f = plain_file(their_king);
    if ((f <= 3 && tk_f <= 3 && ok_f >= 6) || (f >= 6 && tk_f >= 6 && ok_f <= 3))
        t += (r - 3) * 16 * m / 10;
    // Step 3. Centre, by the white table read from the own side.
    const int centre[8][8] = {{0, 0, 0, 0, 0, 0, 0, 0},         {-6, -6, -6, -6, -6, -6, -6, -6},
                              {-3, -2, -2, 0, 0, -4, -2, -3},   {2, 4, 10, 22, 22, 4, 2, -2},
                              {6, 10, 16, 27, 27, 13, 8, 4},    {8, 12, 16, 23, 23, 16, 12, 8},
                              {8, 12, 16, 20, 20, 16, 12, 8},   {8, 12, 16, 20, 20, 16, 12, 8}};
    t += m * centre[r - 1][f - 1] / 3;
    // Step 4. Fifth rank without both own pawns behind it.
    if (r == 5 && m > 3 && !(sq[s - up + 1] == S * PAWN && sq[s - up - 1] == S * PAWN))
        t += 15 - 5 * m;
    // Step 5. Defended and attacked.
    const bool defended = plain_attacked_by(S, s), attacked = plain_attacked_by(-S, s);
    if (defended) {
        if (attacked) t -= r;
    } else {
        t -= 3 + r;
        if (attacked) t -= 3 + r;
    }
    // Step 6. Attacked by a pawn.
    if (r < 6 && plain_pawn_covers(-S, s) && (r != 5 || plain_pawn_covers(-S, s + up))) {
        const int k = plain_pawn_covers(S, s) ? 10 : 20;
        if (sq[s + up - 1] == S * PAWN || sq[s + up + 1] == S * PAWN)
            t -= k + r;
        else
            t -= k * r / 5;
    }
    // Step 7. Isolated, doubled.
    const int n = plain_pawns_on_file(S, f);
    if (plain_pawns_on_file(S, f - 1) == 0 && plain_pawns_on_file(S, f + 1) == 0) {
        status = PAWN_ISOLATED;
        t += -20 / n;
        if (n > 1) {
            t -= 3;
            t += -15 / n;
        }
    } else if (n > 1) {
        t += -15 / n;
    }
    // Step 8. Backward.
    int u = t;
    const bool second_rank = r == 2;
    if (!plain_pawn_covers(S, s) && !plain_pawn_covers(S, s + up) &&
        !plain_pawn_covers(S, s - up) && (!second_rank || !plain_pawn_covers(S, s + 2 * up))) {
        status = PAWN_BACKWARD;
        u = t - 10;
        if (plain_pawn_covers(-S, s + up) ||
            (plain_pawn_covers(-S, s + 2 * up) && !plain_pawn_covers(S, s + 2 * up))) {
            if (plain_pawns_on_file(-S, f) > 0) return S * (t - 25);
            u = t - 35;
        }
    }
    // Step 9. A pawn of the other side on the file.
    if (plain_pawns_on_file(-S, f) > 0) return S * u;
    // Step 10. The way up to the sixth rank, unless on the seventh.
    if (r < 7) {
        for (int k = r; k <= 6; ++k)
            if (plain_pawn_covers(-S, s + (k - r) * up)) return S * u;
    }
    // Step 11. Passed.
    status = PAWN_PASSED;
    if (f > st.frei1) st.frei1 = f;
    if (f < st.frei2) st.frei2 = f;
    u += st.first_pp_value;
    // Step 12. Rule of the square.
    if (plain_no_pieces()) {
        const int q = S > 0 ? 90 + f : 20 + f;
        const int dp = 8 - r, dk = plain_distance(their_king, q);
        const bool their_move = wh_bl == -S;
        if (dp < dk - (their_move ? 1 : 0)) u += 200 + 80 * r;
    }
    // Step 13.
    st.first_pp_value /= 3;
    // Step 14.
    u += r * 45 * E / 10;
    // Step 15.
    const int a1 = s + up, a2 = s + 2 * up;
    if (r == 5) {
        u += 80;
    } else if (r == 6) {
        if (sq[a1] == EMPTY && !plain_attacked_by(-S, a1)) {
            if (sq[a2] == EMPTY && !plain_attacked_by(-S, a2))
                u += 176;
            else
                u += 148;
        } else {
            u += 120;
        }
        if (plain_attacked_by(S, a1)) u += plain_attacked_by(S, a2) ? 40 : 20;
    } else if (r == 7) {
        if (sq[a1] == EMPTY && !plain_attacked_by(-S, a1))
            u += 210;
        else
            u += 120;
        if (plain_attacked_by(S, a1)) u += 50;
    }
    // Step 16. An own bishop on a square diagonally ahead, from the fourth rank on.
    if (r >= 4 && (sq[s + up - 1] == S * BISHOP || sq[s + up + 1] == S * BISHOP)) u += 30;
    // Step 17.
    if (plain_pawn_covers(S, s) || plain_pawn_covers(S, s + up)) u += r * 5 * E / 10;
    // Step 18. King distances, ranks from the own side.
    if (m < 6) {
        const int D = E * r;
        const auto own_rank = [S](int x) { return S > 0 ? plain_rank(x) : 9 - plain_rank(x); };
        u -= std::abs(f - plain_file(own_king)) * D / 10;
        u -= std::abs(r + 1 - own_rank(own_king)) * D / 10;
        u += std::abs(f - plain_file(their_king)) * D / 10;
        u += std::abs(r + 2 - own_rank(their_king)) * D / 10;
    }
    // Step 19. Blockade.
    const int c = sq[a1];
    if (c != EMPTY && c != BORDER && (c > 0) != (S > 0) && !plain_pawn_covers(S, a1))
        u -= E * r * 20 / 10;
    return S * u;
}

// The side's pawns in list order and the bonus for passed pawns far apart.
int plain_pawn_sum(int S) {
    const signed char* list = S > 0 ? piliwp : pilibp;
    bool queen = false;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) queen |= sq[s] == S * QUEEN;
    PlainPawnState st{queen ? 80 : 40, NO_FREE_FILE_HIGH, NO_FREE_FILE_LOW};
    int sum = 0;
    for (int i = 0; list[i] != 0; ++i) {
        char status;
        sum += plain_pawn(S, list[i], st, status);
    }
    if (st.frei1 > 0) {
        const int d = std::abs(st.frei1 - st.frei2);
        if (d > 1) {
            sum += S * (d + 1) * 45;
            if (plain_no_pieces()) sum += S * (d == 2 ? 300 : 800);
        }
    }
    return sum;
}

// Positions with pawns of every kind: the tree's perft and test-suite positions.
std::vector<std::string> pawn_positions() {
    std::vector<std::string> out(std::begin(MIRROR_POSITIONS), std::end(MIRROR_POSITIONS));
    for (const PawnCase& c : PAWN_CASES) out.push_back(c.position);
    for (const auto& [placement, side] : vintrel_test::tree_placements())
        out.push_back(placement + " " + side);
    // Pawn endings for the rule of the square: a passed pawn against the other king on every
    // square of its file's neighbourhood, either side to move.
    const char* const pawns[] = {"8/8/8/8/8/8/1P6/8", "8/8/8/8/4P3/8/8/8", "8/8/6P1/8/8/8/8/8",
                                 "8/8/8/3P4/8/8/8/8"};
    for (const char* placement : pawns) {
        for (int bk = 0; bk < 64; bk += 3) {
            std::string board[8];
            for (int r = 0; r < 8; ++r) board[r] = "........";
            std::istringstream ranks(placement);
            for (int r = 0; r < 8; ++r) {
                std::string field;
                std::getline(ranks, field, '/');
                int file = 0;
                for (const char c : field) {
                    if (c >= '1' && c <= '8')
                        file += c - '0';
                    else
                        board[r][file++] = c;
                }
            }
            if (board[bk / 8][bk % 8] != '.') continue;
            board[bk / 8][bk % 8] = 'k';
            if (board[7][7] != '.') continue;
            board[7][7] = 'K';
            std::string text;
            for (int r = 0; r < 8; ++r) {
                int run = 0;  // empty squares as digits
                for (const char c : board[r]) {
                    if (c == '.') {
                        ++run;
                        continue;
                    }
                    if (run > 0) text += static_cast<char>('0' + run);
                    run = 0;
                    text += c;
                }
                if (run > 0) text += static_cast<char>('0' + run);
                text += '/';
            }
            for (const char side : {'w', 'b'}) out.push_back(text + side);
        }
    }
    // A bishop diagonally ahead of a pawn on either side of the rank where it starts to count.
    for (const char* position : {"4k3/8/8/8/2B5/3P4/8/4K3/w", "4k3/8/8/4B3/3P4/8/8/4K3/w",
                                 "4k3/8/8/8/4B3/3P4/8/4K3/b", "4k3/8/8/2B1B3/3P4/8/8/4K3/b"})
        out.push_back(position);
    // And the colour mirror of each.
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) out.push_back(flip_position(out[i]));
    return out;
}

// Whether set-up takes the position (the made-up endings may leave a king in check).
bool takes(const std::string& position) {
    engine_setup();
    bool ok = false;
    capture_stdout([&] { ok = setup(position.c_str()); });
    return ok;
}

// Every pawn of both colours at several phases: value, status and the side's passed-pawn
// state after it, then the whole term.
TEST(PawnReference, RoutinesMatchThePlainRules) {
    const std::vector<std::string> positions = pawn_positions();
    ASSERT_GT(positions.size(), 300u);
    int pawns = 0, passed = 0, blocked = 0;
    for (const std::string& position : positions) {
        if (!takes(position)) continue;
        for (const int phase : {-1, 0, 2, 4, 5, 6, 8, 10}) {
            prepare(position);
            if (phase >= 0) materiel_10_0 = phase;
            const int total = pawn_structure();  // also the file counts the routines read
            EXPECT_EQ(total, plain_pawn_sum(WHITE) + plain_pawn_sum(BLACK)) << position << " " << phase;
            for (const int S : {WHITE, BLACK}) {
                const signed char* list = S > 0 ? piliwp : pilibp;
                PlainPawnState st{80, NO_FREE_FILE_HIGH, NO_FREE_FILE_LOW};
                first_pp_value = 80, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
                for (int i = 0; list[i] != 0; ++i) {
                    const int s = list[i];
                    const int fast = S > 0 ? wbauerbewertung(s, rank_of(s), file_of(s))
                                           : sbauerbewertung(s, rank_of(s), file_of(s));
                    char status;
                    const int plain = plain_pawn(S, s, st, status);
                    EXPECT_EQ(fast, plain) << position << " phase " << phase << " pawn " << s;
                    EXPECT_EQ(pawnstatus[s], status) << position << " pawn " << s;
                    EXPECT_EQ(first_pp_value, st.first_pp_value) << position << " pawn " << s;
                    EXPECT_EQ(frei1, st.frei1) << position << " pawn " << s;
                    EXPECT_EQ(frei2, st.frei2) << position << " pawn " << s;
                    ++pawns;
                    passed += status == PAWN_PASSED;
                    const int r = S > 0 ? rank_of(s) : 9 - rank_of(s);
                    blocked += (r == 2 || r == 3) && sq[s + 10 * S] != EMPTY;
                }
            }
        }
    }
    // The positions reach the rules' branches, not only the common ones.
    EXPECT_GT(pawns, 8000);
    EXPECT_GT(passed, 1000);
    EXPECT_GT(blocked, 500);
}

// The home-rank blocker of every kind of man ahead, both colours, against the plain rule.
TEST(PawnReference, EveryBlockerOfAHomeRankPawn) {
    const char* const ahead[] = {"1", "p", "P", "n", "N", "b", "B", "r", "R", "q", "Q"};
    for (const char* man : ahead) {
        for (const int phase : {3, 10}) {
            // White pawns on d2 and e3, a man on d3 and e4; the mirror for Black.
            const std::string w = std::string("7k/8/8/8/4") + man + "3/3" + man + "P3/3P4/K7/w";
            const std::string b = std::string("k7/3p4/3") + man + "p3/4" + man + "3/8/8/8/7K/b";
            for (const std::string& position : {w, b}) {
                prepare(position);
                materiel_10_0 = phase;
                pawn_structure();
                for (const int S : {WHITE, BLACK}) {
                    const signed char* list = S > 0 ? piliwp : pilibp;
                    PlainPawnState st{40, NO_FREE_FILE_HIGH, NO_FREE_FILE_LOW};
                    first_pp_value = 40, frei1 = NO_FREE_FILE_HIGH, frei2 = NO_FREE_FILE_LOW;
                    for (int i = 0; list[i] != 0; ++i) {
                        const int s = list[i];
                        char status;
                        const int fast = S > 0 ? wbauerbewertung(s, rank_of(s), file_of(s))
                                               : sbauerbewertung(s, rank_of(s), file_of(s));
                        EXPECT_EQ(fast, plain_pawn(S, s, st, status)) << position << " " << s;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vintrel_test
