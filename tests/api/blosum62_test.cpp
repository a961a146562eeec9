/*
 * Checks two BLOSUM62 frequency tables, one joint and one background, and the mapping from letters
 * to the indices that address them. Sums pin a table as a whole, while symmetry and single entries
 * looked up by letter show that values sit in the right cells. Apart from the full sums, the
 * tables are read through pair_index, so the results also depend on its layout.
 */
#include "data/blosum62.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace raa {
namespace {

double sum_of(const std::array<double, PAIR_COUNT>& table) {
  double sum = 0.0;
  for (const double f : table) sum += f;
  return sum;
}

double diagonal_of(const std::array<double, PAIR_COUNT>& table) {
  double sum = 0.0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) sum += table[pair_index(i, i)];
  return sum;
}

std::string fixed5(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// Rounding to whole units of 1e-7 removes the binary error left by adding many decimals, so that
// 0.9999995 compares exactly as 9999995.
long long in_seventh_decimals(double value) {
  return std::llround(value * 1e7);
}

TEST(Blosum62, BothTablesAddUpToOne) {
  EXPECT_EQ(fixed5(sum_of(BLOSUM_FIJ)), "1.00000");
  EXPECT_EQ(fixed5(sum_of(BLOSUM_BIJ)), "1.00000");
  // The joint table adds up to five such units less than one, which the five decimals above hide.
  EXPECT_EQ(in_seventh_decimals(sum_of(BLOSUM_FIJ)), 9999995);
  EXPECT_EQ(in_seventh_decimals(sum_of(BLOSUM_BIJ)), 10000000);
}

TEST(Blosum62, DiagonalOfJointFrequencies) {
  EXPECT_EQ(in_seventh_decimals(diagonal_of(BLOSUM_FIJ)), 3316855);
}

TEST(Blosum62, SymmetricInBothTables) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      ASSERT_EQ(BLOSUM_FIJ[pair_index(i, j)], BLOSUM_FIJ[pair_index(j, i)]);
      ASSERT_EQ(BLOSUM_BIJ[pair_index(i, j)], BLOSUM_BIJ[pair_index(j, i)]);
    }
  }
}

struct Entry {
  char row;
  char column;
  double joint;
  double background;
};

class Blosum62Entry : public ::testing::TestWithParam<Entry> {};

TEST_P(Blosum62Entry, MatchesThePublishedDecimal) {
  const Entry& e = GetParam();
  // The result is cast without a check, so an Entry may only hold letters that letter_index knows.
  const auto i = static_cast<std::size_t>(letter_index(e.row));
  const auto j = static_cast<std::size_t>(letter_index(e.column));
  // Exact equality holds because equal decimal literals give equal doubles; a table rescaled at
  // run time could fail here.
  EXPECT_EQ(BLOSUM_FIJ[pair_index(i, j)], e.joint);
  EXPECT_EQ(BLOSUM_BIJ[pair_index(i, j)], e.background);
}

INSTANTIATE_TEST_SUITE_P(
    ByLetterPair, Blosum62Entry,
    ::testing::Values(Entry{'A', 'A', 0.0214976, 0.0055080},
                      Entry{'R', 'A', 0.0023470, 0.0038306},
                      Entry{'A', 'V', 0.0050679, 0.0054118},
                      Entry{'L', 'I', 0.0113825, 0.0067176},
                      Entry{'W', 'W', 0.0064699, 0.0001698},
                      Entry{'Y', 'H', 0.0015214, 0.0008462},
                      Entry{'V', 'V', 0.0196319, 0.0053172},
                      Entry{'C', 'T', 0.0009304, 0.0012564}));

TEST(AminoAcids, LetterIndexFollowsTheOrder) {
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    EXPECT_EQ(letter_index(AA[k]), static_cast<int>(k));
  }
  for (const char c : std::string("BJOUXZarv \n\r\t")) {
    EXPECT_EQ(letter_index(c), NOT_A_LETTER) << c;
  }
  // 0xC1 is 'A' with the high bit set, and negative where char is signed.
  EXPECT_EQ(letter_index('\xc1'), NOT_A_LETTER);
}

}  // namespace
}  // namespace raa
