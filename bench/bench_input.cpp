// raa-bench-input [LINES]: prints an alphabet file of LINES (256) random
// partitions from the benchmarks' fixed seed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "random_input.hpp"

int main(int argc, char** argv) {
  const std::size_t lines =
      argc > 1 ? std::strtoul(argv[1], nullptr, 10) : raa::MAX_PARTITIONS;
  const std::string text = raa::bench::random_alphabet(lines, raa::bench::SEED);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
