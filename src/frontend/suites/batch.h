#pragma once
// A test suite run from the command line: every position searched in an engine process of
// its own, several side by side, the results merged in the file's order.
#include "frontend/startup/options.h"

namespace vintrel {

// Runs the suite the command line names; returns the exit status: 0 the run completed
// (whatever was solved), 1 a file could not be read or written or a position's engine failed.
int run_suite_batch(const CommandLine& c);

}  // namespace vintrel
