#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include <raa/condense/condense.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/partitions/reader.hpp>

namespace raa {
namespace {

struct CondenseCase {
  std::string name;
  friend void PrintTo(const CondenseCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::string alphabet;
  std::string line;
};

class Condensate : public ::testing::TestWithParam<CondenseCase> {};

TEST_P(Condensate, PrintsTheOptionLine) {
  std::istringstream in(GetParam().alphabet);
  PartitionTable table{};
  const ReadResult read = read_partitions(in, table, nullptr);
  std::ostringstream out;
  condensate(read.count, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
  EXPECT_EQ(out.str(), GetParam().line + "\n");
}

TEST_P(Condensate, NormalizedRowsGiveTheSameLine) {
  std::istringstream in(GetParam().alphabet);
  PartitionTable table{};
  const ReadResult read = read_partitions(in, table, nullptr);
  for (std::size_t p = 0; p < read.count; ++p) normalize(table[p]);
  std::ostringstream out;
  condensate(read.count, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
  EXPECT_EQ(out.str(), GetParam().line + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, Condensate,
    ::testing::ValuesIn(std::vector<CondenseCase>{
        {"no_partition", "", " -A 1 -B 0 -M \\{\\} -f 1.00000 -b 1.00000"},
        {"one_subset", "ARNDCQEGHILKMFPSTWYV\n",
         " -A 1 -B 1 -M \\{\\{1\\}\\} -f 1.00000 -b 1.00000"},
        {"ilmv_fwy", "ILMV FWY\n",
         " -A 2 -B 1 -M \\{\\{0,1\\}\\} -f 0.09157,0.90843 -b 0.16826,0.83174"},
        {"singletons_then_one_subset",
         "A R N D C Q E G H I L K M F P S T W Y V\nARNDCQEGHILKMFPSTWYV\n",
         " -A 2 -B 2 -M \\{\\{0,1\\},\\{1,1\\}\\} -f 0.66831,0.33169"
         " -b 0.94151,0.05849"},
        // Split pairs add up to 0.9999995 - 0.3316855 and 1 - 0.0584890.
        {"twenty_singletons", "A R N D C Q E G H I L K M F P S T W Y V\n",
         " -A 2 -B 1 -M \\{\\{0,1\\}\\} -f 0.66831,0.33169 -b 0.94151,0.05849"},
        {"three_lines",
         "AGST C DENQ HKR ILMV FWY P\nAG,ST;C.DENQ-HKRILMVFWYP\n\n",
         " -A 4 -B 3 -M \\{\\{0,1,0,1\\},\\{0,0,1,1\\},\\{1,1,1,1\\}\\}"
         " -f 0.36545,0.03198,0.10028,0.50229"
         " -b 0.61569,0.03208,0.18435,0.16788"},
        // Classes 2 and 3 tie on their key; the exchange sort leaves 2 first.
        {"unstable_sort", "R A\nA R\n\n",
         " -A 4 -B 3 -M \\{\\{0,0,1,1\\},\\{0,1,0,1\\},\\{1,1,1,1\\}\\}"
         " -f 0.00469,0.10074,0.06302,0.83154"
         " -b 0.00766,0.12975,0.09024,0.77234"},
        // F and Y with the 17 letters outside FWY, never joined: key (0, 0).
        // W-F and W-Y, joined in lines 1 and 2: key (1, 2). W with the 17,
        // joined in line 3 only: key (2, 1), after (1, 2) as the last
        // partition decides before the count.
        {"last_partition_before_count", "ILMV FWY\nILMV FWY\nILMVW FY\n",
         " -A 4 -B 3 -M \\{\\{0,1,0,1\\},\\{0,1,0,1\\},\\{0,0,1,1\\}\\}"
         " -f 0.08192,0.00347,0.00965,0.90496"
         " -b 0.14462,0.00208,0.02364,0.82966"},
        {"two_identical_partitions", "ILMV FWY\nILMV FWY\n",
         " -A 2 -B 2 -M \\{\\{0,1\\},\\{0,1\\}\\} -f 0.09157,0.90843"
         " -b 0.16826,0.83174"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(Condensate, RejectsMorePartitionsThanTheTableHolds) {
  PartitionTable table{};
  std::ostringstream out;
  EXPECT_THROW(
      condensate(MAX_PARTITIONS + 1, table, BLOSUM_FIJ, BLOSUM_BIJ, out),
      Error);
  EXPECT_EQ(out.str(), "");
  EXPECT_THROW(pair_classes(MAX_PARTITIONS + 1, table), Error);
}

std::size_t at(char a, char b) {
  return pair_index(static_cast<std::size_t>(letter_index(a)),
                    static_cast<std::size_t>(letter_index(b)));
}

std::string flags_text(const PairClasses& classes, std::size_t k) {
  std::string text;
  for (std::size_t p = 0; p < classes.partitions; ++p) {
    text += classes.flags[k][p] ? '1' : '0';
  }
  return text;
}

// The three-line file of the option line's worked example: its classes in
// discovery order are (A A) 111, (A R) 001, (A S) 101 and (R I) 011; the
// exchange sort puts them in the order 001, 101, 011, 111.
TEST(PairClasses, AsTheOptionLineListsThem) {
  std::istringstream in(
      "AGST C DENQ HKR ILMV FWY P\nAG,ST;C.DENQ-HKRILMVFWYP\n\n");
  PartitionTable table{};
  const ReadResult read = read_partitions(in, table, nullptr);
  const PairClasses classes = pair_classes(read.count, table);
  EXPECT_EQ(classes.partitions, 3u);
  ASSERT_EQ(classes.count, 4u);
  EXPECT_EQ(flags_text(classes, 0), "001");
  EXPECT_EQ(flags_text(classes, 1), "101");
  EXPECT_EQ(flags_text(classes, 2), "011");
  EXPECT_EQ(flags_text(classes, 3), "111");
  EXPECT_EQ(classes.of_pair[at('A', 'R')], 0);
  EXPECT_EQ(classes.of_pair[at('S', 'A')], 1);
  EXPECT_EQ(classes.of_pair[at('R', 'I')], 2);
  EXPECT_EQ(classes.of_pair[at('I', 'R')], 2);
  EXPECT_EQ(classes.of_pair[at('V', 'V')], 3);
  // The -f values of the example, 0.36545, 0.03198, 0.10028 and 0.50229.
  const auto sums = class_sums(classes, BLOSUM_FIJ);
  const std::array<double, 4> f = {0.36545, 0.03198, 0.10028, 0.50229};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(sums[k], f[k], 5e-6) << k;
  EXPECT_EQ(sums[4], 0.0);
  // Both lines join AG, ST, C, DENQ, HKR, ILMV, FWY and P: 60 ordered
  // pairs. The first alone joins AG with ST (8); the second alone joins
  // HKRILMVFWYP beyond those blocks (121 - 35 = 86); the rest are split by
  // both (246).
  const auto sizes = class_sizes(classes);
  EXPECT_EQ(sizes[0], 246u);
  EXPECT_EQ(sizes[1], 8u);
  EXPECT_EQ(sizes[2], 86u);
  EXPECT_EQ(sizes[3], 60u);
  EXPECT_EQ(sizes[4], 0u);
}

}  // namespace
}  // namespace raa
