#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace raa {

// What the command line of raa-tables asks for. Its inputs are one file
// that --tables reads; the counting of pairs in alignments adds its own
// options beside these and takes its files as inputs too.
struct TablesToolOptions {
  std::vector<std::string> inputs;
  std::optional<std::string> background;  // as given to --background
};

// Runs raa-tables with its command line and returns the exit status: 0, 2
// for a usage error, 255 when an input cannot be read or is bad, or `out`
// cannot be written; nothing is written on `out` then, but for a failed
// write.
int run_tables_tool(int argc, const char* const* argv, std::ostream& out,
                    std::ostream& err);

}  // namespace raa
