// A whole session of command lines from a fresh engine, as a person or an interface could type
// it, up to the end of input.
#include <cstdint>
#include <string>

#include "frontend/protocol/commands.h"
#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "position/setup.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    vintrel_fuzz::run_isolated(vintrel_fuzz::bounded_text(data, size), [] {
        vintrel::play_a_game();
        if (vintrel::save_games == 1) vintrel::new_game();  // what the end of input does in main
    });
    return 0;
}
