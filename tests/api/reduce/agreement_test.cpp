// The FASTA reducer against its plain rendering (bench/reduce_plain.cpp) on
// random FASTA from a fixed seed, cut into random blocks, and read from a
// file in lanes: the same bytes, or the same line in the same error, with
// either kernel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#include "random_input.hpp"
#include "reduce/fasta_reducer_detail.hpp"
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
      detail::FastaState reducer(byte_map(letter_map(row)), "x", kernel);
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

// A FASTA file taken in lanes, blocks read side by side by threads that find
// the state each begins in from the bytes before it, against the plain
// rendering: the same bytes, the same error line, the same last line open,
// for blocks as small as three bytes, so that lines and headers span many
// and their starts lie many blocks back, where a lane learns the state
// from the block before it.
TEST(ReduceAgreement, LanesMatchPlainRendering) {
  Rng rng(bench::SEED + 2);
  const auto path = std::filesystem::temp_directory_path() /
                    ("raa-lanes-" + std::to_string(std::random_device{}()));
  for (int round = 0; round < 200; ++round) {
    const PartitionRow row = bench::random_grouping(rng);
    const std::string text = random_fasta(rng);
    std::ofstream(path, std::ios::binary) << text;
    const plain::ReducedFasta expected = plain::reduce_fasta(text, row);
    // Blocks of a few bytes hand over a lane's turn at every few bytes: in a
    // few rounds only.
    const std::vector<std::size_t> blocks =
        round < 20 ? std::vector<std::size_t>{3, 64, 1000}
                   : std::vector<std::size_t>{64, 1000};
    for (const std::size_t block : blocks) {
      for (const unsigned lanes : {2u, 3u, 4u}) {
        InputFile input(path.string());
        ASSERT_TRUE(input.plain_file());
        std::ostringstream out;
        std::size_t error_line = 0;
        bool inside_line = false;
        try {
          inside_line =
              detail::reduce_fasta(input, byte_map(letter_map(row)), out, block,
                                   lanes, Kernel::automatic);
        } catch (const FastaError& e) {
          error_line = e.line();
        }
        const std::string where = "round " + std::to_string(round) +
                                  ", block " + std::to_string(block) +
                                  ", lanes " + std::to_string(lanes);
        ASSERT_EQ(error_line, expected.error_line) << where;
        if (error_line != 0) continue;
        ASSERT_EQ(out.str(), expected.text) << where;
        ASSERT_EQ(inside_line, !text.empty() && text.back() != '\n') << where;
      }
    }
  }
  std::filesystem::remove(path);
}

// The public entry on a file of several blocks, in lanes of any count the
// options allow: the same bytes as the plain rendering.
TEST(ReduceAgreement, AnyLaneCountOfThePublicEntry) {
  Rng rng(bench::SEED + 3);
  std::string text;
  while (text.size() < 3 * FASTA_BLOCK_SIZE) text += random_fasta(rng);
  text.insert(0, ">first\n");
  const PartitionRow row = bench::random_grouping(rng);
  const plain::ReducedFasta expected = plain::reduce_fasta(text, row);
  ASSERT_EQ(expected.error_line, 0U);
  const auto path = std::filesystem::temp_directory_path() /
                    ("raa-lanes-" + std::to_string(std::random_device{}()));
  std::ofstream(path, std::ios::binary) << text;
  for (const unsigned lanes : {0U, 1U, 2U, 4U, 64U}) {
    InputFile input(path.string());
    std::ostringstream out;
    const bool inside_line =
        reduce_fasta(input, byte_map(letter_map(row)), out, {.lanes = lanes});
    EXPECT_EQ(out.str(), expected.text) << lanes << " lanes";
    EXPECT_EQ(inside_line, text.back() != '\n') << lanes << " lanes";
  }
  std::filesystem::remove(path);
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
