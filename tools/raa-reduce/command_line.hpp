#pragma once

#include <ostream>

namespace raa {

// Runs raa-reduce with its command line and returns the exit status: 0, 2
// for a usage error, 255 when a file cannot be read (or is no FASTA text) or
// `out` cannot be written.
int run_reduce(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err);

}  // namespace raa
