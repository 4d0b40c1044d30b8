// Position strings: the ply-0 set-up, FEN fields, a new game and the speed test.
#include "position/setup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// The placement as read, before anything on the board is touched. The board has the game
// board's layout, border pads included, so it is copied over whole and the walks of
// square_attacked need no bounds test (the alfil's leap of 22 lands in a pad).
struct Placement {
    signed char cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD];
    signed char* board() { return cells + BOARD_PAD; }
    const signed char* board() const { return cells + BOARD_PAD; }
    bool lost_right[4];  // S/s markers: w short, b short, w long, b long
    int side_index;      // index of the side letter in the string
    int digits[TEXT_BUFFER];
    int digit_count;
    // The squares of the men as read, rank 8 first: rank r's men, in file order, lie from
    // rank_first[r] up to rank_first[r - 1], so ranks 1..8 in turn give them in square order.
    signed char men[64];
    int rank_first[9];
    int count[PILI_CODES];       // men by code + 7
    int white_king, black_king;  // their squares
};

// The empty board every placement starts from: border cells 1, the 64 squares -1.
struct EmptyCells {
    signed char cells[BOARD_PAD + BOARD_CELLS + BOARD_PAD];
};
static constexpr EmptyCells empty_cells() {
    EmptyCells e{};
    for (signed char& c : e.cells) c = BORDER;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) e.cells[BOARD_PAD + 10 * (rank + 1) + file] = EMPTY;
    return e;
}
static constexpr EmptyCells EMPTY_CELLS = empty_cells();

// What a character of a rank field is: a man code, a run of empty squares (1..8, as
// EMPTY_RUN + n), a separator, the end of the text, '0' (passed over) or none of them.
inline constexpr signed char NOT_PLACEMENT = 40, EMPTY_RUN = 16, SEPARATOR = 32, TEXT_END = 33,
                             ZERO_DIGIT = 34;
struct CharKinds {
    signed char kind[256];
};
// U and M are knightmate's king and mann, H the nightrider; K and N stand for those men
// everywhere, as the protocol's positions write them. Elsewhere U, M and H name no man.
static constexpr CharKinds char_kinds(bool knightmate_letters, bool nightrider_letters) {
    CharKinds k{};
    for (signed char& kind : k.kind) kind = NOT_PLACEMENT;
    for (int c = '1'; c <= '8'; ++c) k.kind[c] = static_cast<signed char>(EMPTY_RUN + c - '0');
    k.kind[static_cast<unsigned char>('/')] = k.kind[static_cast<unsigned char>(' ')] = SEPARATOR;
    k.kind[0] = k.kind[static_cast<unsigned char>('\n')] = k.kind[static_cast<unsigned char>('\r')] =
        TEXT_END;
    k.kind[static_cast<unsigned char>('0')] = ZERO_DIGIT;
    const struct {
        char letter;
        int code;
    } men[] = {{'K', KING},   {'U', KING},    {'k', -KING},   {'u', -KING},    {'Q', QUEEN},
               {'q', -QUEEN}, {'R', ROOK},    {'S', ROOK},    {'r', -ROOK},    {'s', -ROOK},
               {'B', BISHOP}, {'b', -BISHOP}, {'N', KNIGHT},  {'H', KNIGHT},   {'M', KNIGHT},
               {'n', -KNIGHT}, {'h', -KNIGHT}, {'m', -KNIGHT}, {'P', PAWN},     {'p', -PAWN}};
    for (const auto& m : men) {
        const bool knightmate_only = m.letter == 'U' || m.letter == 'u' || m.letter == 'M' ||
                                     m.letter == 'm';
        const bool nightrider_only = m.letter == 'H' || m.letter == 'h';
        if ((knightmate_only && !knightmate_letters) || (nightrider_only && !nightrider_letters))
            continue;
        k.kind[static_cast<unsigned char>(m.letter)] = static_cast<signed char>(m.code);
    }
    return k;
}
static constexpr CharKinds CHAR_KINDS = char_kinds(false, false);
static constexpr CharKinds KNIGHTMATE_CHAR_KINDS = char_kinds(true, false);
static constexpr CharKinds NIGHTRIDER_CHAR_KINDS = char_kinds(false, true);
// The table of the variant in force.
static const CharKinds& char_kinds_in_force() {
    if (chess_variant == CODE_KNIGHTMATE) return KNIGHTMATE_CHAR_KINDS;
    if (chess_variant == CODE_NIGHTRIDER) return NIGHTRIDER_CHAR_KINDS;
    return CHAR_KINDS;
}
// No kind lies in -1..1, so one range test finds the men.
static constexpr bool is_man_kind(int k) {
    return static_cast<unsigned>(k + KING) <= static_cast<unsigned>(2 * KING);
}
static constexpr bool men_kinds_apart() {
    for (int c = 0; c < 256; ++c) {
        const int k = char_kinds(true, true).kind[c];
        if (k >= -1 && k <= 1) return false;
    }
    return true;
}
static_assert(men_kinds_apart(), "is_man_kind tells a man by its range alone");
static_assert(char_kinds(true, true).kind[static_cast<unsigned char>('S')] == ROOK &&
                  char_kinds(true, true).kind[static_cast<unsigned char>('u')] == -KING &&
                  char_kinds(true, true).kind[static_cast<unsigned char>('8')] == EMPTY_RUN + 8 &&
                  char_kinds(true, true).kind[static_cast<unsigned char>('x')] == NOT_PLACEMENT,
              "the characters of a rank field as the grammar has them");

