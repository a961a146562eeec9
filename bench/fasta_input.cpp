// Writes the FASTA of bench/reduce.sh on standard output, the same bytes on
// every machine: `raa-bench-fasta records BYTES` gives records of 100 to 800
// residues in 60-letter lines under headers of UniProt's form and length,
// until BYTES are reached; `raa-bench-fasta one-line BYTES` one header and
// one sequence line of BYTES residues, without a newline.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "random_input.hpp"

namespace {

constexpr std::size_t LINE = 60;
constexpr std::size_t BLOCK = std::size_t{1} << 20;

bool write_all(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "records") != 0 &&
                    std::strcmp(argv[1], "one-line") != 0)) {
    std::fprintf(stderr, "usage: %s records|one-line BYTES\n", argv[0]);
    return 2;
  }
  const auto bytes =
      static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  raa::bench::Rng rng(raa::bench::SEED);
  const auto residue = [&rng] {
    return raa::AA[raa::bench::pick(rng, raa::AA_COUNT)];
  };
  std::string out;
  if (std::strcmp(argv[1], "one-line") == 0) {
    out = ">one sequence of " + std::to_string(bytes) + " residues\n";
    if (!write_all(out)) return 1;
    for (std::size_t done = 0; done < bytes;) {
      out.clear();
      for (; out.size() < BLOCK && done < bytes; ++done) out += residue();
      if (!write_all(out)) return 1;
    }
    return 0;
  }
  std::size_t written = 0;
  for (std::size_t n = 1; written + out.size() < bytes; ++n) {
    const std::string id = std::to_string(n);
    out += ">sp|Q" + std::string(5 - std::min<std::size_t>(5, id.size()), '0') +
           id + "|PROT" + id +
           "_HUMAN Uncharacterized protein of a typical length OS=Homo "
           "sapiens OX=9606 GN=GENE" +
           id + " PE=1 SV=1\n";
    const std::size_t length = 100 + raa::bench::pick(rng, 701);
    for (std::size_t i = 0; i < length; ++i) {
      out += residue();
      if ((i + 1) % LINE == 0 || i + 1 == length) out += '\n';
    }
    if (out.size() >= BLOCK) {
      if (!write_all(out)) return 1;
      written += out.size();
      out.clear();
    }
  }
  return write_all(out) && std::fflush(stdout) == 0 ? 0 : 1;
}
