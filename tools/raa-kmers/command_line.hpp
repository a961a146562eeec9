#pragma once

#include <ostream>

namespace raa {

// Runs raa-kmers with its command line and returns the exit status: 0, 2
// for a usage error or a request past the feature limit, 255 when a file
// cannot be read, is no FASTA or holds a record that cannot be counted, or
// an output cannot be written.
int run_kmers(int argc, const char* const* argv, std::ostream& out,
              std::ostream& err);

}  // namespace raa
