/*
 * Feeds generated matrix texts to read_score_matrix and compares the result, or the error, with
 * what each text was built to give. core_score() defines the scores of the 20 letters once; core()
 * holds them as numbers, integers() writes them as text, and matrix_text() lays that text out
 * under a chosen header and row order. Good cases vary the form, while most bad cases spoil one
 * line or word of a 25-letter matrix. The last tests cover a failing stream and the installed
 * BLOSUM62 files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/tables/score_matrix.hpp>
#include <raa/tables/table_reader.hpp>

#include "debian_files.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::FailingBuf;

// A symmetric core with scores of both signs, none alike in every row:
// i on the diagonal, -((i + j) % 4) off it, for positions i, j in AA.
double core_score(std::size_t i, std::size_t j) {
  if (i == j) return 4.0 + static_cast<double>(i % 5);
  // Off the diagonal the scores run from 0 to -3, and i + j makes them symmetric: R with N gives
  // -((1 + 2) % 4) = -3. Where i + j is a multiple of 4 the value is -0.0, which still compares
  // equal to the 0 that integers() writes.
  return -static_cast<double>((i + j) % 4);
}

Scores core() {
  Scores s;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      s[pair_index(i, j)] = core_score(i, j);
    }
  }
  return s;
}

// The score of two header letters as text: the core's for two of the 20,
// and for another letter one that tells rows from columns, so that the
// reader cannot pass by reading the extras into the core.
using Text = std::function<std::string(char row, char column)>;

std::string integers(char row, char column) {
  const int i = letter_index(row);
  const int j = letter_index(column);
  // An extra row gives 9 and an extra column in one of the 20 rows gives -9, so row B, column A
  // holds 9 but row A, column B holds -9. Good cases contain such pairs, so the reader must not
  // ask for symmetry outside the 20 letters.
  if (i == NOT_A_LETTER || j == NOT_A_LETTER) {
    return i == NOT_A_LETTER ? "9" : "-9";
  }
  return std::to_string(static_cast<int>(
      core_score(static_cast<std::size_t>(i), static_cast<std::size_t>(j))));
}

// A matrix with the header `columns` and one row per letter of `rows`.
std::string matrix_text(std::string_view columns, std::string_view rows,
                        const Text& score = integers,
                        std::string_view eol = "\n") {
  std::string text = "#  a comment, as NCBI's files begin" + std::string(eol);
  for (const char c : columns) text += std::string("  ") + c;
  text += eol;
  for (const char r : rows) {
    text += r;
    for (const char c : columns) {
      text += ' ';
      text += score(r, c);
    }
    text += eol;
  }
  return text;
}

const std::string NCBI_ORDER = std::string(AA) + "BJZX*";
const std::string EMBOSS_ORDER = std::string(AA) + "BZX*";

ScoreMatrix read_text(const std::string& text) {
  std::istringstream in(text);
  return read_score_matrix(in, "t.mat");
}

// One text that must be read without error. `name` becomes part of the test's name, so it has to
// be unique in the suite and made of letters, digits and underscores; PrintTo shows it in place of
// the whole text when a case fails.
struct GoodCase {
  std::string name;
  friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  Scores scores;
  std::size_t last_row_line;
};

class GoodMatrix : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodMatrix, ReadsTheCore) {
  const ScoreMatrix matrix = read_text(GetParam().text);
  EXPECT_EQ(matrix.scores, GetParam().scores);
  EXPECT_EQ(matrix.last_row_line, GetParam().last_row_line);
}

// Quarter scores are exact in binary and in decimal.
std::string quarters(char row, char column) {
  // Starting from the text of integers() quarters the extras as well: 9 becomes 2.25. The stream's
  // default of six digits loses nothing of such values.
  const std::string whole = integers(row, column);
  std::ostringstream text;
  text << std::stod(whole) / 4;
  return text.str();
}

Scores quartered() {
  Scores s = core();
  for (double& v : s) v /= 4;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GoodMatrix,
    ::testing::Values(
        GoodCase{"ncbi", matrix_text(NCBI_ORDER, NCBI_ORDER), core(), 27},
        GoodCase{"emboss_trailing_blanks",
                 matrix_text(EMBOSS_ORDER, EMBOSS_ORDER, integers, " \n"),
                 core(), 26},
        GoodCase{"core_only", matrix_text(AA, AA), core(), 22},
        GoodCase{
            "rows_and_columns_in_other_orders",
            matrix_text("*VYWTSPFMKLIHGEQCDNRAXZB", "BZXACDEFGHIKLMNPQRSTVWY*"),
            core(), 26},
        GoodCase{"lower_case_extra", matrix_text(std::string(AA) + "x", AA),
                 core(), 22},
        GoodCase{"decimals", matrix_text(NCBI_ORDER, NCBI_ORDER, quarters),
                 quartered(), 27},
        GoodCase{"crlf",
                 matrix_text(EMBOSS_ORDER, EMBOSS_ORDER, integers, "\r\n"),
                 core(), 26},
        GoodCase{"comments_and_blank_lines_between_rows",
                 [] {
                   std::string text = matrix_text(AA, AA);
                   text.insert(text.find("\nR "), "\n\n   # note\n");
                   return text + "# the end\n\n";
                 }(),
                 core(), 25}),
    [](const auto& test_case) { return test_case.param.name; });

struct BadCase {
  std::string name;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string message;
};

class BadMatrix : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadMatrix, NamesTheFileAndTheLine) {
  EXPECT_ERROR(TableError, read_text(GetParam().text), GetParam().message);
}

// The NCBI-like matrix (a comment, the header on line 2, the rows of A, R,
// N, ... from line 3) with line `n` replaced.
std::string with_line(std::size_t n, const std::string& line) {
  std::istringstream in(matrix_text(NCBI_ORDER, NCBI_ORDER));
  std::string text;
  std::string original;
  for (std::size_t k = 1; std::getline(in, original); ++k) {
    text += (k == n ? line : original) + "\n";
  }
  return text;
}

// Line `n` of the NCBI-like matrix with its word `w` (0 is the label)
// replaced.
std::string with_word(std::size_t n, std::size_t w, const std::string& word) {
  std::istringstream in(matrix_text(NCBI_ORDER, NCBI_ORDER));
  std::string original;
  for (std::size_t k = 1; k <= n; ++k) std::getline(in, original);
  std::istringstream words(original);
  std::string line;
  std::string each;
  // The words are joined by single blanks and `word` goes in as it is: an empty one takes a score
  // away and one with a blank inside adds one, which gives row_too_short 24 scores and
  // row_too_long 26.
  for (std::size_t k = 0; words >> each; ++k) {
    line += (k == 0 ? "" : " ") + (k == w ? word : each);
  }
  return with_line(n, line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMatrix,
    ::testing::Values(
        BadCase{"empty", "",
                "t.mat:1: the file ends before the header naming "
                "the columns"},
        BadCase{"header_word_of_two_letters",
                with_line(2, "A R N D C Q E G H I L K M F P S T W Y V BZ"),
                "t.mat:2: the header names 'BZ'; a column is named "
                "by one letter or *"},
        BadCase{"header_number", with_line(2, "A 1"),
                "t.mat:2: the header names '1'; a column is named "
                "by one letter or *"},
        BadCase{"header_letter_twice",
                with_line(2, "A R N D C Q E G H I L K M F P S T W Y V A"),
                "t.mat:2: the header names A twice"},
        BadCase{"header_extra_twice",
                with_line(2, "A R N D C Q E G H I L K M F P S T W Y V X X"),
                "t.mat:2: the header names X twice"},
        BadCase{"header_missing_letters",
                with_line(2, "A R N D C Q E G H I L K M F P S T V B"),
                "t.mat:2: the header has no column for W, Y"},
        BadCase{"row_label_not_in_header", with_word(5, 0, "U"),
                "t.mat:5: the row begins with 'U', which is not a "
                "letter of the header"},
        BadCase{"row_without_label", with_word(5, 0, "0"),
                "t.mat:5: the row begins with '0', which is not a "
                "letter of the header"},
        BadCase{"row_label_twice", with_word(5, 0, "A"),
                "t.mat:5: a second row of A (the first is line 3)"},
        BadCase{"row_too_short", with_word(4, 25, ""),
                "t.mat:4: the row of R has 24 scores; the header "
                "names 25 columns"},
        BadCase{"row_too_long", with_word(4, 25, "-4 -4"),
                "t.mat:4: the row of R has 26 scores; the header "
                "names 25 columns"},
        BadCase{"not_a_number", with_word(4, 3, "1x"),
                "t.mat:4: '1x' in row R, column N is not a number"},
        BadCase{"plus_sign", with_word(4, 3, "+1"),
                "t.mat:4: '+1' in row R, column N is not a number"},
        BadCase{"not_a_number_in_an_extra", with_word(4, 22, "?"),
                "t.mat:4: '?' in row R, column J is not a number"},
        BadCase{"nan", with_word(3, 1, "nan"),
                "t.mat:3: 'nan' in row A, column A is NaN"},
        BadCase{"infinite", with_word(3, 1, "-inf"),
                "t.mat:3: '-inf' in row A, column A is infinite"},
        BadCase{"beyond_a_double", with_word(3, 1, "1e999"),
                "t.mat:3: '1e999' in row A, column A is beyond the "
                "range of a double"},
        BadCase{"not_symmetric", with_word(6, 3, "2"),
                "t.mat:6: the matrix is not symmetric: row D, "
                "column N holds 2, row N, column D (line 5) -1"},
        BadCase{"decimal_not_symmetric", with_word(4, 1, "-0.5"),
                "t.mat:4: the matrix is not symmetric: row R, "
                "column A holds -0.5, row A, column R (line 3) -1"},
        BadCase{"missing_rows", with_line(20, "# gone") + "# no row of W\n",
                "t.mat:29: the file ends with no row for W"},
        BadCase{"header_only", "   A R N\n",
                "t.mat:1: the header has no column for D, C, Q, E, "
                "G, H, I, L, K, M, F, P, S, T, W, Y, V"}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(ReadScoreMatrix, ReadErrorAfterTheHeader) {
  // The text holds only three rows, yet the error expected is ReadError and not the TableError for
  // missing rows: a failed read must not pass for a short file.
  FailingBuf failing(matrix_text(AA, "ARN"));
  std::istream in(&failing);
  EXPECT_ERROR(ReadError, read_score_matrix(in, "t.mat"), "cannot read t.mat");
}

// Debian's files, against the scores printed in them: BLOSUM62 scores W
// with W 11, C with C 9, A with R -1 and E with K 1.
TEST(ReadScoreMatrix, NcbiAndEmbossBlosum62HaveTheSameCore) {
  const std::string ncbi = test::NCBI_DATA + "BLOSUM62";
  const std::string emboss = test::EMBOSS_DATA + "EBLOSUM62";
  // Both checks come before either file is opened, and a skip returns from the test, so one
  // missing package is enough to skip it.
  SKIP_WITHOUT(ncbi);
  SKIP_WITHOUT(emboss);
  InputFile ncbi_file(ncbi);
  InputFile emboss_file(emboss);
  const ScoreMatrix a = read_score_matrix(ncbi_file.stream(), ncbi);
  const ScoreMatrix b = read_score_matrix(emboss_file.stream(), emboss);
  EXPECT_EQ(a.scores, b.scores);
  const auto at = [](char x, char y) {
    return pair_index(static_cast<std::size_t>(letter_index(x)),
                      static_cast<std::size_t>(letter_index(y)));
  };
  EXPECT_EQ(a.scores[at('W', 'W')], 11);
  EXPECT_EQ(a.scores[at('C', 'C')], 9);
  EXPECT_EQ(a.scores[at('A', 'R')], -1);
  EXPECT_EQ(a.scores[at('K', 'E')], 1);
}

}  // namespace
}  // namespace raa
