#pragma once

#include <ostream>

namespace raa {

// Runs raa-search with its command line and returns the exit status: 0, 2
// for a usage error, 255 when `out` cannot be written. A progress line goes
// to `err` during a long search when `err_is_terminal`.
int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal);

}  // namespace raa
