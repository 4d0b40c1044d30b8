// The clock, the share of the budget used, and the input poll.
#include "search/clock.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

#include "search/search.h"

namespace vintrel {

static const auto program_start = std::chrono::steady_clock::now();

double henttid() {
    tv_henttid += 1;
    const auto elapsed = std::chrono::steady_clock::now() - program_start;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double now = static_cast<double>(ms / 10);  // whole hundredths of a second
    timeusedthismove = now - timemovestart;
    return now;
}

int timepctmovesofar() {
    if (tv_nodesmsf >= tv_nodes) return pctmsf;  // no node since the last look
    tv_nodesmsf = tv_nodes;
    pctmsf = static_cast<int>((henttid() - timemovestart) / (secprmove + 0.01));
    return pctmsf;
}

int bioskey() {
    // Bytes waiting on standard input, read by nobody: poll says whether, FIONREAD how many.
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return 0;
    if (pfd.revents & (POLLERR | POLLNVAL)) return 1;  // a broken pipe counts as waiting input
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return 1;
    if (waiting <= 0) return (pfd.revents & POLLHUP) ? 1 : 0;
    return waiting;
}

}  // namespace vintrel
