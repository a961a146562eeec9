// raa-condense-literal: the whole report computed by the plain renderings in
// literal.cpp, the yardstick for the instruction counts of bench/run.sh.
#include <cstdio>
#include <cstdlib>

#include <raa/data/blosum62.hpp>

#include "literal.hpp"

namespace {

int table[raa::literal::PARTITIONS][raa::literal::N];

}  // namespace

int main(int argc, char** argv) {
  using namespace raa::literal;
  if (argc != 2) {
    std::fprintf(stderr, " * usage %s Alphabet.file\n", argv[0]);
    return 0;
  }
  std::FILE* in = std::fopen(argv[1], "r");
  if (in == nullptr) {
    std::fprintf(stderr, " ERROR : cannot open %s (reading mode)", argv[1]);
    std::exit(-1);
  }
  const int n = read_partitions(in, table, stdout);
  std::fclose(in);
  for (int p = 0; p < n; p++) normalize(table[p]);
  std::printf("* PRINTED (normalized) : \n");
  for (int p = 0; p < n; p++) display_partition(table[p], stdout);
  std::printf("* COMMAND LINE : \n");
  condensate(n, table, raa::BLOSUM_FIJ.data(), raa::BLOSUM_BIJ.data(), stdout);
  return 0;
}
