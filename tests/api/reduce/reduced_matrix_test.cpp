#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/reduced_matrix.hpp>
#include <raa/tables/tables_input.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

constexpr const char* NCBI_BLOSUM62 = "/usr/share/ncbi/data/BLOSUM62";

std::size_t at(char letter) {
  return static_cast<std::size_t>(letter_index(letter));
}

std::size_t column(char letter) { return MATRIX_LETTERS.find(letter); }

// Tables with the given f of a few pairs (both orders) and the b of the
// given letter frequencies p, all other entries 0.
PairTables tables_of(std::vector<std::tuple<char, char, double>> f_pairs,
                     std::vector<std::pair<char, double>> p) {
  PairTables tables{};
  for (const auto& [x, y, f] : f_pairs) {
    tables.f[pair_index(at(x), at(y))] = f;
    tables.f[pair_index(at(y), at(x))] = f;
  }
  for (const auto& [x, px] : p) {
    for (const auto& [y, py] : p) tables.b[pair_index(at(x), at(y))] = px * py;
  }
  return tables;
}

// The two-group case worked by hand. Groups g = ADS and h = the other 17
// letters; f is A-A 0.10, S-S 0.04, A-S 0.03, A-R 0.05, R-R 0.40, N-N 0.20,
// R-N 0.05 (each pair of two letters in both orders), so the letter
// frequencies are A 0.18, S 0.07, R 0.50, N 0.25 and
//   F_gg = 0.10 + 0.04 + 2 x 0.03 = 0.2,  B_gg = 0.25^2 = 0.0625,
//   F_gh = 0.05,                          B_gh = 0.25 x 0.75 = 0.1875,
//   F_hh = 0.40 + 0.20 + 2 x 0.05 = 0.7,  B_hh = 0.75^2 = 0.5625.
// At S = 2: 2 log2(3.2) = 3.356 -> 3, 2 log2(0.2667) = -3.814 -> -4,
// 2 log2(1.2444) = 0.631 -> 1. B spans both groups (D in g, N in h), so its
// F and B are the marginals of the other side: log2(1) = 0. The smallest
// score is -4, for *. Entropy = 0.2 log2 3.2 + 2 x 0.05 log2 0.2667 + 0.7
// log2 1.2444 = 0.3356 - 0.1907 + 0.2209 = 0.3658 bits; Expected = 0.0625
// log2 3.2 + 2 x 0.1875 log2 0.2667 + 0.5625 log2 1.2444 = 0.1049 - 0.7151 +
// 0.1775 = -0.4327 bits; the expected score of the integers is 0.0625 x 3 -
// 2 x 0.1875 x 4 + 0.5625 x 1 = -0.75.
constexpr const char* TWO_GROUPS = "ASD RNCQEGHILKMFPTWYV";
PairTables two_group_tables() {
  return tables_of({{'A', 'A', 0.10},
                    {'S', 'S', 0.04},
                    {'A', 'S', 0.03},
                    {'A', 'R', 0.05},
                    {'R', 'R', 0.40},
                    {'N', 'N', 0.20},
                    {'R', 'N', 0.05}},
                   {{'A', 0.18}, {'S', 0.07}, {'R', 0.50}, {'N', 0.25}});
}

TEST(ReducedMatrix, TwoGroupsByHand) {
  const ReducedMatrix matrix =
      reduced_matrix(parse_partition(TWO_GROUPS), two_group_tables());
  std::ostringstream out;
  print_reduced_matrix(matrix, {"ADS RNCQEGHILKMFPTWYV", "two groups"}, out);
  EXPECT_EQ(
      out.str(),
      "# Reduced score matrix of the alphabet ADS RNCQEGHILKMFPTWYV\n"
      "# Tables: two groups\n"
      "# Scale S = 2: scores in 1/2 bit units, lambda = ln(2)/S = 0.346574 "
      "nats per unit\n"
      "# Entropy = 0.3658 bits, Expected = -0.4327 bits, of the groups' "
      "frequencies before rounding\n"
      "# Expected score = -0.7500 units, of the scores below on the "
      "background\n"
      "   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V  B  J  Z  "
      "X  *\n"
      "A  3 -4 -4  3 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4  3 -4 -4 -4 -4  0 -4 -4 "
      "-1 -4\n"
      "R -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "N -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "D  3 -4 -4  3 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4  3 -4 -4 -4 -4  0 -4 -4 "
      "-1 -4\n"
      "C -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "Q -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "E -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "G -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "H -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "I -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "L -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "K -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "M -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "F -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "P -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "S  3 -4 -4  3 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4  3 -4 -4 -4 -4  0 -4 -4 "
      "-1 -4\n"
      "T -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "W -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "Y -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "V -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "B  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0 "
      "-1 -4\n"
      "J -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "Z -4  1  1 -4  1  1  1  1  1  1  1  1  1  1  1 -4  1  1  1  1  0  1  1 "
      "-1 -4\n"
      "X -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 "
      "-1 -4\n"
      "* -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 "
      "-4  1\n");
}

