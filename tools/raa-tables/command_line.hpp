#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/option_groups.hpp"

namespace raa {

// What the command line of raa-tables asks for. Its inputs are one file
// that --tables reads, or alignments to count pairs in.
struct TablesToolOptions {
  std::vector<std::string> inputs;
  std::optional<std::string> background;  // as given to --background
  // For alignments: how the pairs are counted, and whether to write the
  // weights as counted.
  CountingChoice counting;
  bool counts = false;
  // Whether an option of alignments is given, or several inputs, so that
  // the inputs are alignments whatever they hold.
  bool alignments_asked = false;
};

// Runs raa-tables with its command line and returns the exit status: 0, 2
// for a usage error, 255 when an input cannot be read or is bad, or `out`
// cannot be written; nothing is written on `out` then, but for a failed
// write.
int run_tables_tool(int argc, const char* const* argv, std::ostream& out,
                    std::ostream& err);

}  // namespace raa
