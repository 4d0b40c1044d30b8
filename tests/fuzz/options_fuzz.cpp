// The command line: the bytes split at line ends into arguments, read as the options; what
// is accepted must be in range and what is refused must say so in one line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/startup/options.h"

using namespace vintrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            args.push_back(arg);
            arg.clear();
        } else if (c != '\0') {  // an argument is a C string
            arg += c;
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const CommandLine c = read_options(static_cast<int>(argv.size()), argv.data());
    switch (c.mode) {
        case RunMode::bad:
            if (c.error.empty() || c.error.find('\n') != std::string::npos) abort();
            break;
        case RunMode::suite:
            if (c.file.empty() || c.shard_index < 1 || c.shard_index > c.shard_count) abort();
            if (c.jobs < 0 || c.jobs > JOBS_MAX) abort();
            if (c.limit == SuiteLimit::depth && (c.depth < 1 || c.depth > SUITE_DEPTH_MAX)) abort();
            if (c.limit == SuiteLimit::seconds && !(c.seconds > 0 && c.seconds <= SUITE_SECONDS_MAX))
                abort();
            if (c.limit == SuiteLimit::nodes && !(c.nodes >= 1 && c.nodes <= SUITE_NODES_MAX))
                abort();
            break;
        case RunMode::pgn_file:
            if (!c.scores.empty() && c.scores != "mover" && c.scores != "next") abort();
            break;
        default: break;
    }
    return 0;
}
