// A UCI session from a fresh engine: "uci", then the command lines as a client (or a broken
// one) could send them, up to the end of input.
#include <cstdint>
#include <string>

#include "frontend/protocol/commands.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    std::string text = vintrel_fuzz::bounded_text(data, size);
    // bench's fixed depth-5 searches take longer than an input may under the sanitizers.
    for (size_t at = text.find("bench"); at != std::string::npos; at = text.find("bench", at))
        text[at + 1] = 'o';
    vintrel_fuzz::run_isolated("uci\n" + text, [] { vintrel::play_a_game(); });
    return 0;
}
