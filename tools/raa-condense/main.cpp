// raa-condense: condenses the amino-acid pairs of a file of reduced alphabets
// into pair classes and prints the option line for the downstream program.
#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_condense(argc, argv, std::cout, std::cerr);
}