// The same case at other scales: S log2 of 3.2, 0.2667 and 1.2444.
TEST(ReducedMatrix, ScoresScaleWithS) {
  const PartitionRow row = parse_partition(TWO_GROUPS);
  struct Case {
    double scale;
    std::int32_t gg, gh, hh, half;
  };
  // S = 1: 1.678, -1.907, 0.316; S = 4: 6.712, -7.628, 1.262; S = 100:
  // 167.8, -190.7, 31.6. X scores -max(1, floor(S / 2)) and * with itself
  // max(1, floor(S / 2)): 1, 2 and 50; S = 3 gives 1, as ncbi-data's
  // BLOSUM45 has it.
  for (const Case c : {Case{1, 2, -2, 0, 1}, Case{3, 5, -6, 1, 1},
                       Case{4, 7, -8, 1, 2}, Case{100, 168, -191, 32, 50}}) {
    const ReducedMatrix m = reduced_matrix(row, two_group_tables(), c.scale);
    EXPECT_EQ(m.scores[column('A')][column('S')], c.gg) << c.scale;
    EXPECT_EQ(m.scores[column('A')][column('R')], c.gh) << c.scale;
    EXPECT_EQ(m.scores[column('V')][column('W')], c.hh) << c.scale;
    EXPECT_EQ(m.scores[column('*')][column('A')], c.gh) << c.scale;
    EXPECT_EQ(m.scores[column('X')][column('A')], -c.half) << c.scale;
    EXPECT_EQ(m.scores[column('X')][column('X')], -c.half) << c.scale;
    EXPECT_EQ(m.scores[column('*')][column('*')], c.half) << c.scale;
    EXPECT_DOUBLE_EQ(m.lambda, std::log(2.0) / c.scale);
  }
}

TEST(ReducedMatrix, WidensItsColumnsForLongScores) {
  std::ostringstream out;
  print_reduced_matrix(
      reduced_matrix(parse_partition(TWO_GROUPS), two_group_tables(), 100),
      {"x", "y"}, out);
  std::string line;
  std::istringstream lines(out.str());
  for (int n = 0; n < 7; ++n) std::getline(lines, line);
  // The first row, A: A R N D, each in five columns (-191 and a space).
  EXPECT_EQ(line.substr(0, 21), "A  168 -191 -191  168");
}

// Halves go away from zero. {A} against the other letters, with f and b
// chosen so that F / B is exactly 2 or 1/2 (every number is a power of two
// or three eighths): S log2(F / B) is then exactly +-S.
struct Tie {
  std::string name;
  friend void PrintTo(const Tie& c, std::ostream* os) { *os << c.name; }
  double scale;
  double f_aa, f_ar, f_rr, p_a;
  std::int32_t aa, ar;
};

class Rounding : public ::testing::TestWithParam<Tie> {};

TEST_P(Rounding, GoesAwayFromZero) {
  const Tie& c = GetParam();
  const PairTables tables =
      tables_of({{'A', 'A', c.f_aa}, {'A', 'R', c.f_ar}, {'R', 'R', c.f_rr}},
                {{'A', c.p_a}, {'R', 1 - c.p_a}});
  const ReducedMatrix m =
      reduced_matrix(parse_partition("A RNDCQEGHILKMFPSTWYV"), tables, c.scale);
  EXPECT_EQ(m.scores[column('A')][column('A')], c.aa);
  EXPECT_EQ(m.scores[column('A')][column('R')], c.ar);
}