static bool refuse(const char* why) {
    printf("\nIllegal position: %s\n", why);
    return false;
}

// Whether the man of code stands on s and may attack: under variant code 1 a man defended by a
// friendly pawn does nothing, as in the generator.
static bool attacker_on(const signed char* board, int s, int code) {
    if (board[s] != code) return false;
    if (chess_variant != 1 || !variant) return true;
    return code > 0 ? !(board[s - 9] == PAWN || board[s - 11] == PAWN)
                    : !(board[s + 9] == -PAWN || board[s + 11] == -PAWN);
}

// Whether side by attacks the square, with the working move tables of the variant: the walks of
// the generator taken backwards from the square.
bool square_attacked(const signed char* board, int square, int by) {
    if (attacker_on(board, square - 9 * by, PAWN * by) ||
        attacker_on(board, square - 11 * by, PAWN * by))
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
        const int code = m.kind * by;
        const bool slides = m.table[0] == 7;
        for (int i = 1; m.table[i] != TABLE_END; ++i) {
            const int d = m.table[i];
            int s = square - d;
            if (slides)
                while (board[s] == EMPTY) s -= d;
            if (board[s] == code && attacker_on(board, s, code)) return true;
        }
    }
    return false;
}

// Set-up counts the digits of xxx down to "0" as it reads them; only the speed test reads such a
// string again, where a 0 stands for a digit used up (no square), not for a typing error.
static bool rereading_used_up_string = false;

