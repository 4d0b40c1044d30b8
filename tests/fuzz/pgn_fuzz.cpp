// The PGN game analyser on a file of arbitrary bytes; the report goes to a temporary directory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pgn/pgn.h"

namespace {
const char INPUT_FILE[] = "input.pgn";  // in the temporary working directory
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char dir[] = "/tmp/vintrel-pgn-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    if (!freopen("/dev/null", "w", stdout)) abort();  // the rows on the screen are not tested
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* out = fopen(INPUT_FILE, "wb");
    if (!out) abort();
    if (size > 0 && fwrite(data, 1, size, out) != size) abort();
    fclose(out);
    vintrel::strlcpy(vintrel::xxx, INPUT_FILE);
    if (vintrel::pgnxxx(1) != 1) abort();  // the file is there, so a report must be written
    return 0;
}
