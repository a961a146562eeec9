/*
 * Checks the two basic operations on a partition row, which holds one subset label for each of the
 * twenty amino-acid letters. normalize rewrites the labels in place, and display_partition prints
 * the letters grouped by label. Both are driven by tables of rows built with row_of, whose second
 * argument is the label of the letters not listed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <raa/partitions/partition.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

using test::row_of;
using test::singletons;

struct NormalizeCase {
  std::string name;
  friend void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
  }
  PartitionRow row;
  PartitionRow normalized;
};

class Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, RelabelsByFirstAppearanceAndIsIdempotent) {
  PartitionRow row = GetParam().row;
  normalize(row);
  EXPECT_EQ(row, GetParam().normalized);
  // The second call works on a row that is already normalized and must leave it as it is.
  normalize(row);
  EXPECT_EQ(row, GetParam().normalized);
}

// The first letter in alphabet order gets 0 and each new label the next number: with the rest at
// 4, C at 9 and FWY at 0, A's 4 becomes 0, 9 becomes 1 and 0 becomes 2. Labels may be any 32-bit
// value, down to the smallest, so they cannot serve as array indexes.
INSTANTIATE_TEST_SUITE_P(
    Rows, Normalize,
    ::testing::ValuesIn(std::vector<NormalizeCase>{
        {"all_zeros", row_of({}), row_of({})},
        {"two_labels", row_of({{"AR", 5}}, 3), row_of({{"AR", 0}}, 1)},
        {"singletons", singletons(), singletons()},
        {"reversed_singletons",
         [] {
           // Turns 0 to 19 into 19 to 0, so A starts with the highest label and must still end
           // with 0.
           PartitionRow row = singletons();
           for (auto& label : row) label = 19 - label;
           return row;
         }(),
         singletons()},
        {"ilmv_fwy", row_of({{"FWY", 1}}), row_of({{"FWY", 1}})},
        // Subset of A first, then that of R, whatever the input labels are.
        {"first_appearance", row_of({{"FWY", 0}, {"C", 9}}, 4),
         row_of({{"FWY", 2}, {"C", 1}})},
        {"huge_and_negative_labels",
         row_of({{"A", 2000000000}, {"RN", -7}, {"V", -2147483647 - 1}}, 0),
         row_of({{"A", 0}, {"RN", 1}, {"V", 3}}, 2)},
    }),
    [](const auto& test_case) { return test_case.param.name; });

struct DisplayCase {
  std::string name;
  friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
  PartitionRow row;
  std::string printed;
};

class DisplayPartition : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayPartition, PrintsSubsetsInLabelOrder) {
  std::ostringstream out;
  display_partition(GetParam().row, out);
  EXPECT_EQ(out.str(), GetParam().printed);
}

// Each subset is followed by a tab, the last one too, and the letters inside it keep alphabet
// order. Subsets go by label and not by first letter: in the last case N comes before D in the
// alphabet, but its label 7 is printed after label 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayPartition,
    ::testing::ValuesIn(std::vector<DisplayCase>{
        {"all_zeros", row_of({}), "ARNDCQEGHILKMFPSTWYV\t\n"},
        {"singletons", singletons(),
         "A\tR\tN\tD\tC\tQ\tE\tG\tH\tI\tL\tK\tM\tF\tP\tS\tT\tW\tY\tV\t\n"},
        // The normalized row of AGST C DENQ HKR ILMV FWY P.
        {"dayhoff",
         row_of({{"AGST", 0},
                 {"RHK", 1},
                 {"NDQE", 2},
                 {"C", 3},
                 {"ILMV", 4},
                 {"FWY", 5},
                 {"P", 6}}),
         "AGST\tRHK\tNDQE\tC\tILMV\tFWY\tP\t\n"},
        // Labels outside 0 to 19 are not printed, and gaps print nothing.
        {"out_of_range_labels", row_of({{"A", 20}, {"R", -1}, {"N", 7}}, 3),
         "DCQEGHILKMFPSTWYV\tN\t\n"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace raa
