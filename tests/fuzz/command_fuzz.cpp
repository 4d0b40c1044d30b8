// One command line, read by the command loop from a fresh engine, in one of three states picked
// by the first byte: at the console prompt, under the xboard protocol, in the middle of a game
// in force mode. The line's end (or the end of the input) ends the session.
#include <cstdint>
#include <string>

#include "frontend/protocol/commands.h"
#include "fuzz_engine.h"

namespace {

const char* const CONTEXTS[] = {
    "",
    "xboard\nprotover 2\n",
    "force\ne2e4\ne7e5\ng1f3\n",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vintrel_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 600) return 0;
    std::string line = vintrel_fuzz::bounded_text(data + 1, size - 1);
    const size_t end = line.find('\n');
    if (end != std::string::npos) line.resize(end);
    const std::string input = CONTEXTS[data[0] % 3] + line + "\n";
    vintrel_fuzz::run_isolated(input, [] { vintrel::play_a_game(); });
    return 0;
}
