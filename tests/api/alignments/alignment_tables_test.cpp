// The one entry of counting from files, and --tables' reading of a file that
// may hold alignments or tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <raa/alignments/alignment_tables.hpp>
#include <raa/tables/scaling.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

const std::string CASES =
    std::string(RAA_SOURCE_DIR) + "/tests/cli/raa-tables/";
// The hand alignment of pair_counts_test.cpp, in Stockholm and as gzipped
// FASTA: with its r an insert residue, 26 of weight in all.
const std::string HAND_STO = CASES + "alignment-stockholm/hand.sto";
const std::string HAND_FA_GZ = CASES + "alignment-gzip/hand.fa.gz";
const std::string QIJ = std::string(RAA_EXAMPLES_DIR) + "/blosum62.qij";

TEST(CountAlignmentFiles, CountsEveryFileOnceWithWhatItTold) {
  const AlignmentTables counted =
      count_alignment_files({HAND_STO, HAND_FA_GZ}, {.pseudocount = 0.5});
  ASSERT_EQ(counted.files.size(), 2u);
  EXPECT_EQ(counted.files[0].name, HAND_STO);
  EXPECT_EQ(counted.files[1].name, HAND_FA_GZ);
  EXPECT_EQ(counted.totals.files, 2u);
  EXPECT_EQ(counted.totals.alignments, 2u);
  EXPECT_EQ(counted.totals.insert_residues, 2u);
  EXPECT_EQ(counted.pair_weight, 52);
  EXPECT_EQ(counted.letters_without_weight, "HILMFPSTY");
  // (R, R) 1 in each, (H, H) none: the pseudocount on top; the frequencies
  // over 52 + 400 / 2 = 252.
  const auto at = [](char x, char y) {
    return pair_index(static_cast<std::size_t>(letter_index(x)),
                      static_cast<std::size_t>(letter_index(y)));
  };
  EXPECT_EQ(counted.weights[at('R', 'R')], 2.5);
  EXPECT_EQ(counted.weights[at('H', 'H')], 0.5);
  EXPECT_DOUBLE_EQ(counted.frequencies[at('R', 'R')], 2.5 / 252);
  EXPECT_EQ(counted.tables.f, scaled_tables(counted.frequencies).f);

  const AlignmentTables aligned =
      count_alignment_files({HAND_STO}, {.lowercase = Lowercase::aligned});
  EXPECT_EQ(aligned.pair_weight, 28);
  EXPECT_EQ(aligned.totals.insert_residues, 0u);
}

// Both ends of each range are taken; one step beyond either end, and NaN,
// is CountOptionError naming the option, before any file is opened.
TEST(CountAlignmentFiles, ChecksTheOptionsFirst) {
  struct Case {
    CountOptions options;
    std::string message;  // empty: accepted
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{.clustering = {.identity = 0}}, ""},
      {{.clustering = {.identity = 100}}, ""},
      {{.pseudocount = 0}, ""},
      {{.pseudocount = 1e300}, ""},
      {{.clustering = {.enabled = false, .identity = nan}}, ""},
      {{.clustering = {.identity = -1e-9}},
       "identity is from 0 to 100, not -1e-09"},
      {{.clustering = {.identity = std::nextafter(100.0, 200.0)}},
       "identity is from 0 to 100, not 100.00000000000001"},
      {{.clustering = {.identity = nan}}, "identity is from 0 to 100, not nan"},
      {{.pseudocount = -0.5}, "pseudocount is from 0 to 1e+300, not -0.5"},
      {{.pseudocount = std::nextafter(1e300, 2e300)},
       "pseudocount is from 0 to 1e+300, not 1.0000000000000002e+300"},
      {{.pseudocount = std::numeric_limits<double>::infinity()},
       "pseudocount is from 0 to 1e+300, not inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.message.empty()) {
      EXPECT_NO_THROW(check_count_options(c.options));
    } else {
      EXPECT_ERROR(CountOptionError,
                   count_alignment_files({"no such file"}, c.options),
                   c.message);
      EXPECT_ERROR(CountOptionError,
                   read_input_tables(QIJ, std::nullopt, c.options), c.message);
    }
  }
}

TEST(ReadInputTables, CountsAlignmentsAndReadsTables) {
  const InputTables counted = read_input_tables(HAND_FA_GZ, std::nullopt, {});
  ASSERT_TRUE(counted.counted);
  EXPECT_EQ(counted.counted->pair_weight, 26);
  EXPECT_EQ(counted.loaded.tables.f, counted.counted->tables.f);
  EXPECT_EQ(counted.loaded.tables.b, counted.counted->tables.b);
  EXPECT_EQ(counted.loaded.kind, TableKind::pair_table);

  // Alignments are counted with their own letter frequencies: a background
  // is refused before the count, which would find no pair here.
  EXPECT_ERROR(BackgroundForAlignmentsError,
               read_input_tables(HAND_STO, Background::named("robinson"), {}),
               HAND_STO +
                   " holds alignments; --background is for tables and score "
                   "matrices");

  const InputTables table = read_input_tables(QIJ, std::nullopt, {});
  EXPECT_FALSE(table.counted);
  EXPECT_EQ(table.loaded.tables.f, read_tables(QIJ, std::nullopt).tables.f);
}

}  // namespace
}  // namespace raa
