// raa-reduce: uses a reduced alphabet. Writes FASTA with every residue
// replaced by its group's representative, the letter map alone, or the
// reduced substitution score matrix.
#include <unistd.h>

#include <iostream>

#include "cli/tool_start.hpp"
#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Blocks of 256 KiB through the default 64 KiB pipe cost the reader and
  // the writer four wake-ups each, more than the mapping itself.
  raa::widen_output_pipe(STDOUT_FILENO);
  return raa::run_reduce(argc, argv, std::cout, std::cerr);
}
