#pragma once
// Numbers in command lines, read with their range checked before anything uses them.

namespace vintrel {

// Ranges wide enough for any real setting and narrow enough that no later sum, product or
// conversion overflows. Negative values stay possible where a level may be given with them.
inline constexpr long DEPTH_LIMIT = 1000;            // sd
inline constexpr long CLOCK_LIMIT = 1000000000;      // time, in hundredths of a second
inline constexpr long LEVEL_MOVES_LIMIT = 10000;     // level: moves of a time control
inline constexpr long LEVEL_MINUTES_LIMIT = 100000;  // level: base minutes (about 70 days)
inline constexpr double SECONDS_LIMIT = 1000000;     // st and the level increment

// malformed: a number followed by other characters than a blank or a line end ("1e3", "5x").
enum class NumberRead { none, out_of_range, malformed, ok };

// A whole number at the start of text (after blanks), -limit..limit. The value is written only
// when the result is ok.
NumberRead read_whole_number(const char* text, long limit, long& value);
// Seconds, possibly fractional, finite and within -limit..limit ("nan" and "inf" are out).
NumberRead read_seconds(const char* text, double limit, double& seconds);
// The base of "level": minutes, or minutes:seconds (seconds 0..59), as seconds.
NumberRead read_clock_base(const char* text, int& seconds);

}  // namespace vintrel
