#pragma once
// Test support: one silent engine start-up per test process, position helpers, output capture.
#include <functional>
#include <string>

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
// Runs the built engine in a fresh temporary directory with the given input.
struct RunResult {
    std::string out;
    int status;
    std::string dir;
};
RunResult run_engine(const std::string& input, const std::string& args = "");
std::string read_file(const std::string& path);

}  // namespace vintrel_test
