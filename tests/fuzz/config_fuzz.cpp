// The configuration file: arbitrary bytes as vintrel.ini, read by the start-up reader from the
// state start-up leaves (a fresh copy for every input). Nothing may overrun, crash or hang.
#include <cstdint>
#include <cstdio>

#include "frontend/startup/config.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vintrel_fuzz::run_isolated("", [&] {
        FILE* file = fopen(vintrel::INI_FILE_NAME, "wb");
        if (!file) return;
        fwrite(data, 1, size, file);
        fclose(file);
        vintrel::ReadINIFile();
        remove(vintrel::INI_FILE_NAME);
    });
    return 0;
}
