/*
 * Tests the path from a written table of pair weights to the joint frequencies f and the
 * background b, the products of f's marginals. Most cases start from one small table with exact
 * results: helpers write it in many layouts that must all give the same f and b, or damage one
 * line or entry and expect a message naming the file, line and letters. Further tests compare
 * tables read from text with the built-in BLOSUM62 data. The last group calls scaled_tables
 * directly, to check its refusals, the sign of zeros and very large weights.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/table_reader.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

using test::FailingBuf;
using test::row_of;

// The name "t.qij" only labels the stream; it heads the messages that the bad cases expect.
PairTables read_text(const std::string& text) {
  std::istringstream in(text);
  return read_pair_tables(in, "t.qij");
}

// Maps two letters to their place in the 400-entry row-major tables, so expectations do not depend
// on the order of a file's header.
std::size_t at(char a, char b) {
  return pair_index(static_cast<std::size_t>(letter_index(a)),
                    static_cast<std::size_t>(letter_index(b)));
}

// The weight of the unordered pair of two letters.
using Weight = std::function<std::string(char, char)>;

// A table in the given header order, as a lower triangle or a full square;
// `eol` ends every line.
std::string table_text(std::string_view order, const Weight& weight,
                       bool square, std::string_view eol = "\n") {
  std::string text;
  // A space follows each letter, the last one included, so every generated header also has a
  // trailing blank before `eol`.
  for (const char c : order) {
    text += c;
    text += ' ';
  }
  text += eol;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Row i of a triangle holds i + 1 numbers and ends on the diagonal. The first row therefore
    // has 1 number in a triangle and 20 in a square, which is what tells the two forms apart.
    const std::size_t columns = square ? order.size() : i + 1;
    for (std::size_t j = 0; j < columns; ++j) {
      if (j != 0) text += ' ';
      // The weight is asked for by letter, not by position, so a permuted header moves the numbers
      // around but describes the same table.
      text += weight(order[i], order[j]);
    }
    text += eol;
  }
  return text;
}

// AA backwards. In a triangle under this header the weight of A and R stands in row A, column R,
// where the usual order has it in row R, column A.
constexpr std::string_view REVERSED = "VYWTSPFMKLIHGEQCDNRA";

// A A weighs 2 and A R 1, every other pair 0: the 400 ordered pairs add up
// to 2 + 1 + 1 = 4, so f(A A) = 1/2 and f(A R) = f(R A) = 1/4. The letter
// frequencies are p(A) = 3/4 and p(R) = 1/4; every other letter has a row of
// zeros. All of these are exact in binary.
Weight small(std::string_view two, std::string_view one) {
  // The lambda keeps views, not copies, so the text passed in must outlive the returned Weight.
  // String literals do; a temporary std::string would leave the views dangling.
  return [two, one](char a, char b) -> std::string {
    if (a == 'A' && b == 'A') return std::string(two);
    if ((a == 'A' && b == 'R') || (a == 'R' && b == 'A')) {
      return std::string(one);
    }
    return "0";
  };
}

void expect_small_tables(const PairTables& tables) {
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  f[at('A', 'A')] = 0.5;
  f[at('A', 'R')] = f[at('R', 'A')] = 0.25;
  b[at('A', 'A')] = 0.5625;
  b[at('A', 'R')] = b[at('R', 'A')] = 0.1875;
  // R R has a background of 1/4 * 1/4 = 1/16 although its joint frequency is 0, since b comes from
  // the marginals alone.
  b[at('R', 'R')] = 0.0625;
  // Exact comparison is sound here because each value is a sum of a few powers of two.
  EXPECT_EQ(tables.f, f);
  EXPECT_EQ(tables.b, b);
}

struct GoodCase {
  // Also becomes the suffix of the test's name, so it has to be unique within the suite and made
  // of letters, digits and underscores.
  std::string name;
  friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
};

class SmallTable : public ::testing::TestWithParam<GoodCase> {};

TEST_P(SmallTable, ScaledToFrequenciesWithProductBackground) {
  expect_small_tables(read_text(GetParam().text));
}

// Only the ratio of the weights matters: 2000 to 1000 and 0.5 to 0.25 give the same tables as 2 to
// 1. In "comments_and_blank_lines" the line ending itself carries a blank line and a "#" line, so
// these follow the header and every row, not just the top of the file.
INSTANTIATE_TEST_SUITE_P(
    Forms, SmallTable,
    ::testing::Values(
        GoodCase{"triangle", table_text(AA, small("2", "1"), false)},
        GoodCase{"square", table_text(AA, small("2", "1"), true)},
        GoodCase{"triangle_reversed_header",
                 table_text(REVERSED, small("2", "1"), false)},
        GoodCase{"square_reversed_header",
                 table_text(REVERSED, small("2", "1"), true)},
        GoodCase{"counts", table_text(AA, small("2e3", "1000."), false)},
        GoodCase{"frequencies", table_text(AA, small("0.5", ".25"), true)},
        GoodCase{"crlf", table_text(REVERSED, small("2", "1"), false, "\r\n")},
        GoodCase{"tabs_and_trailing_blanks",
                 table_text(AA, small("2", "1"), true, " \t\n")},
        GoodCase{"comments_and_blank_lines",
                 "# counts\n\n   # indented comment\n" +
                     table_text(AA, small("2", "1"), false, "\n\n#\n")},
        GoodCase{"no_final_newline",
                 [] {
                   std::string text = table_text(AA, small("2", "1"), false);
                   // Drops the final newline, so that the last row is ended by the end of the
                   // file.
                   text.pop_back();
                   return text;
                 }()},
        GoodCase{"negative_zero", table_text(
                                      AA,
                                      [](char a, char b) {
                                        // Every zero becomes "-0", which must not be refused as
                                        // negative. The comparison of the tables uses ==, for
                                        // which -0 equals 0, so the sign itself is left to the
                                        // NoNegativeZero test.
                                        return small("2", "1")(a, b) == "0"
                                                   ? "-0"
                                                   : small("2", "1")(a, b);
                                      },
                                      false)}),
    [](const auto& test_case) { return test_case.param.name; });

// A letter whose pairs all weigh nothing adds nothing to a score: of the
// subsets A, R and the rest, only A counts, with f = 1/2 and b = 9/16.
TEST(ReadPairTables, ZeroRowsWeighNothing) {
  const PairTables tables = read_text(table_text(AA, small("2", "1"), false));
  // The R subset has f = 0 with b = 1/16, and the rest has f = 0 with b = 0. Neither may add a NaN
  // from 0 * ln 0 or 0 / 0, so the score is the A term alone, about -0.059.
  EXPECT_EQ(eval_partition(row_of({{"A", 1}, {"R", 2}}), tables.f, tables.b),
            0.5 * std::log(0.5 / 0.5625));
  // A and R together hold all the weight: f = 1/2 + 1/4 + 1/4 = 1 and b = 9/16 + 3/16 + 3/16 +
  // 1/16 = 1, so the score is ln 1 = 0.
  EXPECT_EQ(eval_partition(row_of({{"AR", 1}}), tables.f, tables.b), 0.0);
}

std::string seven_decimals(char a, char b) {
  // A frequency below 1 takes nine characters with seven decimals, plus the terminating null,
  // which fits in 16.
  std::array<char, 16> text;
  std::snprintf(text.data(), text.size(), "%.7f", BLOSUM_FIJ[at(a, b)]);
  return text.data();
}

// The built-in joint table written out with all its decimals reads back as
// itself over its sum, 0.9999995; the products of its marginals are the
// published background table to within its rounding.
TEST(ReadPairTables, BuiltInJointTableReadsBack) {
  // The reversed header makes the reader map each row and column back by its letter; taking them
  // by position would put the values in the wrong entries.
  const PairTables tables =
      read_text(table_text(REVERSED, seven_decimals, false));
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    EXPECT_NEAR(tables.f[r], BLOSUM_FIJ[r] / 0.9999995, 1e-16) << r;
    EXPECT_NEAR(tables.b[r], BLOSUM_BIJ[r], 2e-7) << r;
  }
}

// examples/blosum62.qij holds the joint table with four decimals, which add
// up to S = 0.9987. An entry q of it is off by at most 0.00005 from the
// built-in F, so q / S is off from F by at most (0.00005 + F (1 - S)) / S.
// The scores, sums of f ln(f / b) over a few hundred such entries, keep
// about three decimals.
TEST(ReadPairTables, FourDecimalFixtureGivesTheBuiltInScores) {
  const PairTables tables =
      read_pair_tables(std::string(RAA_EXAMPLES_DIR) + "/blosum62.qij");
  constexpr double S = 0.9987;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    // For F = 0.02 the bound is (0.00005 + 0.02 * 0.0013) / 0.9987, about 0.000076. The added
    // 1e-15 leaves room for floating-point rounding.
    EXPECT_NEAR(tables.f[r], BLOSUM_FIJ[r],
                (0.00005 + BLOSUM_FIJ[r] * (1 - S)) / S + 1e-15)
        << r;
  }
  PartitionTable rows{};
  const std::size_t n =
      read_partitions(std::string(RAA_EXAMPLES_DIR) + "/published.txt", rows,
                      nullptr)
          .count;
  // Stops the test on any other count; with no rows read, the loop below would pass without
  // comparing anything.
  ASSERT_EQ(n, 7u);
  for (std::size_t p = 0; p < n; ++p) {
    EXPECT_NEAR(eval_partition(rows[p], tables.f, tables.b),
                eval_partition(rows[p], BLOSUM_FIJ, BLOSUM_BIJ), 2e-3)
        << "line " << p + 1;
  }
}

struct BadCase {
  std::string name;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string message;
};

class BadTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTable, NamesTheFileAndTheLine) {
  EXPECT_ERROR(TableError, read_text(GetParam().text), GetParam().message);
}

// The small triangle with line `n` (from 1, the header first) replaced.
std::string with_line(std::size_t n, const std::string& line) {
  std::istringstream in(table_text(AA, small("2", "1"), false));
  std::string text;
  std::string original;
  for (std::size_t k = 1; std::getline(in, original); ++k) {
    text += (k == n ? line : original) + "\n";
  }
  return text;
}

std::string square_with(char a, char b, std::string value) {
  return table_text(
      AA,
      [=](char x, char y) {
        // Only row a, column b changes. Its mirror entry keeps the small table's value, which is
        // what makes the square asymmetric when a and b differ.
        return x == a && y == b ? value : small("2", "1")(x, y);
      },
      true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTable,
    ::testing::Values(
        BadCase{"empty", "",
                "t.qij:1: the file ends before the header naming "
                "the 20 letters"},
        BadCase{"only_comments", "# a\n\n# b\n",
                "t.qij:4: the file ends before the header naming "
                "the 20 letters"},
        BadCase{"header_missing_letter",
                "# x\nA R N D C Q E G H I L K M F P S T Y V\n",
                "t.qij:2: the header names 19 letters, not 20; "
                "missing: W"},
        BadCase{"header_letter_twice",
                with_line(1,
                          "A R N D C Q E G H I L K "
                          "M F P S T W Y V A"),
                "t.qij:1: the header names A twice"},
        BadCase{"header_unknown_letter",
                with_line(1, "A R N D C Q E G H I L K M F P S T W Y B"),
                "t.qij:1: the header names 'B', which is not one of "
                "the 20 letters ARNDCQEGHILKMFPSTWYV"},
        BadCase{"header_lower_case", with_line(1, "a"),
                "t.qij:1: the header names 'a', which is not one of "
                "the 20 letters ARNDCQEGHILKMFPSTWYV"},
        BadCase{"header_of_numbers", "0.0215\n",
                "t.qij:1: the header names '0.0215', which is not "
                "one of the 20 letters ARNDCQEGHILKMFPSTWYV"},
        BadCase{"first_row_neither_form", with_line(2, "2 1"),
                "t.qij:2: row 1 (A) has 2 numbers; 1 starts a lower "
                "triangle, 20 a square"},
        BadCase{"triangle_row_short", with_line(5, "0 0 0"),
                "t.qij:5: row 4 (D) has 3 numbers; 4 expected in a "
                "triangle"},
        BadCase{"triangle_row_long", with_line(5, "0 0 0 0 0"),
                "t.qij:5: row 4 (D) has 5 numbers; 4 expected in a "
                "triangle"},
        BadCase{"triangle_blank_row_is_skipped", with_line(3, ""),
                "t.qij:4: row 2 (R) has 3 numbers; 2 expected in a "
                "triangle"},
        BadCase{"square_row_short",
                [] {
                  std::string text = table_text(AA, small("2", "1"), true);
                  // Many rows end in " 0", so rfind is needed to reach the last one, which is left
                  // with 19 numbers. replace returns a reference to the local string, but the
                  // lambda's deduced return type is a plain std::string, so the result is a copy.
                  return text.replace(text.rfind(" 0\n"), 3, "\n");
                }(),
                "t.qij:21: row 20 (V) has 19 numbers; 20 expected "
                "in a square"},
        BadCase{"too_few_rows", with_line(21, "# gone"),
                "t.qij:22: the file ends after 19 of the 20 rows"},
        BadCase{"too_many_rows", table_text(AA, small("2", "1"), false) + "0\n",
                "t.qij:22: more than 20 rows"},
        BadCase{"comma_decimal", with_line(3, "1 0,5"),
                "t.qij:3: '0,5' in row R, column R is not a number"},
        BadCase{"exponent_without_digits", with_line(2, "2e"),
                "t.qij:2: '2e' in row A, column A is not a number"},
        BadCase{"plus_sign", with_line(2, "+2"),
                "t.qij:2: '+2' in row A, column A is not a number"},
        BadCase{"hexadecimal", with_line(2, "0x2"),
                "t.qij:2: '0x2' in row A, column A is not a number"},
        BadCase{"binary_bytes", with_line(3, std::string("1 \x01\xff", 4)),
                "t.qij:3: '\\x01\\xFF' in row R, column R is not a "
                "number"},
        BadCase{"negative", with_line(3, "-1 0"),
                "t.qij:3: '-1' in row R, column A is negative"},
        BadCase{"infinite", with_line(3, "1 inf"),
                "t.qij:3: 'inf' in row R, column R is infinite"},
        BadCase{"too_large", with_line(3, "1e999 0"),
                "t.qij:3: '1e999' in row R, column A is beyond the "
                "range of a double"},
        BadCase{"too_small", with_line(3, "1e-999 0"),
                "t.qij:3: '1e-999' in row R, column A is beyond the "
                "range of a double"},
        BadCase{"nan", with_line(2, "nan"),
                "t.qij:2: 'nan' in row A, column A is NaN"},
        BadCase{"square_not_symmetric", square_with('Q', 'D', "0.5"),
                "t.qij:7: the square is not symmetric: row Q, "
                "column D holds 0.5, row D, column Q (line 5) 0"},
        BadCase{"all_zeros", table_text(AA, small("0", "0"), false),
                "t.qij:21: every entry of the table is 0"}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(ReadPairTables, LongTokensAreCutInMessages) {
  // A token of 40 characters is quoted by its first 32 and "...", which keeps a message short
  // whatever the file holds.
  EXPECT_ERROR(TableError, read_text(with_line(2, std::string(40, 'x'))),
               "t.qij:2: '" + std::string(32, 'x') +
                   "...' in row A, column A is not a number");
}

TEST(ReadPairTables, ReadErrorAndMissingFile) {
  // A stream that fails partway through the header must be reported as a read error, without a
  // line number, and not as a file that ends too early.
  FailingBuf failing("A R N");
  std::istream in(&failing);
  EXPECT_ERROR(ReadError, read_pair_tables(in, "t.qij"), "cannot read t.qij");
  // This overload opens the path itself, so the test relies on no file of that name in the working
  // directory.
  EXPECT_ERROR(OpenError, read_pair_tables(std::string("no-such.qij")),
               "cannot open no-such.qij (reading mode)");
}

// The first entry at fault, in row-major order, named with its letters.
TEST(ScaledTables, RefusesWeightsOutsideItsContract) {
  std::array<double, PAIR_COUNT> weights{};
  EXPECT_ERROR(Error, scaled_tables(weights), "the weights are all 0");
  // The first of a chain of states: each step below changes the same array, so their order
  // matters.
  weights[at('A', 'R')] = 2;
  weights[at('R', 'A')] = 1;
  EXPECT_ERROR(Error, scaled_tables(weights),
               "weights[A][R] is 2 but weights[R][A] is 1: the weights are "
               "not symmetric");
  // Of an asymmetric pair with a bad entry, the bad entry is reported.
  weights[at('R', 'A')] = -0.5;
  EXPECT_ERROR(Error, scaled_tables(weights),
               "weights[R][A] is negative: -0.5");
  // A A comes before R A in row-major order, so it is now the one reported, although R A is still
  // negative.
  weights[at('A', 'A')] = -1;
  EXPECT_ERROR(Error, scaled_tables(weights), "weights[A][A] is negative: -1");
  // NaN compares false with everything, so a test for values below 0 would let it through; it
  // needs a check of its own.
  weights[at('A', 'A')] = NAN;
  EXPECT_ERROR(Error, scaled_tables(weights),
               "weights[A][A] is not finite: nan");
  weights[at('A', 'A')] = 1;
  // Minus infinity is reported as not finite rather than as negative. R A goes back to 2 below, to
  // match A R, so that V Y is the only bad entry left.
  weights[at('V', 'Y')] = -INFINITY;
  weights[at('R', 'A')] = 2;
  EXPECT_ERROR(Error, scaled_tables(weights),
               "weights[V][Y] is not finite: -inf");
}

// -0 is 0 in every table, whether the weights come as numbers or as text.
TEST(ScaledTables, NoNegativeZero) {
  std::array<double, PAIR_COUNT> weights;
  // Fills all the entries with -0 before A A and R R are set, so 398 of the 400 weights carry the
  // sign.
  weights.fill(-0.0);
  weights[at('A', 'A')] = 1;
  weights[at('R', 'R')] = 3;
  std::string text;
  for (const char letter : AA) text += std::string(1, letter) + ' ';
  text += '\n';
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // AA begins with A and R, so the first two diagonal entries get 1 and 3, and the text
      // describes the same weights as the array.
      text += i == j && i < 2 ? (i == 0 ? "1 " : "3 ") : "-0 ";
    }
    text += '\n';
  }
  std::istringstream file(text);
  // Both routes run through the same checks: f(A A) = 1 / 4, and with p(R) = 3/4 the background of
  // R R is 9/16 = 0.5625.
  for (const PairTables& tables :
       {scaled_tables(weights), read_pair_tables(file, "zeros.qij")}) {
    EXPECT_EQ(tables.f[at('A', 'A')], 0.25);
    EXPECT_EQ(tables.b[at('R', 'R')], 0.5625);
    for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
      // signbit is needed because -0.0 == 0.0 is true, so an equality check could not see the
      // sign.
      EXPECT_FALSE(std::signbit(tables.f[r])) << r;
      EXPECT_FALSE(std::signbit(tables.b[r])) << r;
    }
  }
}

// The largest doubles add up past infinity; the tables are those of equal
// weights all the same.
TEST(ScaledTables, HugeWeightsDoNotOverflow) {
  std::array<double, PAIR_COUNT> weights;
  // Two of these already pass the largest double, about 1.8e308. Dividing by a plain sum would
  // mean dividing by infinity, which gives 0 for every entry.
  weights.fill(1.7e308);
  const PairTables tables = scaled_tables(weights);
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    EXPECT_NEAR(tables.f[r], 1.0 / 400, 1e-15) << r;
    // Each letter's marginal is 20 / 400 = 1/20, so the background is 1/20 * 1/20 = 1/400, the
    // same as the joint frequency.
    EXPECT_NEAR(tables.b[r], 1.0 / 400, 1e-15) << r;
  }
}

}  // namespace
}  // namespace raa
