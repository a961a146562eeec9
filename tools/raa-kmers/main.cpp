// raa-kmers: counts the reduced k-mers and gapped pairs of groups of FASTA
// records, under one alphabet or several, as features for machine
// learning: TSV, svmlight or NumPy.
#include <unistd.h>

#include <iostream>

#include "cli/tool_start.hpp"
#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  raa::widen_output_pipe(STDOUT_FILENO);
  return raa::run_kmers(argc, argv, std::cout, std::cerr);
}
