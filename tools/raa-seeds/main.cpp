// raa-seeds: what a reduced alphabet buys a k-mer search, by the model of
// an ungapped homologous region and on the user's own alignments.
#include <unistd.h>

#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_seeds(argc, argv, std::cout, std::cerr,
                        isatty(STDERR_FILENO) == 1);
}
