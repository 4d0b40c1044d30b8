// Position strings: the ply-0 set-up, FEN fields, a new game and the speed test.
#include "position/setup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/board.h"
#include "position/variants.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

const char START_ARRAY[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";
const char SHATRANJ_ARRAY[] = "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR/w";
const char KNIGHTMATE_ARRAY[] = "rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR/w";
const char NIGHTRIDER_ARRAY[] = "rhbqkbhr/pppppppp/8/8/8/8/PPPPPPPP/RHBQKBHR/w";

size_t strlcpy(char* destination, const char* source) {
    size_t n = 0;
    while (n < static_cast<size_t>(TEXT_COPY_MAX) && source[n] != '\0') {
        destination[n] = source[n];  // front to back, so an overlapping copy is defined
        ++n;
    }
    destination[n] = '\0';
    return n;
}

static int man_code(char c) {
    switch (c) {
        case 'K': case 'U': return KING;
        case 'k': case 'u': return -KING;
        case 'Q': return QUEEN;
        case 'q': return -QUEEN;
        case 'R': case 'S': return ROOK;
        case 'r': case 's': return -ROOK;
        case 'B': return BISHOP;
        case 'b': return -BISHOP;
        case 'N': case 'H': case 'M': return KNIGHT;
        case 'n': case 'h': case 'm': return -KNIGHT;
        case 'P': return PAWN;
        case 'p': return -PAWN;
        default: return 0;
    }
}

// The placement as read, before anything on the board is touched.
struct Placement {
    signed char board[BOARD_CELLS];
    bool lost_right[4];  // S/s markers: w short, b short, w long, b long
    int side_index;      // index of the side letter in the string
    int digits[TEXT_BUFFER];
    int digit_count;
    int white_king, black_king;  // their squares
};

static bool refuse(const char* why) {
    printf("\nIllegal position: %s\n", why);
    return false;
}

static int cell(const Placement& pl, int s) {
    return s < 0 || s >= BOARD_CELLS ? BORDER : pl.board[s];  // the alfil leaps past the edge
}

// Whether the man of code stands on s and may attack: under variant code 1 a man defended by a
// friendly pawn does nothing, as in the generator.
static bool attacker_on(const Placement& pl, int s, int code) {
    if (cell(pl, s) != code) return false;
    if (chess_variant != 1 || !variant) return true;
    return code > 0 ? !(cell(pl, s - 9) == PAWN || cell(pl, s - 11) == PAWN)
                    : !(cell(pl, s + 9) == -PAWN || cell(pl, s + 11) == -PAWN);
}

// Whether side by attacks the square, with the working move tables of the variant: the walks of
// the generator taken backwards from the square.
static bool square_attacked(const Placement& pl, int square, int by) {
    if (attacker_on(pl, square - 9 * by, PAWN * by) || attacker_on(pl, square - 11 * by, PAWN * by))
        return true;
    const bool queen_leaps = chess_variant == CODE_CHANCELLOR || chess_variant == CODE_ARCHBISHOP;
    const struct {
        const signed char* table;
        int kind;
        bool used;
    } movers[] = {
        {rook, ROOK, true},   {bishop, BISHOP, true}, {knight, KNIGHT, true},
        {king, KING, chess_variant != 1}, {queen, QUEEN, true}, {knight, QUEEN, queen_leaps},
    };
    for (const auto& m : movers) {
        if (!m.used) continue;
        for (int i = 1; m.table[i] != TABLE_END; ++i) {
            const int d = m.table[i];
            for (int s = square - d;; s -= d) {
                const int c = cell(pl, s);
                if (c == BORDER) break;
                if (c == m.kind * by && attacker_on(pl, s, c)) return true;
                if (c != EMPTY || m.table[0] != 7) break;
            }
        }
    }
    return false;
}

// Reads the eight rank fields of text into pl. Refuses what is not a position.
static bool read_placement(const char* text, Placement& pl) {
    for (int s = 0; s < BOARD_CELLS; ++s) pl.board[s] = BORDER;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) pl.board[10 * (rank + 1) + file] = EMPTY;
    for (bool& r : pl.lost_right) r = false;
    pl.digit_count = 0;

    int i = 0;
    for (int rank = 8; rank >= 1; --rank) {
        const int first = 10 * (rank + 1) + 1;
        int filled = 0;  // squares of this rank field read so far
        if (text[i] == '/' || text[i] == ' ') ++i;  // one separator at the start is skipped
        while (text[i] != '/' && text[i] != ' ') {
            if (i > PLACEMENT_END) return refuse("the placement is too long");
            const char c = text[i];
            if (c == '\0' || c == '\n' || c == '\r') return refuse("fewer than eight ranks");
            if (c == '0') {
                ++i;
                continue;
            }
            int squares = 0;
            const int code = man_code(c);
            if (c >= '1' && c <= '8') {
                squares = c - '0';
                pl.digits[pl.digit_count++] = i;
            } else if (code != 0) {
                squares = 1;
            } else {
                return refuse("a character that is not a man, a digit or a separator");
            }
            if (filled + squares > 8) return refuse("a rank with more than eight squares");
            if (code != 0) {
                const int s = first + filled;
                pl.board[s] = static_cast<signed char>(code);
                if (c == 'S' && s == SQ_A1) pl.lost_right[2] = true;
                if (c == 'S' && s == SQ_H1) pl.lost_right[0] = true;
                if (c == 's' && s == SQ_A8) pl.lost_right[3] = true;
                if (c == 's' && s == SQ_H8) pl.lost_right[1] = true;
            }
            filled += squares;
            ++i;
        }
    }
    pl.side_index = i + 1;
    const char side = text[pl.side_index];
    if (side == '\0' || side == '\n' || side == '\r') return refuse("no side to move");
    if (side != 'w' && side != 'b') return refuse("the side to move is neither w nor b");

    int count[15] = {0};
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int c = pl.board[s];
        if (!is_man(c)) continue;
        if (c == KING) pl.white_king = s;
        if (c == -KING) pl.black_king = s;
        if (++count[c + 7] > (c == KING || c == -KING ? 1 : MAX_MEN_OF_KIND))
            return refuse(c == KING || c == -KING ? "two kings of one colour"
                                                  : "more than ten men of one kind");
        if ((c == PAWN || c == -PAWN) && (s < 31 || s > 88))
            return refuse("a pawn on the first or last rank");
    }
    if (count[KING + 7] == 0 || count[-KING + 7] == 0) return refuse("a colour without a king");
    // The side to move could take the king: no move can have led here, and the search would
    // find every move of the side to move illegal.
    const bool white_to_move = side == 'w';
    if (square_attacked(pl, white_to_move ? pl.black_king : pl.white_king,
                        white_to_move ? WHITE : BLACK))
        return refuse("the side not to move is in check");
    return true;
}

