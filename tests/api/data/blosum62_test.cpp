/*
 * Checks the built-in joint and background tables as data, through their sums, their diagonals and
 * a sample of entries, and checks the mapping from letters to positions that indexes them. Sums
 * are compared after rounding, as text with five decimals or as whole units of the seventh
 * decimal, because adding 400 doubles leaves a rounding error. Single entries are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>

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

// Turns a value into a whole number of 1e-7 units, the precision of the entries, so that totals
// can be compared as integers: 0.9999995 becomes 9999995.
long long in_seventh_decimals(double value) {
  return std::llround(value * 1e7);
}

TEST(Blosum62, BothTablesAddUpToOne) {
  EXPECT_EQ(fixed5(sum_of(BLOSUM_FIJ)), "1.00000");
  EXPECT_EQ(fixed5(sum_of(BLOSUM_BIJ)), "1.00000");
  // The joint table falls short of one by five units of the seventh decimal, which the
  // five-decimal text above rounds away.
  EXPECT_EQ(in_seventh_decimals(sum_of(BLOSUM_FIJ)), 9999995);
  EXPECT_EQ(in_seventh_decimals(sum_of(BLOSUM_BIJ)), 10000000);
}

TEST(Blosum62, DiagonalOfJointFrequencies) {
  EXPECT_EQ(in_seventh_decimals(diagonal_of(BLOSUM_FIJ)), 3316855);
}

// The background table holds products of single-letter frequencies, so its
// diagonal is their squares: the published background frequencies of
// BLOSUM62, to three decimals, pin each letter to its place in the order.
TEST(Blosum62, DiagonalOfBackgroundIsSquaredLetterFrequencies) {
  const std::vector<std::pair<char, double>> published = {
      {'A', 0.074}, {'R', 0.052}, {'N', 0.045}, {'D', 0.054}, {'C', 0.025},
      {'Q', 0.034}, {'E', 0.054}, {'G', 0.074}, {'H', 0.026}, {'I', 0.068},
      {'L', 0.099}, {'K', 0.058}, {'M', 0.025}, {'F', 0.047}, {'P', 0.039},
      {'S', 0.057}, {'T', 0.051}, {'W', 0.013}, {'Y', 0.032}, {'V', 0.073}};
  for (const auto& [letter, frequency] : published) {
    const auto k = static_cast<std::size_t>(letter_index(letter));
    // Half a unit of the third decimal is allowed, as the expected values are rounded there. For
    // A, the square root of 0.0055080 is about 0.0742, against 0.074.
    EXPECT_NEAR(std::sqrt(BLOSUM_BIJ[pair_index(k, k)]), frequency, 0.0005)
        << letter;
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
  const auto i = static_cast<std::size_t>(letter_index(e.row));
  const auto j = static_cast<std::size_t>(letter_index(e.column));
  // Exact equality works because the same decimal always parses to the same double. The cases name
  // pairs in both orders, such as R A and A V, so entries on both sides of the diagonal are read.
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

TEST(AminoAcids, LettersAreTheUpperCaseOnesButBJOUXZ) {
  std::set<int> positions;
  // Runs through all byte values, including those that are negative where char is signed, so a
  // lookup that used the raw char as an index would be caught.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool letter =
        c >= 'A' && c <= 'Z' &&
        std::string_view("BJOUXZ").find(c) == std::string_view::npos;
    const int k = letter_index(c);
    if (letter) {
      // The insertion fails if two letters share a position. With the range check before it and
      // the final count of 20, the letters fill 0 to 19 exactly once.
      EXPECT_TRUE(k >= 0 && k < 20 && positions.insert(k).second) << c;
    } else {
      EXPECT_EQ(k, NOT_A_LETTER) << "byte " << byte;
    }
  }
  EXPECT_EQ(positions.size(), 20u);
}

}  // namespace
}  // namespace raa
