#pragma once
// The fuzz targets' harness. A target is tests/fuzz/<name>_fuzz.cpp:
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***) { vintrel_fuzz::start(); return 0; }
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       vintrel_fuzz::run_isolated("", [&] { ...feed the bytes to one reader... });
//       return 0;
//   }
//
// start() runs the engine's real start-up once per process; run_isolated() runs each input in a
// forked copy of that state, so every input begins exactly where start-up left the engine (no
// global an earlier input changed is seen) and "quit" or exit() ends only the copy. The copy's
// coverage is handed back to libFuzzer, and a copy that crashes, trips a sanitizer or hangs makes
// libFuzzer keep the input. Searches are bounded: the copy's standard input is a pipe already at
// its end (or holding the rest of a session), which stops every search from iteration 3, and
// node_cap stops longer ones.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vintrel_fuzz {

inline constexpr size_t STDIN_LIMIT = 60000;  // a pipe holds 64 KiB; more would block the writer
inline constexpr int PERFT_DEPTH_CAP = 2;     // perft 2 of the 218-move position: 47,000 leaves
// The sanitizers and coverage slow a search to some 20,000 nodes a second.
inline constexpr double SEARCH_NODE_CAP = 500;
inline constexpr unsigned FUZZ_TABLE_ENTRIES = 1u << 13;  // transposition table slots (a power of 2)
inline constexpr long FUZZ_TABLE_MB = 4;  // the largest table "memory" or "Hash" may ask for

// Once per process (LLVMFuzzerInitialize): a fresh empty working directory, standard output to
// /dev/null, the engine's start-up.
void start();

// Runs body in a forked copy of the started engine with input (at most STDIN_LIMIT bytes) as
// its standard input, followed by end of file.
void run_isolated(const std::string& input, const std::function<void()>& body);

// The bytes as text, with every "perft N" held to PERFT_DEPTH_CAP (wherever it stands: a long
// line is read in pieces) so that no line runs for minutes.
std::string bounded_text(const uint8_t* data, size_t size);

}  // namespace vintrel_fuzz