static void read_solution(const char* text, int side_index) {
    solution_fr = solution_to = 0;
    solution_mark = '!';
    if (side_index > PLACEMENT_END) return;
    bool have_from = false;
    for (int i = side_index; i <= PLACEMENT_END; ++i) {
        const char c = text[i];
        if (c == '\0' || c == '\n') break;
        if (c == '?') solution_mark = '?';
        if (c >= '1' && c <= '8' && i > 0) {
            const char f = text[i - 1];
            if (f < 'a' || f > 'h') continue;  // only a file letter and a digit form a square
            const int square = (f - 'a' + 1) + 10 * (c - '0' + 1);
            if (!have_from) {
                solution_fr = static_cast<signed char>(square);
                have_from = true;
            } else {
                solution_to = static_cast<signed char>(square);
            }
        }
        if (c == ' ' && solution_to != 0) break;
    }
}

bool make_array_ply_zero() {
    if (discztrace > 0 && fp) fprintf(fp, "%s ", xxx);
    static Placement pl;  // static: the speed test runs this 112,000 times
    if (!read_placement(xxx, pl)) return false;

    strlcpy(gem_xxx, xxx);
    for (int i = 0; i < pl.digit_count; ++i) xxx[pl.digits[i]] = '0';  // digits read are used up

    for (signed char& cell : board_cells) cell = BORDER;
    for (int s = 0; s < BOARD_CELLS; ++s) sq[s] = pl.board[s];
    for (signed char* list : PIECE_LISTS)
        for (int j = 0; j < PILI_BYTES; ++j) list[j] = 0;

    is_castle_allowed();
    PositionRecord& r = p[0];
    r.ep_square = 0;
    r.fifty_count = 0;
    mpc = 0;
    score_previous_move = 0;
    sqwk = sqbk = 0;

    if (pl.lost_right[2]) r.castle_w_long = 0;
    if (pl.lost_right[0]) r.castle_w_short = 0;
    if (pl.lost_right[3]) r.castle_b_long = 0;
    if (pl.lost_right[1]) r.castle_b_short = 0;

    const char side = xxx[pl.side_index];
    wh_bl = side == 'w' ? WHITE : BLACK;
    intern = wh_bl;

    if (chess_variant != CODE_FISCHERANDOM) {
        // Rights are only ever removed by the string: men off their squares lose them. In
        // wildcastle a king on d1/d8 keeps its rights too: it castles d1-g1.
        const bool wild = chess_variant == CODE_WILDCASTLE;
        const bool bk = sq[SQ_E8] == -KING || (wild && sq[SQ_D8] == -KING);
        const bool wk = sq[SQ_E1] == KING || (wild && sq[SQ_D1] == KING);
        if (!(sq[SQ_A8] == -ROOK && bk)) r.castle_b_long = 0;
        if (!(sq[SQ_H8] == -ROOK && bk)) r.castle_b_short = 0;
        if (!(sq[SQ_A1] == ROOK && wk)) r.castle_w_long = 0;
        if (!(sq[SQ_H1] == ROOK && wk)) r.castle_w_short = 0;
    }

    w_materiel[0] = b_materiel[0] = 0;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        tabrow[s] = static_cast<signed char>((s - 10) / 10);
        tablin[s] = static_cast<signed char>((s - 10) % 10);
        const int c = sq[s];
        if (!is_man(c)) continue;
        if (c < 0)
            b_materiel[0] += men_value[-c];
        else
            w_materiel[0] += men_value[c];
        if (c == KING)
            sqwk = static_cast<signed char>(s);
        else if (c == -KING)
            sqbk = static_cast<signed char>(s);
        else
            add_pili(s, c);
    }
    if (chess_variant == CODE_FISCHERANDOM) find_castle_rooks_960();  // the rooks of the rights

    if (!xboard) read_solution(xxx, pl.side_index);

    nulstil();
    game_pointer = -1;
    store_hash_for_3xrepeat();
    startmovetime = henttid();
    return true;
}

