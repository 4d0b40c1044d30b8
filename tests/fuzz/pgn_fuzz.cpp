// Fuzz target: arbitrary bytes as a PGN file for the game analyser; the report is written in a
// temporary directory and standard output is muted.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pgn/pgn.h"

namespace {

const char* input_path() {
    static char path[] = "/tmp/vintrel-pgn-fuzz-XXXXXX";
    static bool ready = false;
    if (!ready) {
        if (!mkdtemp(path) || chdir(path) != 0) abort();
        fflush(stdout);
        const int muted = open("/dev/null", O_WRONLY);
        if (muted < 0 || dup2(muted, 1) < 0) abort();
        close(muted);
        ready = true;
    }
    return "input.pgn";  // relative: the working directory is the temporary one
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = input_path();
    FILE* out = fopen(path, "wb");
    if (!out) abort();
    if (size > 0 && fwrite(data, 1, size, out) != size) abort();
    fclose(out);
    vintrel::strlcpy(vintrel::xxx, path);
    if (vintrel::pgnxxx(1) != 1) abort();  // the file exists: a report must be written
    return 0;
}
