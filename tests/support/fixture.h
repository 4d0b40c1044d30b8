#pragma once
// Test support: one silent engine start-up per test process, position helpers, output capture.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vintrel_test {

// Runs the real start-up once (in a fresh temporary directory, with standard output muted).
void engine_setup();
// Sets up a position string ("placement/side ..."); returns what the set-up returned.
bool setup(const char* position);
// Sets up a string ending in its side letter whose side not to move is in check, which set-up
// refuses: it is set up with the other side to move, then the side is turned by hand (wh_bl and
// intern; the keys keep the other side's term). For routines that must cope with a check given.
bool setup_in_check(const char* position);
// Runs fn and returns what it printed on standard output.
std::string capture_stdout(const std::function<void()>& fn);
// Files written into the engine's directory before it starts: name and contents.
using Files = std::vector<std::pair<std::string, std::string>>;
struct RunResult {
    std::string out;
    int status;  // the exit status, -1 when it did not exit by itself
    std::string dir;
};
// Runs the built engine in a fresh temporary directory holding the files, with the given input
// and command-line arguments. With a limit (seconds) a run that does not end in time is stopped
// (status 124), so a loop fails its test instead of hanging it.
RunResult run_engine(const std::string& input, const std::string& args = "",
                     const Files& files = {}, int limit_seconds = 0);
std::string read_file(const std::string& path);
// A fresh directory /tmp/PREFIX-XXXXXX, removed with its contents when the test process ends, so
// that test runs leave nothing behind (VINTREL_KEEP_TEMP=1 keeps them, to look into a failure).
std::string temp_dir(const char* prefix = "vintrel-test");

// The text's lines, without line ends (a carriage return included).
std::vector<std::string> lines_of(const std::string& text);
// Every pattern (a regex) must match a whole line, in order; returns the first one missing, or "".
std::string first_missing(const std::vector<std::string>& lines,
                          const std::vector<std::string>& patterns);
// The first pattern (a regex) found in any line, with that line; "" when none is.
std::string first_forbidden(const std::vector<std::string>& lines,
                            const std::vector<std::string>& patterns);

// The selection flag of a variant as the perft data name it (nullptr for chess and for
// extinct and rooksquare, which use the chess lines).
int* variant_flag_of_data(const std::string& name);
// The tree's positions as placement and side: the perft file's standard lines, then the test suite.
std::vector<std::pair<std::string, std::string>> tree_placements();

}  // namespace vintrel_test
