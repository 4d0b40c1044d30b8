// Reading numbers from command lines.
#include "frontend/protocol/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vintrel {

NumberRead read_whole_number(const char* text, long limit, long& value) {
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text) return NumberRead::none;
    if (errno == ERANGE || v < -limit || v > limit) return NumberRead::out_of_range;
    value = v;
    return NumberRead::ok;
}

NumberRead read_seconds(const char* text, double limit, double& seconds) {
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (end == text) return NumberRead::none;
    if (!std::isfinite(v) || v < -limit || v > limit) return NumberRead::out_of_range;
    seconds = v;
    return NumberRead::ok;
}

NumberRead read_clock_base(const char* text, int& seconds) {
    long minutes = 0;
    const NumberRead m = read_whole_number(text, LEVEL_MINUTES_LIMIT, minutes);
    if (m != NumberRead::ok) return m;
    char* end = nullptr;
    strtol(text, &end, 10);  // past the minutes, to a ":" if there is one
    long secs = 0;
    if (*end == ':') {
        const NumberRead s = read_whole_number(end + 1, 59, secs);
        if (s != NumberRead::ok) return s;
        if (secs < 0) return NumberRead::out_of_range;
    }
    seconds = static_cast<int>(minutes * 60 + secs);
    return NumberRead::ok;
}

}  // namespace vintrel
