// The configuration reader on a file of arbitrary bytes, read from a fresh state each time.
#include <cstdint>
#include <cstdio>

#include "frontend/config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout)) return 0;  // the reports are not what is tested
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vintrel::restore_ini_defaults();
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    vintrel::read_ini_stream(file);
    fclose(file);
    return 0;
}
