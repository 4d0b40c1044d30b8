// SAN move texts of test-suite files, matched against the legal moves at ply 0.
#include "frontend/notation/san.h"

#include <cstdio>
#include <cstring>

#include "frontend/notation/notation.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel {

namespace {

constexpr char SAN_PIECES[] = "  PNBRQK";  // by absolute code; test files are written in English

int abs_code(int c) { return c < 0 ? -c : c; }

int piece_of_letter(char c) {
    switch (c) {
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        default: return 0;
    }
}

// A castling of the side to move toward the h side (true) or the a side (false).
bool find_castling(bool short_side, signed char& from, signed char& to) {
    for (int i = 0; i < legal_count; ++i) {
        int rook_from = 0, rook_to = 0;
        if (!castling_rook(sq[legal_fr[i]], legal_fr[i], legal_to[i], rook_from, rook_to))
            continue;
        if ((rook_from > legal_fr[i]) != short_side) continue;
        from = legal_fr[i];
        to = legal_to[i];
        return true;
    }
    return false;
}

}  // namespace

int collect_legal_moves() {
    // The steps perft takes: the list of ply 0, then each move made and tested for legality.
    const int saved_all = perft_all_promotions;
    const signed char saved_last = last_ply;
    perft_all_promotions = 1;
    nulstil();
    build_root_list();
    legal_count = 0;
    for (int i = 0; i < mobilitet[0] && move_fr[0][i] != END_OF_LIST; ++i) {
        if (move_value[0][i] == SKIP_VALUE) continue;
        const signed char from = move_fr[0][i], to = move_to[0][i];
        const bool legal = make_and_test(i);
        retreat_one_ply();
        if (legal && legal_count < LEGAL_MOVES_MAX) {
            legal_fr[legal_count] = from;
            legal_to[legal_count] = to;
            ++legal_count;
        }
    }
    perft_all_promotions = saved_all;
    last_ply = saved_last;
    nulstil();
    return legal_count;
}

bool san_move(const char* text, signed char& from, signed char& to) {
    // The move's own characters: marks of check, mate and annotation are dropped.
    char s[SAN_TEXT_MAX + 1];
    int n = 0;
    for (const char* c = text; *c && n < SAN_TEXT_MAX; ++c) {
        if (*c == '+' || *c == '#' || *c == '!' || *c == '?') continue;
        s[n++] = *c;
    }
    s[n] = '\0';
    if (n == 0) return false;

    // Castling, with letter O or digit 0.
    if (strcmp(s, "O-O") == 0 || strcmp(s, "0-0") == 0) return find_castling(true, from, to);
    if (strcmp(s, "O-O-O") == 0 || strcmp(s, "0-0-0") == 0) return find_castling(false, from, to);

    // Piece letter, optional file and rank of the origin, capture sign, target square,
    // optional promotion piece (with or without '='). A coordinate move fills both squares.
    int piece = PAWN;
    int i = 0;
    if (piece_of_letter(s[0]) != 0) piece = piece_of_letter(s[i++]);
    int promotion = 0;
    int end = n;
    // No move ends in a file letter, so a last q, r, b or n after the rank is a promotion too.
    const char last = end >= 2 && is_rank_digit(s[end - 2]) && strchr("qrbn", s[end - 1])
                          ? static_cast<char>(s[end - 1] - 'a' + 'A')
                          : s[end - 1];
    if (end >= 2 && piece_of_letter(last) != 0 && piece_of_letter(last) != KING) {
        promotion = piece_of_letter(last);
        --end;
        if (end >= 1 && s[end - 1] == '=') --end;
    }
    if (end - i < 2 || !is_file_letter(s[end - 2]) || !is_rank_digit(s[end - 1])) return false;
    const int target = square_at(s[end - 2], s[end - 1]);
    end -= 2;
    if (end > i && (s[end - 1] == 'x' || s[end - 1] == ':' || s[end - 1] == '-')) --end;
    int from_file = 0, from_rank = 0;
    for (; i < end; ++i) {
        if (is_file_letter(s[i]) && from_file == 0)
            from_file = s[i] - 'a' + 1;
        else if (is_rank_digit(s[i]) && from_rank == 0)
            from_rank = s[i] - '0';
        else
            return false;
    }
    // A promotion without its piece named is a queen's.
    if (piece == PAWN && promotion == 0 && (square_rank(target) == 8 || square_rank(target) == 1))
        promotion = QUEEN;

    // Exactly one legal move must fit; a pawn is found by its origin alone when the
    // text names the origin square in full (coordinate form).
    int found = 0;
    const bool coordinate = piece == PAWN && from_file != 0 && from_rank != 0;
    for (int k = 0; k < legal_count; ++k) {
        const int fr = legal_fr[k];
        int t = 0, promo = 0;
        t = move_target(fr, legal_to[k], promo);
        if (t != target || promo != promotion) continue;
        if (!coordinate && abs_code(sq[fr]) != piece) continue;
        if (from_file != 0 && square_file(fr) != from_file) continue;
        if (from_rank != 0 && square_rank(fr) != from_rank) continue;
        from = legal_fr[k];
        to = legal_to[k];
        ++found;
    }
    return found == 1;
}

void move_san(int from, int to, char* text) {
    int promotion = 0;
    const int target = move_target(from, to, promotion);
    const int piece = abs_code(sq[from]);
    int rook_from = 0, rook_to = 0;
    if (castling_rook(sq[from], from, to, rook_from, rook_to)) {
        strcpy(text, rook_from > from ? "O-O" : "O-O-O");
        return;
    }
    const bool capture = sq[target] != EMPTY ||
                         (piece == PAWN && square_file(target) != square_file(from));
    int n = 0;
    if (piece == PAWN) {
        if (capture) text[n++] = square_file_letter(from);
    } else {
        text[n++] = SAN_PIECES[piece];
        // The origin is named as far as another piece of the kind could go there too.
        bool other = false, same_file = false, same_rank = false;
        for (int k = 0; k < legal_count; ++k) {
            const int fr = legal_fr[k];
            if (fr == from || sq[fr] != sq[from] || legal_to[k] != to) continue;
            other = true;
            if (square_file(fr) == square_file(from)) same_file = true;
            if (square_rank(fr) == square_rank(from)) same_rank = true;
        }
        if (other && (!same_file || same_rank))
            text[n++] = square_file_letter(from);
        if (other && same_file) text[n++] = square_rank_digit(from);
    }
    if (capture) text[n++] = 'x';
    square_name(target, text + n);
    n += 2;
    if (promotion != 0) {
        text[n++] = '=';
        text[n++] = SAN_PIECES[promotion];
    }
    text[n] = '\0';
}

}  // namespace vintrel
