// raa-reduce: uses a reduced alphabet. Writes FASTA with every residue
// replaced by its group's representative, the letter map alone, or the
// reduced substitution score matrix.
#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_reduce(argc, argv, std::cout, std::cerr);
}