// p_A = 1/4: F_AA / B_AA = (1/8) / (1/16) = 2, and A against the rest
// (1/8) / (3/16) = 2/3, log2 -0.585. p_A = 1/2: F_AA / B_AA = (3/8) / (1/4)
// = 3/2, log2 0.585, and A against the rest (1/8) / (1/4) = 1/2.
INSTANTIATE_TEST_SUITE_P(
    Ties, Rounding,
    ::testing::ValuesIn(std::vector<Tie>{
        {"plus_half", 0.5, 0.125, 0.125, 0.625, 0.25, 1, 0},
        {"plus_one_and_a_half", 1.5, 0.125, 0.125, 0.625, 0.25, 2, -1},
        {"plus_two_and_a_half", 2.5, 0.125, 0.125, 0.625, 0.25, 3, -1},
        {"minus_half", 0.5, 0.375, 0.125, 0.375, 0.5, 0, -1},
        {"minus_two_and_a_half", 2.5, 0.375, 0.125, 0.375, 0.5, 1, -3},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// Where F is 0 the score is the smallest of the matrix, which counts X's
// -1: here every other score is 2 (F = 0.5, B = 0.25 on both diagonals),
// so A against the rest, and *, score -1. The expected score in bits takes
// B log2 0 for that pair: -inf, which the header does not print.
TEST(ReducedMatrix, PairsNeverSeenScoreTheSmallest) {
  const PairTables tables =
      tables_of({{'A', 'A', 0.5}, {'R', 'R', 0.5}}, {{'A', 0.5}, {'R', 0.5}});
  const ReducedMatrix m =
      reduced_matrix(parse_partition("A RNDCQEGHILKMFPSTWYV"), tables);
  EXPECT_EQ(m.scores[column('A')][column('A')], 2);
  EXPECT_EQ(m.scores[column('R')][column('V')], 2);
  EXPECT_EQ(m.scores[column('A')][column('R')], -1);
  EXPECT_EQ(m.scores[column('*')][column('A')], -1);
  EXPECT_EQ(m.scores[column('*')][column('*')], 1);
  EXPECT_EQ(m.expected_bits, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(m.unpaired, "A, RNDCQEGHILKMFPSTWYV");
  // The entropy: 2 x 0.5 log2 2 = 1 bit.
  EXPECT_DOUBLE_EQ(m.entropy_bits, 1.0);
  std::ostringstream out;
  print_reduced_matrix(m, {"A RNDCQEGHILKMFPSTWYV", "hand"}, out);
  EXPECT_NE(out.str().find("\n# Entropy = 1.0000 bits, Expected: none, as "
                           "groups A, RNDCQEGHILKMFPSTWYV are never paired, "
                           "of the groups' frequencies before rounding\n"),
            std::string::npos)
      << out.str();
}

struct Refused {
  std::string name;
  friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
  std::string alphabet;
  PairTables tables;
  double scale;
  MatrixError::Cause cause;
  std::string message;
};

class RefusedMatrix : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedMatrix, NamesItsCause) {
  const Refused& c = GetParam();
  try {
    reduced_matrix(parse_partition(c.alphabet), c.tables, c.scale);
    ADD_FAILURE() << "no MatrixError";
  } catch (const MatrixError& error) {
    EXPECT_EQ(error.cause(), c.cause);
    EXPECT_EQ(std::string(error.what()), c.message);
    EXPECT_EQ(error.of_scale(),
              c.cause == MatrixError::Cause::scale ||
                  c.cause == MatrixError::Cause::out_of_range ||
                  c.cause == MatrixError::Cause::all_zero);
  }
}

PairTables without_background() {
  PairTables tables = two_group_tables();
  tables.b.fill(0);
  return tables;
}

// At S = 0.25 the scores of TWO_GROUPS are 0.42, -0.48 and 0.08, all 0 once
// rounded; at 0.27 -0.515 rounds to -1 (the matrix below is not refused).
// W has no weight in two_group_tables: a group of it alone is refused.
INSTANTIATE_TEST_SUITE_P(
    Causes, RefusedMatrix,
    ::testing::ValuesIn(std::vector<Refused>{
        {"zero_scale", TWO_GROUPS, two_group_tables(), 0,
         MatrixError::Cause::scale, "the scale is a positive number, not 0"},
        {"negative_scale", TWO_GROUPS, two_group_tables(), -1,
         MatrixError::Cause::scale, "the scale is a positive number, not -1"},
        {"infinite_scale", TWO_GROUPS, two_group_tables(),
         std::numeric_limits<double>::infinity(), MatrixError::Cause::scale,
         "the scale is a positive number, not inf"},
        {"nan_scale", TWO_GROUPS, two_group_tables(),
         std::numeric_limits<double>::quiet_NaN(), MatrixError::Cause::scale,
         "the scale is a positive number, not nan"},
        // Positive, but ln(2) / 5e-324 is beyond a double.
        {"lambda_infinite", TWO_GROUPS, two_group_tables(),
         std::numeric_limits<double>::denorm_min(), MatrixError::Cause::scale,
         "at scale 5e-324 lambda, ln(2) / scale, is beyond the range of a "
         "double"},
        {"scores_beyond_int32", TWO_GROUPS, two_group_tables(), 1.5e9,
         MatrixError::Cause::out_of_range,
         "at scale 1.5e+09 a score is beyond the range of a 32-bit integer"},
        {"x_beyond_int32", TWO_GROUPS, two_group_tables(), 1e12,
         MatrixError::Cause::out_of_range,
         "at scale 1e+12 X's score is beyond the range of a 32-bit integer"},
        {"all_zero", TWO_GROUPS, two_group_tables(), 0.25,
         MatrixError::Cause::all_zero,
         "at scale 0.25 every score of the 20 letters rounds to 0"},
        {"one_group", "ARNDCQEGHILKMFPSTWYV", blosum62_tables(), 2,
         MatrixError::Cause::one_group,
         "the alphabet has one group, so every score would be 0"},
        {"group_without_frequency", "AS W RNDCQEGHILKMFPTYV",
         two_group_tables(), 2, MatrixError::Cause::no_frequency,
         "the tables give the group W no frequency, so its scores would "
         "mean nothing; count more alignments, or add a pseudocount"},
        {"infinite_score", TWO_GROUPS, without_background(), 2,
         MatrixError::Cause::infinite,
         "the tables give a pair of groups a joint frequency but no "
         "background frequency, so its score would be infinite"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(ReducedMatrix, JustAboveTheScaleThatRoundsAllToZero) {
  const ReducedMatrix m =
      reduced_matrix(parse_partition(TWO_GROUPS), two_group_tables(), 0.27);
  EXPECT_EQ(m.scores[column('A')][column('R')], -1);
  EXPECT_EQ(m.scores[column('A')][column('S')], 0);
}

// The X and * rows of ncbi-data's BLOSUM45 and BLOSUM50, whose scale is 3,
// from their own tables (the target frequencies of the matrix read as
// tables): every X score -1, every * score the smallest (-5), 1 with itself.
TEST(ReducedMatrix, XAndStopAtScaleThreeAsNcbisMatrices) {
  for (const std::string name : {"BLOSUM45", "BLOSUM50"}) {
    const std::string path = "/usr/share/ncbi/data/" + name;
    std::ifstream file(path);
    if (!file) GTEST_SKIP() << path << " is missing: install ncbi-data";
    std::string line, x_row, stop_row;
    while (std::getline(file, line)) {
      if (line.starts_with("X ")) x_row = line;
      if (line.starts_with("* ")) stop_row = line;
    }
    const ReducedMatrix m = reduced_matrix(
        parse_partition("A R N D C Q E G H I L K M F P S T W Y V"),
        read_tables(path, std::nullopt).tables, 3);
    std::ostringstream out;
    print_reduced_matrix(m, {"", ""}, out);
    std::istringstream lines(out.str());
    std::string ours_x, ours_stop;
    while (std::getline(lines, line)) {
      if (line.starts_with("X ")) ours_x = line;
      if (line.starts_with("* ")) ours_stop = line;
    }
    EXPECT_EQ(ours_x, x_row) << name;
    EXPECT_EQ(ours_stop, stop_row) << name;
  }
}

// Twenty one-letter groups on the built-in tables at S = 2 give ncbi-data's
// BLOSUM62, compared with the file itself, every row and column: the 20
// letters, B, J, Z, X and *. The header's figures are those of the BLOSUM62
// file of the BLOCKS database: Entropy = 0.6979, Expected = -0.5209 bits.
TEST(ReducedMatrix, OneLetterGroupsGiveBlosum62) {
  const ReducedMatrix m =
      reduced_matrix(parse_partition("A R N D C Q E G H I L K M F P S T W Y V"),
                     blosum62_tables());
  EXPECT_NEAR(m.entropy_bits, 0.6979, 5e-5);
  EXPECT_NEAR(m.expected_bits, -0.5209, 5e-5);
  std::ifstream file(NCBI_BLOSUM62);
  if (!file) {
    GTEST_SKIP() << "ncbi-data is not installed: " << NCBI_BLOSUM62
                 << " is missing";
  }
  std::string ncbi_body, line;
  while (std::getline(file, line)) {
    if (!line.starts_with('#')) ncbi_body += line + '\n';
  }
  std::ostringstream out;
  print_reduced_matrix(m, {"", ""}, out);
  std::string body;
  std::istringstream lines(out.str());
  while (std::getline(lines, line)) {
    if (!line.starts_with('#')) body += line + '\n';
  }
  EXPECT_EQ(body, ncbi_body);
}

}  // namespace
}  // namespace raa
