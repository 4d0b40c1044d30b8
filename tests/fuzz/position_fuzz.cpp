// Position strings: the FEN reader (set_fen, as "setboard" and "perft DEPTH FEN" use it) and the
// position-string reader with its solution move (make_array_ply_zero outside the protocol). The
// first byte picks a variant. An accepted position must be consistent and searchable; a refused
// one must leave the position on the board as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_engine.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/driver.h"
#include "search/perft.h"
#include "search/search.h"

using namespace vintrel;

namespace {

int* const VARIANT_FLAGS[] = {
    nullptr,             &nightrider_variant, &chancellor_variant,  &archbishop_variant,
    &knightwazir_variant, &knightferz_variant, &knightvintrel_variant, &knightalfil_variant,
    &extinct_variant,    &gridchess_variant,  &rooksquare_variant,  &knightmate_variant,
    &shatranj_variant,   &fischerandom_variant, &nocastle_variant,  &wildcastle_variant,
};

struct Kept {
    signed char cells[sizeof board_cells];
    PositionRecord root;
    signed char side, white_king, black_king;
};

Kept keep() {
    Kept k;
    memcpy(k.cells, board_cells, sizeof board_cells);
    k.root = p[0];
    k.side = wh_bl;
    k.white_king = sqwk;
    k.black_king = sqbk;
    return k;
}

bool same(const Kept& a, const Kept& b) {
    return memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
           memcmp(&a.root, &b.root, sizeof a.root) == 0 && a.side == b.side &&
           a.white_king == b.white_king && a.black_king == b.black_king;
}

// One reader on one text: refused leaves the board alone, accepted gives a position the
// search and perft can walk and take back.
template <typename Reader>
void check(const Reader& read) {
    const Kept before = keep();
    if (!read()) {
        if (!same(before, keep())) abort();  // a refused position changed the board
        return;
    }
    if (!board_is_ok()) abort();
    const Kept set_up = keep();
    perft(2);
    if (!same(set_up, keep())) abort();  // perft did not take its moves back
    intern = wh_bl;
    last_iteration = 2;
    computer_and_display();
    if (!board_is_ok()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 400) return 0;
    const int pick = data[0] % (sizeof VARIANT_FLAGS / sizeof VARIANT_FLAGS[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    vintrel_fuzz::run_isolated("", [&] {
        if (VARIANT_FLAGS[pick]) {
            *VARIANT_FLAGS[pick] = 1;
            select_variant();
        }
        check([&] { return set_fen(text.c_str()); });
        check([&] {
            strlcpy(xxx, text.c_str());
            return make_array_ply_zero();
        });
    });
    return 0;
}
