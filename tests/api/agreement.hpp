#pragma once

// What the agreement tests share: the plain renderings of bench/literal.cpp
// run on text held in memory, and random alphabet text from fixed seeds.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <raa/partitions/partition.hpp>

#include "literal.hpp"
#include "random_input.hpp"

namespace raa::test {

using bench::pick;
using bench::Rng;

// What `print` writes on a C stream, as a string.
inline std::string printed(const std::function<void(std::FILE*)>& print) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  print(out);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// The literal reader over text held in memory.
inline int literal_read(const std::string& text, PartitionTable& table,
                        std::string& echo) {
  int count = 0;
  echo = printed([&](std::FILE* out) {
    std::string copy = text;
    std::FILE* in = copy.empty() ? std::fopen("/dev/null", "r")
                                 : fmemopen(copy.data(), copy.size(), "r");
    count = literal::read_partitions(
        in, reinterpret_cast<int(*)[literal::N]>(table.data()), out);
    std::fclose(in);
  });
  return count;
}

// Random alphabet text. Lines stay within 254 bytes and the file within 256
// lines: a longer line is one partition here but several for the literal
// reader, and only here does a 257th line raise a warning.
struct TextCase {
  std::string name;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
  std::uint32_t seed;
  std::size_t max_lines;
  std::size_t max_length;
  bool partition_lines;  // well-formed partitions rather than any bytes
};

inline std::string random_text(Rng& rng, const TextCase& c) {
  std::string text;
  const std::size_t lines = pick(rng, c.max_lines + 1);
  for (std::size_t i = 0; i < lines; ++i) {
    text += c.partition_lines ? bench::random_partition_line(rng)
                              : bench::random_text_line(rng, c.max_length);
    // The last line goes without its newline now and then.
    if (i + 1 < lines || pick(rng, 4) != 0) text += '\n';
  }
  return text;
}

inline const std::vector<TextCase> TEXT_CASES = {
    {"short_lines", 1, 8, 12, false},
    {"long_lines", 2, 20, 254, false},
    {"full_files", 3, 256, 80, false},
    {"partition_lines", 4, 256, 0, true},
};

}  // namespace raa::test
