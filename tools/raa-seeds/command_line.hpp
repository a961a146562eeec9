#pragma once

#include <ostream>

namespace raa {

// Runs raa-seeds with its command line and returns the exit status: 0, 2
// for a usage error or a run the alphabets rule out, 255 when a file cannot
// be read (or holds no alignment, or no pair) or `out` cannot be written.
// A progress line is shown on `err` for long searches when it is a terminal.
int run_seeds(int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal = false);

}  // namespace raa
