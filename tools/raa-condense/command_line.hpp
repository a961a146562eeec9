#pragma once

#include <ostream>

namespace raa {

// Runs raa-condense with its command line (one argument: the file, --help
// or --version) and returns the exit status: 0, 2 for a usage error, 255
// when the file cannot be read or `out` cannot be written.
int run_condense(int argc, const char* const* argv, std::ostream& out,
                 std::ostream& err);

}  // namespace raa
