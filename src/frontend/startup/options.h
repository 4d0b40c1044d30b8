#pragma once
// The command line: the engine, a PGN file to rate, a suite to run without the menu, help.
#include <cstdio>
#include <string>

namespace vintrel {

enum class RunMode { engine, pgn_file, suite, help, version, bad };
enum class SuiteLimit { configured, seconds, depth, nodes };  // configured: vintrel.ini's level

inline constexpr int BAD_OPTIONS_STATUS = 2;  // the exit status of a command line refused
inline constexpr int JOBS_MAX = 256;          // engine processes of a suite run side by side
inline constexpr int SUITE_DEPTH_MAX = 48;    // the deepest iteration the search has
inline constexpr double SUITE_SECONDS_MAX = 1000000;
inline constexpr double SUITE_NODES_MAX = 1e15;

struct CommandLine {
    RunMode mode = RunMode::engine;
    std::string file;    // the PGN or suite file
    std::string scores;  // --scores: "" (the configured convention), "mover" or "next"
    SuiteLimit limit = SuiteLimit::configured;
    double seconds = 0;  // --st
    int depth = 0;       // --depth
    double nodes = 0;    // --nodes
    int jobs = 0;        // --jobs; 0: one per processor this process may use
    std::string results;  // --results: one JSON object per position
    int shard_index = 1, shard_count = 1;  // --shard K/N
    std::string error;  // mode bad: the one line said on standard error
};

// Reads the arguments after the program name. Without any option the old rule holds: exactly
// one argument is a PGN file, any other number starts the engine.
CommandLine read_options(int argc, const char* const* argv);

void print_usage(FILE* to);
void print_version(FILE* to);

}  // namespace vintrel
