#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>

#include "partitions/evaluation_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::row_of;
using test::singletons;

struct EqualsCase {
  std::string name;
  friend void PrintTo(const EqualsCase& c, std::ostream* os) { *os << c.name; }
  PartitionRow p;
  PartitionRow q;
  bool equal;
};

class Equals : public ::testing::TestWithParam<EqualsCase> {};

// equals takes byte lanes where the CPU has AVX2 and the labels fit a byte,
// so the portable path runs too, to pin both on every machine.
TEST_P(Equals, ComparesGroupingsNotLabels) {
  const EqualsCase& c = GetParam();
  using Compare = bool (*)(const PartitionRow&, const PartitionRow&);
  for (const auto& [path, compare] :
       {std::pair<const char*, Compare>{"equals", &equals},
        std::pair<const char*, Compare>{"portable",
                                        &detail::equals_portable}}) {
    EXPECT_EQ(compare(c.p, c.q), c.equal) << path;
    EXPECT_EQ(compare(c.q, c.p), c.equal) << path << ", rows swapped";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Equals,
    ::testing::ValuesIn(std::vector<EqualsCase>{
        {"same_row", row_of({{"FWY", 1}}), row_of({{"FWY", 1}}), true},
        {"relabeled", row_of({{"FWY", 1}}), row_of({{"FWY", 3}}, 7), true},
        {"normalized_form", row_of({{"AR", 5}, {"C", 9}}, 3),
         row_of({{"AR", 0}, {"C", 2}}, 1), true},
        {"huge_labels", row_of({{"KR", 2000000000}}), row_of({{"KR", 1}}),
         true},
        {"only_y_and_v_differ", row_of({{"YV", 1}}), row_of({{"Y", 1}}), false},
        {"singletons_and_one_subset", singletons(), row_of({}), false},
        {"merged_subsets", row_of({{"FWY", 1}, {"C", 2}}),
         row_of({{"FWY", 1}, {"C", 1}}), false},
        // A's subset alike, and every label of p meets one label of q: only
        // the count of subsets tells them apart.
        {"two_subsets_merged_in_one_row", row_of({{"R", 1}, {"N", 2}}),
         row_of({{"RN", 1}}), false},
        {"split_at_the_last_letter", row_of({{"YV", 1}}),
         row_of({{"Y", 1}, {"V", 2}}), false},
        // Labels above 63 and up to 255 still fit the byte lanes.
        {"labels_up_to_255", row_of({{"FWY", 255}, {"C", 64}}, 200),
         row_of({{"FWY", 1}, {"C", 2}}), true},
        {"labels_up_to_255_differ", row_of({{"FWY", 255}, {"C", 64}}, 200),
         row_of({{"FWY", 1}, {"C", 1}}), false},
        {"negative_labels", row_of({{"C", -1}, {"KR", -300}}),
         row_of({{"C", 5}, {"KR", 6}}), true},
        {"negative_labels_differ", row_of({{"C", -1}, {"KR", -1}}),
         row_of({{"C", 5}, {"KR", 6}}), false},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(MaxPartition, LargestLabelOrZero) {
  EXPECT_EQ(max_partition(row_of({})), 0);
  EXPECT_EQ(max_partition(singletons()), 19);
  EXPECT_EQ(max_partition(row_of({{"C", -4}, {"W", 6}}, 2)), 6);
  EXPECT_EQ(max_partition(row_of({{"C", -4}}, -1)), 0);
}

TEST(DisplaySubsetMatchingMatrix, OneSubsetIsAllOnes) {
  std::ostringstream out;
  display_subset_matching_matrix(row_of({}), out);
  std::string expected = "{";
  for (int i = 0; i < 19; ++i) {
    expected += "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,\n";
  }
  expected += "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n}";
  EXPECT_EQ(out.str(), expected);
}

TEST(DisplaySubsetMatchingMatrix, SingletonsHaveOnesOnTheDiagonal) {
  std::ostringstream out;
  display_subset_matching_matrix(singletons(), out);
  EXPECT_EQ(out.str(),
            "{1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,\n"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\n}");
}

TEST(SubsetMatchingMatrix, TrueForLettersOfOneSubset) {
  // ILMV FWY, labelled 4 and 1: the 13 letters not named join I, L, M and V,
  // so 17 x 17 + 3 x 3 = 298 entries are true.
  const SubsetMatrix matrix = subset_matching_matrix(row_of({{"FWY", 1}}, 4));
  const auto at = [&](char a, char b) {
    return matrix[static_cast<std::size_t>(letter_index(a))]
                 [static_cast<std::size_t>(letter_index(b))];
  };
  std::size_t count = 0;
  for (const auto& line : matrix) {
    count +=
        static_cast<std::size_t>(std::count(line.begin(), line.end(), true));
  }
  EXPECT_EQ(count, 298u);
  EXPECT_TRUE(at('A', 'V'));
  EXPECT_TRUE(at('F', 'Y'));
  EXPECT_TRUE(at('W', 'W'));
  EXPECT_FALSE(at('A', 'W'));
  EXPECT_FALSE(at('W', 'A'));
}

double eval(const PartitionRow& row) {
  return eval_partition(row, BLOSUM_FIJ, BLOSUM_BIJ);
}

TEST(EvalPartition, OneSubset) {
  // 0.9999995 ln(0.9999995 / 1.0000000) = -4.9999988e-7
  EXPECT_NEAR(eval(row_of({})), -4.9999988e-7, 1e-13);
}

TEST(EvalPartition, TwentySingletons) {
  // The diagonal terms f ln(f / b) add up to 0.6106757.
  EXPECT_NEAR(eval(singletons()), 0.6106757, 1e-7);
}

TEST(EvalPartition, PublishedAlphabets) {
  // hp2, AGTSNQDEHRKP CMFILVWY, from the tables:
  //   AGTSNQDEHRKP  f = 0.5089920  b = 0.3817358  f ln(f/b) = 0.1464388
  //   CMFILVWY      f = 0.2732959  b = 0.1460402  f ln(f/b) = 0.1712672
  //                                                      sum = 0.3177060
  EXPECT_NEAR(eval(row_of({{"CMFILVWY", 1}})), 0.3177060, 1e-7);
  // dayhoff6, AGPST C DENQ FWY HKR ILMV:
  //   AGPST  f = 0.1695596  b = 0.0870379  f ln(f/b) = 0.1130727
  //   C      f = 0.0119314  b = 0.0006095  f ln(f/b) = 0.0354874
  //   DENQ   f = 0.0940036  b = 0.0349102  f ln(f/b) = 0.0931156
  //   FWY    f = 0.0469453  b = 0.0085988  f ln(f/b) = 0.0796831
  //   HKR    f = 0.0604752  b = 0.0184915  f ln(f/b) = 0.0716584
  //   ILMV   f = 0.1644298  b = 0.0700847  f ln(f/b) = 0.1402223
  //                                                sum = 0.5332396
  EXPECT_NEAR(
      eval(
          row_of({{"C", 1}, {"DENQ", 2}, {"FWY", 3}, {"HKR", 4}, {"ILMV", 5}})),
      0.5332396, 1e-7);
}

TEST(EvalPartition, LabelSizeDoesNotMatter) {
  const PartitionRow small = row_of({{"KR", 1}});
  const PartitionRow huge = row_of({{"KR", 2000000000}});
  EXPECT_EQ(eval(huge), eval(small));
}

// Random rows with labels in 0..spread, from a fixed seed.
std::vector<PartitionRow> random_rows(int spread) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> label(0, spread);
  std::vector<PartitionRow> rows(500);
  for (auto& row : rows) {
    for (auto& entry : row) entry = label(random);
  }
  return rows;
}

TEST(PartitionProperties, RowEqualsItsNormalizedForm) {
  for (int spread : {1, 4, 19, 1000}) {
    for (const PartitionRow& row : random_rows(spread)) {
      PartitionRow normalized = row;
      normalize(normalized);
      ASSERT_TRUE(equals(row, normalized));
      ASSERT_TRUE(equals(normalized, row));
    }
  }
}

TEST(PartitionProperties, ScoreKeepsUnderOrderPreservingRenaming) {
  for (int spread : {1, 4, 19}) {
    for (const PartitionRow& row : random_rows(spread)) {
      PartitionRow renamed = row;
      for (auto& entry : renamed) entry = entry * 97000 + 13;
      ASSERT_TRUE(equals(row, renamed));
      ASSERT_EQ(eval(renamed), eval(row));
    }
  }
}

double info(const PartitionRow& row) {
  return information(row, BLOSUM_FIJ, BLOSUM_BIJ);
}

TEST(Information, OneSubsetAndSingletons) {
  // One subset is one cell, the one subset of the score.
  EXPECT_EQ(info(row_of({})), eval(row_of({})));
  // Twenty singletons: the relative entropy of BLOSUM62, 0.6979 bits as
  // published, 0.4837568 nats.
  EXPECT_NEAR(info(singletons()), 0.6979 * std::log(2.0), 5e-5);
  EXPECT_NEAR(info(singletons()), 0.4837568, 1e-7);
}

TEST(Information, Hp2ByHand) {
  // hp2, AGTSNQDEHRKP CMFILVWY: the two inner cells as in the score, and
  // the two cells across, f = 0.1088558 and b = 0.2361120 each, adding
  // 0.1088558 ln(0.1088558 / 0.2361120) = -0.0842851 each:
  //   0.1464388 + 0.1712672 - 2 x 0.0842851 = 0.1491358.
  const PartitionRow hp2 = row_of({{"CMFILVWY", 1}});
  EXPECT_NEAR(info(hp2), 0.1491358, 1e-7);
  EXPECT_EQ(info(hp2), information(hp2, blosum62_tables()));
}

// The value depends on the cells alone: any renaming of the labels, order
// kept or not, gives the same bits, and so does moving letters of no weight;
// a letter with a label below 0 is in no subset.
TEST(Information, SameBitsForTheSameCells) {
  std::mt19937 random(20260105);
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  std::uniform_real_distribution<double> draw(0.0, 0.01);
  // H, K and W weigh nothing.
  const auto weighs = [](std::size_t i) {
    return AA[i] != 'H' && AA[i] != 'K' && AA[i] != 'W';
  };
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      if (weighs(i) && weighs(j)) {
        f[pair_index(i, j)] = draw(random);
        b[pair_index(i, j)] = draw(random);
      }
    }
  }
  std::uniform_int_distribution<std::int32_t> label(0, 5);
  for (int trial = 0; trial < 200; ++trial) {
    PartitionRow row;
    for (auto& entry : row) entry = label(random);
    const double value = information(row, f, b);
    PartitionRow renamed = row;
    for (auto& entry : renamed) entry = (5 - entry) * 1000 + 7;
    ASSERT_EQ(information(renamed, f, b), value);
    PartitionRow moved = row;
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      if (!weighs(i)) moved[i] = label(random);
    }
    ASSERT_EQ(information(moved, f, b), value);
  }
  // Without the letters of label -1, as if their rows were 0.
  PartitionRow row = row_of({{"ILMV", 1}, {"FWY", 2}});
  row[static_cast<std::size_t>(letter_index('C'))] = -1;
  std::array<double, PAIR_COUNT> f_without = f;
  std::array<double, PAIR_COUNT> b_without = b;
  const auto c = static_cast<std::size_t>(letter_index('C'));
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    f_without[pair_index(c, j)] = f_without[pair_index(j, c)] = 0;
    b_without[pair_index(c, j)] = b_without[pair_index(j, c)] = 0;
  }
  row[c] = 0;
  const double without = information(row, f_without, b_without);
  row[c] = -1;
  EXPECT_EQ(information(row, f, b), without);
}

}  // namespace
}  // namespace raa