bool set_fen(const char* fen) {
    // Split off the placement and side; the later FEN fields are read here.
    char fields[6][TEXT_BUFFER] = {};
    int n = 0;
    for (const char* c = fen; *c && n < 6;) {
        while (*c == ' ' || *c == '\t') ++c;
        if (!*c || *c == '\n' || *c == '\r') break;
        int len = 0;
        while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            if (len < TEXT_COPY_MAX) fields[n][len++] = *c;
            ++c;
        }
        fields[n][len] = '\0';
        ++n;
    }
    if (n < 2) return refuse("no side to move");
    if (strcmp(fields[1], "w") != 0 && strcmp(fields[1], "b") != 0)
        return refuse("the side to move is neither w nor b");
    char text[TEXT_BUFFER];
    snprintf(text, sizeof text, "%.200s %.20s", fields[0], fields[1]);
    strlcpy(xxx, text);
    if (!make_array_ply_zero()) return false;

    PositionRecord& r = p[0];
    if (n >= 3 && chess_variant == CODE_FISCHERANDOM) {
        read_castling_field_960(fields[2]);  // X-FEN or Shredder-FEN letters
    } else if (n >= 3 && strcmp(fields[2], "-") != 0) {
        // A right stays only where the placement allows it (set-up already cleared the others).
        r.castle_w_short &= strchr(fields[2], 'K') != nullptr;
        r.castle_w_long &= strchr(fields[2], 'Q') != nullptr;
        r.castle_b_short &= strchr(fields[2], 'k') != nullptr;
        r.castle_b_long &= strchr(fields[2], 'q') != nullptr;
    } else if (n >= 3) {
        r.castle_w_short = r.castle_w_long = r.castle_b_short = r.castle_b_long = 0;
    }
    if (n >= 4 && fields[3][0] >= 'a' && fields[3][0] <= 'h' && fields[3][1] >= '1' &&
        fields[3][1] <= '8') {
        const int e = (fields[3][0] - 'a' + 1) + 10 * (fields[3][1] - '0' + 1);
        // As a double step in play sets it: only when a pawn of the side to move stands beside.
        const int pawn_sq = e - 10 * wh_bl;       // the pawn that just double-stepped
        const int capturer = PAWN * wh_bl;
        const bool rank_ok = wh_bl == WHITE ? (e / 10 == 7) : (e / 10 == 4);  // rank 6 / rank 3
        if (rank_ok && sq[pawn_sq] == -capturer && sq[e] == EMPTY &&
            (sq[pawn_sq - 1] == capturer || sq[pawn_sq + 1] == capturer))
            r.ep_square = static_cast<signed char>(e);
    }
    if (n >= 5) {
        const int half = atoi(fields[4]);
        r.fifty_count = static_cast<signed char>(half < 0 ? 0 : (half > 100 ? 100 : half));
    }
    nulstil();
    game_pointer = -1;
    store_hash_for_3xrepeat();
    return true;
}

const char* variant_start_array() {
    // The array of the variant in force, which the interface may have chosen.
    return chess_variant == CODE_SHATRANJ     ? SHATRANJ_ARRAY
           : chess_variant == CODE_KNIGHTMATE ? KNIGHTMATE_ARRAY
           : chess_variant == CODE_NIGHTRIDER ? NIGHTRIDER_ARRAY
                                              : START_ARRAY;
}

void new_game() {
    if (!analyze_on) {
        my_best_score = intern == BLACK ? -best_score[0] : best_score[0];
        if (my_best_score >= -29999 && my_best_score <= 29999)
            puts("\n\nReady for a new game now...\n");
        else if (mpc > 0)
            puts("\ncomputer mates");
    }
    init_hash();
    if (!use_setboard && !analyze_on) {
        strlcpy(xxx, variant_start_array());
        make_array_ply_zero();
    }
    printf("\n");
    if (speedfactor <= 0) {
        printf("running PC-speedtest...");
        const double start = henttid();
        for (int i = 0; i < SPEED_TEST_SETUPS; ++i) make_array_ply_zero();
        pctid = (henttid() - start) / 100;
        if (pctid == 0) pctid = 0.01;
        speedfactor = static_cast<int>(500 / pctid);
        print_pc_speed();
    }
    rnd_seed = static_cast<int>(pctid * 100);
    startmateriel = STARTMATERIEL;
    record_new_game();
    wtid = btid = 0;
    more_time_first_move = 0;
    score_previous_move = 0;
}

}  // namespace vintrel
