// Test-file lines, in two ways picked by the first byte: one line read by the line reader and
// set up (an EPD line with its bm and am moves read as SAN against the legal moves, which must
// read back as themselves; an own-format line by the position-string reader), or the bytes as
// a whole test file run by the test-suite runner from the console menu at depth 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/console/menu.h"
#include "frontend/notation/san.h"
#include "frontend/suites/testrunner.h"
#include "fuzz_engine.h"
#include "position/board.h"
#include "position/setup.h"

using namespace vintrel;

namespace {

// The menu's answers: depth 1, selective depth 1, the file, all positions, no pause, no
// trace, no early exit, no full info; then the key after the summary and back.
const char RUNNER_ANSWERS[] = "0\n4\n1\n1\n5\nfuzz.epd\n0\n0\n0\n0\n0\n\n!\n";

void check_moves(char (*moves)[SAN_TEXT_MAX + 1], int count) {
    for (int i = 0; i < count; ++i) {
        signed char from = 0, to = 0;
        if (!san_move(moves[i], from, to)) continue;
        char text[SAN_TEXT_MAX + 1];
        move_san(from, to, text);
        signed char from2 = 0, to2 = 0;
        if (!san_move(text, from2, to2) || from2 != from || to2 != to) abort();
    }
}

void read_one_line(const std::string& line) {
    TestLine t;
    const LineKind kind = read_test_line(line.c_str(), t);
    if (kind == LineKind::epd) {
        if (!set_fen(t.fen)) return;
        if (!board_is_ok()) abort();
        collect_legal_moves();
        if (!board_is_ok()) abort();
        check_moves(t.bm, t.bm_count);
        check_moves(t.am, t.am_count);
    } else if (kind == LineKind::position) {
        strlcpy(xxx, line.c_str());
        if (make_array_ply_zero() && !board_is_ok()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2000) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        std::string line = text.substr(0, text.find('\n'));
        line = line.substr(0, strlen(line.c_str()));  // the reader sees a C string
        if (line.size() >= TEST_LINE_READ) line.resize(TEST_LINE_READ - 1);
        vintrel_fuzz::run_isolated("", [&] { read_one_line(line); });
        return 0;
    }
    vintrel_fuzz::run_isolated(RUNNER_ANSWERS, [&] {
        FILE* f = fopen("fuzz.epd", "wb");
        if (!f) abort();
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        helpmenu();
    });
    return 0;
}
