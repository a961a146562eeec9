// The FASTA reducer against its plain rendering (bench/reduce_plain.cpp) on
// random FASTA from a fixed seed, cut into random blocks: the same bytes, or
// the same line in the same error, with either kernel.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <raa/reduce/fasta_reducer.hpp>

#include "random_input.hpp"
#include "reduce_plain.hpp"

namespace raa {
namespace {

using bench::pick;
using bench::Rng;

// Bytes FASTA files hold, and those they should not: letters of both cases
// (ambiguity codes too), gaps, stops, '>' inside lines, CR, and any byte.
char random_byte(Rng& rng) {
  constexpr std::string_view common =
      "ARNDCQEGHILKMFPSTWYVarndcqeghilkmfpstwyvBZJUOXbzjuox*-.";
  switch (pick(rng, 20)) {
    case 0:
      return static_cast<char>(pick(rng, 256));
    case 1:
      return '>';
    case 2:
      return '\r';
    default:
      return common[pick(rng, common.size())];
  }
}

std::string random_fasta(Rng& rng) {
  std::string text;
  // Now and then blank lines first, or no header at all.
  if (pick(rng, 4) == 0) text += pick(rng, 2) == 0 ? "\n \n" : "\t\r\n";
  const bool headerless = pick(rng, 10) == 0;
  const std::size_t records = pick(rng, 6);
  for (std::size_t r = 0; r < records; ++r) {
    if (r > 0 || !headerless) {
      text += '>';
      const std::size_t length = pick(rng, 90);
      for (std::size_t i = 0; i < length; ++i) text += random_byte(rng);
      text += pick(rng, 5) == 0 ? "\r\n" : "\n";
    }
    const std::size_t lines = pick(rng, 5);
    for (std::size_t l = 0; l < lines; ++l) {
      // Short lines, 60-letter lines and long ones.
      const std::size_t length = pick(rng, 3) == 0 ? 60 : pick(rng, 300);
      for (std::size_t i = 0; i < length; ++i) text += random_byte(rng);
      text += pick(rng, 5) == 0 ? "\r\n" : "\n";
    }
  }
  // Sometimes no newline at the end.
  if (!text.empty() && pick(rng, 3) == 0) text.pop_back();
  return text;
}

std::vector<std::size_t> random_cuts(Rng& rng, std::size_t size) {
  std::vector<std::size_t> cuts;
  std::size_t at = 0;
  while (size > 0 && pick(rng, 3) != 0) {
    at += 1 + pick(rng, 1 + size / 4);
    if (at >= size) break;
    cuts.push_back(at);
  }
  return cuts;
}

TEST(ReduceAgreement, LibraryMatchesPlainRendering) {
  Rng rng(bench::SEED);
  for (int round = 0; round < 3000; ++round) {
    const PartitionRow row = bench::random_grouping(rng);
    const std::string text = random_fasta(rng);
    const std::vector<std::size_t> cuts = random_cuts(rng, text.size());
    const plain::ReducedFasta expected = plain::reduce_fasta(text, row);
    for (const auto kernel : {Kernel::automatic, Kernel::portable}) {
      FastaReducer reducer(byte_map(letter_map(row)), "x", kernel);
      std::string bytes = text;
      std::size_t error_line = 0;
      try {
        std::size_t from = 0;
        for (const std::size_t cut : cuts) {
          reducer.reduce(bytes.data() + from, cut - from);
          from = cut;
        }
        reducer.reduce(bytes.data() + from, bytes.size() - from);
      } catch (const FastaError& e) {
        error_line = e.line();
      }
      ASSERT_EQ(error_line, expected.error_line) << "round " << round;
      if (error_line == 0) {
        ASSERT_EQ(bytes, expected.text) << "round " << round;
      }
    }
  }
}

// Every byte under random partitions: the table, and so both kernels, as
// the rules say.
TEST(ReduceAgreement, ByteMapMatchesTheRules) {
  Rng rng(bench::SEED + 1);
  for (int round = 0; round < 200; ++round) {
    const PartitionRow row = bench::random_grouping(rng);
    const ByteMap map = byte_map(letter_map(row));
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(static_cast<char>(map[static_cast<std::size_t>(c)]),
                plain::reduce_byte(static_cast<char>(c), row))
          << "byte " << c << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace raa
