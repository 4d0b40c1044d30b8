// Reading numbers from command lines.
#include "frontend/protocol/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vintrel {

// A number ends at a blank, a line end or the end of the text: "1e3" is no whole number.
static bool ends_the_number(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

NumberRead read_whole_number(const char* text, long limit, long& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would refuse a good number.
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text) return NumberRead::none;
    if (!ends_the_number(*end)) return NumberRead::malformed;
    if (errno == ERANGE || v < -limit || v > limit) return NumberRead::out_of_range;
    value = v;
    return NumberRead::ok;
}

NumberRead read_seconds(const char* text, double limit, double& seconds) {
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (end == text) return NumberRead::none;
    if (!ends_the_number(*end)) return NumberRead::malformed;
    // A NaN compares false with both limits, so only isfinite stops it; an overflowing number
    // arrives as infinity and needs no errno.
    if (!std::isfinite(v) || v < -limit || v > limit) return NumberRead::out_of_range;
    seconds = v;
    return NumberRead::ok;
}

NumberRead read_clock_base(const char* text, int& seconds) {
    char* end = nullptr;
    errno = 0;
    const long minutes = strtol(text, &end, 10);
    if (end == text) return NumberRead::none;
    if (*end != ':' && !ends_the_number(*end)) return NumberRead::malformed;
    if (errno == ERANGE || minutes < -LEVEL_MINUTES_LIMIT || minutes > LEVEL_MINUTES_LIMIT)
        return NumberRead::out_of_range;
    long secs = 0;
    if (*end == ':') {
        // The result is passed on as it is: "5:" gives none, "5:3x" malformed and "5:75"
        // out_of_range, with seconds unwritten each time.
        const NumberRead s = read_whole_number(end + 1, 59, secs);
        if (s != NumberRead::ok) return s;
        if (secs < 0) return NumberRead::out_of_range;
    }
    // "2:30" gives 2 * 60 + 30 = 150. The largest base, 100000:59, gives 6000059, which still fits
    // an int after xb_level multiplies it by 100.
    seconds = static_cast<int>(minutes * 60 + secs);
    return NumberRead::ok;
}

}  // namespace vintrel
