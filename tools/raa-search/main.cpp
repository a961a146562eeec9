// raa-search: the partition of the 20 amino acids into k subsets with the
// highest score, for every k, exact or by greedy merging.
#include <unistd.h>

#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_search(argc, argv, std::cout, std::cerr,
                         isatty(STDERR_FILENO) == 1);
}
