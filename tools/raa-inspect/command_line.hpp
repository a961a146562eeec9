#pragma once

#include <ostream>

namespace raa {

// Runs raa-inspect with its command line and returns the exit status: 0, 1
// when --strict finds a note, 2 for a usage error or a partition number out
// of range, 255 when the file cannot be read or `out` cannot be written.
int run_inspect(int argc, const char* const* argv, std::ostream& out,
                std::ostream& err);

}  // namespace raa
