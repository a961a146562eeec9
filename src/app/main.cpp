// raa-condense: condenses the amino-acid pairs of a file of reduced alphabets
// into pair classes and prints the option line for the downstream program.
#include <cstdio>
#include <iostream>

#include "app/report.hpp"
#include "partitions/error.hpp"
#include "partitions/reader.hpp"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 255;

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc != 2) {
    std::cerr << " * usage " << (argc > 0 ? argv[0] : "raa-condense")
              << " Alphabet.file\n";
    return EXIT_USAGE;
  }
  try {
    const raa::ReadResult read = raa::print_report(argv[1]);
    std::cout.flush();
    if (!std::cout.good()) throw raa::WriteError();
    if (read.truncated) std::cerr << raa::truncation_warning(argv[1]) << '\n';
  } catch (const raa::Error& e) {
    std::cerr << e.what() << '\n';
    return EXIT_FAILED;
  }
  return 0;
}
