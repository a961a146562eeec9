// raa-inspect: says what each line of an alphabet file really is, as
// raa-condense reads it: its name, subsets, score and what was accepted.
#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_inspect(argc, argv, std::cout, std::cerr);
}
