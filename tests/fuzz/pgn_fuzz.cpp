// The PGN game analyser on a file of arbitrary bytes; the input and the report are written in
// a temporary directory, entered only while one input runs (libFuzzer keeps its corpus paths
// relative to the directory it was started in).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pgn/pgn.h"

namespace {
char work_dir[] = "/tmp/vintrel-pgn-fuzz-XXXXXX";

// The work directory goes when the fuzzer ends; a forked copy leaves it to its parent.
pid_t work_dir_owner = 0;
void remove_work_dir() {
    if (getpid() != work_dir_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(work_dir, ignored);
}
char started_in[4096];
const char INPUT_FILE[] = "input.pgn";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!getcwd(started_in, sizeof started_in) || !mkdtemp(work_dir)) abort();
    work_dir_owner = getpid();
    atexit(remove_work_dir);
    if (!freopen("/dev/null", "w", stdout)) abort();  // the rows on the screen are not tested
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(work_dir) != 0) abort();
    FILE* out = fopen(INPUT_FILE, "wb");
    if (!out) abort();
    if (size > 0 && fwrite(data, 1, size, out) != size) abort();
    fclose(out);
    // Both score views: the lowest bit of the first byte chooses.
    vintrel::pgn_score_view = size > 0 && (data[0] & 1) ? vintrel::ScoreView::mover
                                                        : vintrel::ScoreView::next;
    vintrel::strlcpy(vintrel::xxx, INPUT_FILE);
    if (vintrel::pgnxxx(1) != 1) abort();  // the file is there, so a report must be written
    if (chdir(started_in) != 0) abort();
    return 0;
}