// Reads the eight rank fields of text into pl. Refuses what is not a position.
static bool read_placement(const char* text, Placement& pl) {
    std::memcpy(pl.cells, EMPTY_CELLS.cells, sizeof pl.cells);
    signed char* const board = pl.board();
    pl.digit_count = 0;
    const CharKinds& kinds = char_kinds_in_force();
    const auto char_kind = [&kinds](char c) { return kinds.kind[static_cast<unsigned char>(c)]; };

    int* const count = pl.count;
    for (int k = 0; k < PILI_CODES; ++k) count[k] = 0;
    int last_square[PILI_CODES] = {0};  // the last man read of each code
    int text_index[BOARD_CELLS];  // where in the text the man on a square was read
    int i = 0, men = 0;
    bool short_rank = false;  // said after the faults found on the way
    for (int rank = 8; rank >= 1; --rank) {
        const int first = 10 * (rank + 1) + 1;
        pl.rank_first[rank] = men;
        int filled = 0;  // squares of this rank field read so far
        if (char_kind(text[i]) == SEPARATOR) ++i;  // one separator at the start is skipped
        for (;;) {
            const int k = char_kind(text[i]);
            if (is_man_kind(k) & (i <= PLACEMENT_END) & (filled < 8)) {
                // A man where one fits, the common case: the checks below all pass.
                const int s = first + filled;
                board[s] = static_cast<signed char>(k);
                pl.men[men++] = static_cast<signed char>(s);
                ++count[k + KING];
                last_square[k + KING] = s;
                text_index[s] = i;
                ++filled;
                ++i;
                continue;
            }
            if (k == SEPARATOR) break;
            if (i > PLACEMENT_END) return refuse("the placement is too long");
            if (k == TEXT_END) return refuse("fewer than eight ranks");
            if (k == ZERO_DIGIT) {
                // A digit the set-up has used up (the speed test reads its string again).
                if (!rereading_used_up_string) return refuse("a 0 in a rank");
                ++i;
                continue;
            }
            if (k == NOT_PLACEMENT)
                return refuse("a character that is not a man, a digit or a separator");
            if (is_man_kind(k)) return refuse("a rank with more than eight squares");
            const int squares = k - EMPTY_RUN;  // a digit
            pl.digits[pl.digit_count++] = i;
            if (filled + squares > 8) return refuse("a rank with more than eight squares");
            filled += squares;
            ++i;
        }
        if (filled < 8 && !rereading_used_up_string) short_rank = true;
    }
    pl.rank_first[0] = men;  // where rank 1's men end
    pl.white_king = last_square[KING + KING];
    pl.black_king = last_square[0];
    // S and s on the rook's corner: the right is lost.
    const auto marked = [&](int s, char letter) {
        return board[s] == (letter == 'S' ? ROOK : -ROOK) && text[text_index[s]] == letter;
    };
    pl.lost_right[0] = marked(SQ_H1, 'S');
    pl.lost_right[1] = marked(SQ_H8, 's');
    pl.lost_right[2] = marked(SQ_A1, 'S');
    pl.lost_right[3] = marked(SQ_A8, 's');
    bool edge_pawn = false;  // a pawn on rank 1 or 8
    for (int f = 0; f < 8; ++f) {
        edge_pawn |= board[SQ_A1 + f] == PAWN || board[SQ_A1 + f] == -PAWN;
        edge_pawn |= board[SQ_A8 + f] == PAWN || board[SQ_A8 + f] == -PAWN;
    }
    pl.side_index = i + 1;
    const char side = text[pl.side_index];
    if (side == '\0' || side == '\n' || side == '\r') return refuse("no side to move");
    if (side != 'w' && side != 'b') return refuse("the side to move is neither w nor b");

    bool too_many = count[KING + KING] > 1 || count[0] > 1;
    for (int k = 1; k < PILI_CODES - 1; ++k) too_many |= count[k] > MAX_MEN_OF_KIND;
    if (too_many || edge_pawn) {
        // Which fault a refusal names: the first one met in square order, a1 first.
        int seen[PILI_CODES] = {0};
        for (int rank = 1; rank <= 8; ++rank) {
            for (int j = pl.rank_first[rank]; j < pl.rank_first[rank - 1]; ++j) {
                const int s = pl.men[j];
                const int c = board[s];
                if (++seen[c + KING] > (c == KING || c == -KING ? 1 : MAX_MEN_OF_KIND))
                    return refuse(c == KING || c == -KING ? "two kings of one colour"
                                                          : "more than ten men of one kind");
                if ((c == PAWN || c == -PAWN) && (s < 31 || s > 88))
                    return refuse("a pawn on the first or last rank");
            }
        }
    }
    if (count[KING + KING] == 0 || count[0] == 0) return refuse("a colour without a king");
    // Every pawn could promote to the one kind: the lists hold ten men of a kind, so a position
    // in which promotions could make an eleventh is refused (none comes from a game's start).
    for (const int colour : {WHITE, BLACK}) {
        const int pawns = count[PAWN * colour + KING];
        for (const int kind : {KNIGHT, BISHOP, ROOK, QUEEN}) {
            if (chess_variant == CODE_SHATRANJ && kind != QUEEN) continue;  // the ferz alone
            if (count[kind * colour + KING] + pawns > MAX_MEN_OF_KIND)
                return refuse("promotions could make more than ten men of one kind");
        }
    }
    // The side to move could take the king: no move can have led here, and the search would
    // find every move of the side to move illegal.
    const bool white_to_move = side == 'w';
    if (square_attacked(board, white_to_move ? pl.black_king : pl.white_king,
                        white_to_move ? WHITE : BLACK))
        return refuse("the side not to move is in check");
    if (short_rank) return refuse("a rank with fewer than eight squares");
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

    // xxx and gem_xxx never overlap: a plain copy of what strlcpy would copy.
    const size_t length = strnlen(xxx, TEXT_COPY_MAX);
    std::memcpy(gem_xxx, xxx, length);
    gem_xxx[length] = '\0';
    for (int i = 0; i < pl.digit_count; ++i) xxx[pl.digits[i]] = '0';  // digits read are used up

    std::memcpy(board_cells, pl.cells, sizeof board_cells);
    for (signed char* list : PIECE_LISTS) std::memset(list, 0, PILI_BYTES);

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

    // Material from the counts, kings included; the kings from the reading (one of each).
    int white = 0, black = 0;
    for (int k = PAWN; k <= KING; ++k) {
        white += pl.count[KING + k] * men_value[k];
        black += pl.count[KING - k] * men_value[k];
    }
    w_materiel[0] = white;
    b_materiel[0] = black;
    sqwk = static_cast<signed char>(pl.white_king);
    sqbk = static_cast<signed char>(pl.black_king);
    // The lists in square order, a1 first; each is at most ten long (read_placement), and
    // its terminator is the cleared byte behind the last entry.
    // The kings go to a list of their own that nothing reads: no test per man.
    signed char kings[PILI_BYTES] = {0};
    signed char* lists[PILI_CODES];
    for (int k = 0; k < PILI_CODES; ++k) lists[k] = PILI_BY_CODE[k];
    lists[KING - KING] = lists[KING + KING] = kings;
    for (int rank = 1; rank <= 8; ++rank) {
        for (int j = pl.rank_first[rank]; j < pl.rank_first[rank - 1]; ++j) {
            const int s = pl.men[j];
            signed char* const list = lists[sq[s] + KING];
            list[list[PILI_COUNT]++] = static_cast<signed char>(s);
        }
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
    // Refused before anything is set up, so that the board stays as it was.
    const bool ep_given = n >= 4 && strcmp(fields[3], "-") != 0;
    if (ep_given && !(fields[3][0] >= 'a' && fields[3][0] <= 'h' && fields[3][1] >= '1' &&
                      fields[3][1] <= '8' && fields[3][2] == '\0'))
        return refuse("an en-passant field that is neither - nor a square");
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
    if (ep_given) {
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
        rereading_used_up_string = true;
        for (int i = 0; i < SPEED_TEST_SETUPS; ++i) make_array_ply_zero();
        rereading_used_up_string = false;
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
