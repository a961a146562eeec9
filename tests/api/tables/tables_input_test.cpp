#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/io/error.hpp>
#include <raa/tables/table_reader.hpp>
#include <raa/tables/table_writer.hpp>
#include <raa/tables/tables_input.hpp>

#include "debian_files.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::FailingBuf;

const std::string QIJ = std::string(RAA_EXAMPLES_DIR) + "/blosum62.qij";
const std::optional<Background> NONE;
const std::optional<Background> ROBINSON = Background::named("robinson");
const std::optional<Background> IMPLIED = Background::named("implied");

std::string shortest(double v) {
  std::ostringstream text;
  text.precision(17);
  text << v;
  return text.str();
}

// A 20-column matrix in AA order, each score with 17 digits.
std::string matrix_text(
    const std::function<double(std::size_t, std::size_t)>& score) {
  std::string text = " ";
  for (const char c : AA) text += std::string(" ") + c;
  text += "\n";
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    text += AA[i];
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      text += ' ';
      text += shortest(score(i, j));
    }
    text += "\n";
  }
  return text;
}

// The matrix of log_odds_test's TwoGroups, in bits: p_i 0.06 for the first
// ten letters and 0.04 for the rest are its implied background, lambda is ln
// 2, and H = 0.318 ln(53/6) + 0.208 ln 13 - 0.474 ln 2 nats, as worked out
// there. The expected score with that p is sum_i p_i^2 S_ii - (1 - sum_i
// p_i^2) = 0.036 log2(53/6) + 0.016 log2 13 - 0.948.
std::string two_groups() {
  return matrix_text([](std::size_t i, std::size_t j) {
    if (i != j) return -1.0;
    return std::log2(i < 10 ? 53.0 / 6 : 13.0);
  });
}

LoadedTables read_text(const std::string& text,
                       const std::optional<Background>& background) {
  std::istringstream in(text);
  return read_tables(in, "t", background);
}

std::array<double, PAIR_COUNT> products(const Frequencies& p) {
  std::array<double, PAIR_COUNT> b;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j)
      b[pair_index(i, j)] = p[i] * p[j];
  }
  return b;
}

TEST(ReadTables, MatrixWorkedByHand) {
  const LoadedTables loaded = read_text(two_groups(), NONE);
  EXPECT_EQ(loaded.kind, TableKind::score_matrix);
  EXPECT_EQ(loaded.background, "implied");
  ASSERT_TRUE(loaded.matrix);
  EXPECT_NEAR(loaded.matrix->lambda, std::numbers::ln2, 1e-12);
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    EXPECT_NEAR(loaded.frequencies[i], i < 10 ? 0.06 : 0.04, 1e-13) << AA[i];
  }
  EXPECT_NEAR(loaded.entropy,
              0.318 * std::log(53.0 / 6) + 0.208 * std::log(13.0) -
                  0.474 * std::numbers::ln2,
              1e-12);
  EXPECT_NEAR(loaded.matrix->expected_score,
              0.036 * std::log2(53.0 / 6) + 0.016 * std::log2(13.0) - 0.948,
              1e-12);
  // f is q = p_i p_j exp(lambda S_ij), the background the products of p.
  EXPECT_NEAR(loaded.tables.f[pair_index(0, 0)], 0.0036 * 53 / 6, 1e-15);
  EXPECT_NEAR(loaded.tables.f[pair_index(2, 15)], 0.06 * 0.04 / 2, 1e-15);
  EXPECT_NEAR(loaded.tables.b[pair_index(2, 15)], 0.06 * 0.04, 1e-15);
}

// A table read without a background is the table reader's, to the bit,
// and so are its errors: a header with B and rows of numbers is a table.
TEST(ReadTables, TableWithoutBackgroundIsTheTableReaders) {
  const LoadedTables loaded = read_tables(QIJ, NONE);
  const PairTables tables = read_pair_tables(QIJ);
  EXPECT_EQ(loaded.kind, TableKind::pair_table);
  EXPECT_EQ(loaded.background, "");
  EXPECT_EQ(loaded.tables.f, tables.f);
  EXPECT_EQ(loaded.tables.b, tables.b);
  EXPECT_FALSE(loaded.matrix);
  EXPECT_EQ(products(loaded.frequencies), tables.b);
  // The implied background of a table is its own.
  const LoadedTables implied = read_tables(QIJ, IMPLIED);
  EXPECT_EQ(implied.tables.b, tables.b);
  EXPECT_EQ(implied.background, "implied");

  for (const auto& [text, message] :
       std::vector<std::pair<std::string, std::string>>{
           {"",
            "t:1: the file ends before the header naming the 20 "
            "letters"},
           {"A R N D C Q E G H I L K M F P S T W Y V B\n1\n",
            "t:1: the header names 'B', which is not one of the 20 "
            "letters ARNDCQEGHILKMFPSTWYV"},
           {"# x\n" + std::string("A R N D C Q E G H I L K M F P S T W Y V") +
                "\nnan\n",
            "t:3: 'nan' in row A, column A is NaN"}}) {
    EXPECT_ERROR(TableError, read_text(text, NONE), message);
  }
}

// With a background, a table keeps its f; b is the background's products.
TEST(ReadTables, BackgroundReplacesTheTablesOwn) {
  const LoadedTables loaded = read_tables(QIJ, ROBINSON);
  EXPECT_EQ(loaded.tables.f, read_pair_tables(QIJ).f);
  EXPECT_EQ(loaded.frequencies, robinson_frequencies());
  EXPECT_EQ(loaded.tables.b, products(robinson_frequencies()));
  EXPECT_EQ(loaded.background, "robinson");
}

// The built-in backgrounds: Robinson's per thousand (they add up to 1000 to
// rounding) and BLOSUM62's row sums, scaled to 1.
TEST(Backgrounds, BuiltIn) {
  const Frequencies robinson = robinson_frequencies();
  EXPECT_EQ(robinson[0], 0.07805);  // A
  EXPECT_EQ(robinson[17], 0.0133);  // W
  const Frequencies blosum62 = blosum62_frequencies();
  double a = 0;
  for (std::size_t j = 0; j < AA_COUNT; ++j) a += blosum62_tables().f[j];
  EXPECT_NEAR(blosum62[0], a / 0.9999995, 1e-15);
  for (const Frequencies& p : {robinson, blosum62}) {
    double sum = 0;
    for (const double v : p) sum += v;
    EXPECT_NEAR(sum, 1, 1e-15);
  }
}

std::string robinson_file() {
  return "# Robinson & Robinson 1991, per thousand, shuffled\n"
         "V 64.41\nA 78.05\nR 51.29\nN 44.87\nD 53.64\nC 19.25\nQ 42.64\n"
         "E 62.95\nG 73.77\n\n  H\t21.99\nI 51.42\nL 90.19\nK 57.44\n"
         "M 22.43\nF 38.56\nP 52.03\nS 71.20\nT 58.41\nW 13.30\nY 32.16\n";
}

// The figures per thousand in a file, scaled by their sum in binary, which
// is 1000 to rounding.
TEST(Backgrounds, FileOfTheRobinsonFiguresIsRobinson) {
  std::istringstream in(robinson_file());
  const Frequencies p = read_background(in, "bg");
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    EXPECT_NEAR(p[k], robinson_frequencies()[k], 1e-16) << AA[k];
  }
}

struct BadBackground {
  std::string name;
  friend void PrintTo(const BadBackground& c, std::ostream* os) {
    *os << c.name;
  }
  std::string text;
  std::string message;
};

class BadBackgroundFile : public ::testing::TestWithParam<BadBackground> {};

TEST_P(BadBackgroundFile, NamesTheFileAndTheLine) {
  std::istringstream in(GetParam().text);
  EXPECT_ERROR(TableError, read_background(in, "bg"), GetParam().message);
}

// The Robinson file with line `n` replaced.
std::string background_with(std::size_t n, const std::string& line) {
  std::istringstream in(robinson_file());
  std::string text;
  std::string original;
  for (std::size_t k = 1; std::getline(in, original); ++k) {
    text += (k == n ? line : original) + "\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBackgroundFile,
    ::testing::Values(
        BadBackground{"empty", "",
                      "bg:1: the file ends with no frequency for A, "
                      "R, N, D, C, Q, E, G, H, I, L, K, M, F, P, S, T, W, Y, "
                      "V"},
        BadBackground{"missing_letters", background_with(3, "# no A"),
                      "bg:23: the file ends with no frequency for A"},
        BadBackground{"three_words", background_with(3, "R 51.29 x"),
                      "bg:3: " + std::string(BACKGROUND_FILE) +
                          "; this line holds 3 words"},
        BadBackground{"one_word", background_with(3, "R"),
                      "bg:3: " + std::string(BACKGROUND_FILE) +
                          "; this line holds 1 word"},
        // Files of another kind say what they look like.
        BadBackground{
            "fasta", "\n>seq1\nMKVLAT\n",
            "bg:2: this looks like FASTA; " + std::string(BACKGROUND_FILE)},
        BadBackground{"pair_table",
                      "# BLOSUM62\nA R N D C Q E G H I L K M F P S T W Y V\n"
                      "0.0215\n",
                      "bg:2: this looks like a table of pair "
                      "frequencies or counts; " +
                          std::string(BACKGROUND_FILE)},
        BadBackground{"stockholm", "# STOCKHOLM 1.0\ns ACDE\n//\n",
                      "bg:1: this looks like a Stockholm alignment; " +
                          std::string(BACKGROUND_FILE)},
        BadBackground{"not_a_letter", background_with(3, "B 51.29"),
                      "bg:3: 'B' is not one of the 20 letters "
                      "ARNDCQEGHILKMFPSTWYV"},
        BadBackground{"lower_case", background_with(3, "r 51.29"),
                      "bg:3: 'r' is not one of the 20 letters "
                      "ARNDCQEGHILKMFPSTWYV"},
        BadBackground{"twice", background_with(4, "A 1"),
                      "bg:4: A is given twice (first on line 3)"},
        BadBackground{"not_a_number", background_with(3, "R 5,1"),
                      "bg:3: '5,1', the frequency of R, is not a "
                      "number"},
        BadBackground{"zero", background_with(3, "R 0"),
                      "bg:3: '0', the frequency of R, is not above "
                      "0"},
        BadBackground{"negative", background_with(3, "R -0.1"),
                      "bg:3: '-0.1', the frequency of R, is not "
                      "above 0"},
        BadBackground{"infinite", background_with(3, "R inf"),
                      "bg:3: 'inf', the frequency of R, is "
                      "infinite"},
        BadBackground{"too_small", background_with(4, "R 1e-200"),
                      "bg:4: the frequency of R is too small beside "
                      "the others: its products fall below the range of a "
                      "double"}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(Backgrounds, NamesAndFiles) {
  EXPECT_EQ(Background::named("robinson").kind, Background::Kind::robinson);
  EXPECT_EQ(Background::named("blosum62").kind, Background::Kind::blosum62);
  EXPECT_EQ(Background::named("implied").kind, Background::Kind::implied);
  const Background file = Background::named("./robinson");
  EXPECT_EQ(file.kind, Background::Kind::file);
  EXPECT_EQ(file.name(), "./robinson");
  EXPECT_ERROR(OpenError, read_tables(QIJ, Background::named("robison")),
               "cannot open robison (reading mode); a background is "
               "robinson, blosum62, implied or a file");
}

// Written out and read back, the tables of a matrix are themselves to the
// bit: with the implied background as they are; with another one when it
// is given again, as it replaces the product of the row sums.
TEST(ReadTables, WrittenTablesReadBackAsThemselves) {
  for (const auto& background : {NONE, ROBINSON}) {
    const LoadedTables loaded = read_text(two_groups(), background);
    std::ostringstream out;
    const std::vector<std::string> comments = {"made by hand", ""};
    write_pair_tables(loaded.tables, comments, out);
    EXPECT_TRUE(out.str().starts_with("# made by hand\n#\nA R N D C"));
    const LoadedTables back = read_text(out.str(), background);
    EXPECT_EQ(back.kind, TableKind::pair_table);
    EXPECT_EQ(back.tables.f, loaded.tables.f);
    EXPECT_EQ(back.tables.b, loaded.tables.b);
    EXPECT_EQ(back.frequencies, loaded.frequencies);
  }
}

// A matrix for which lambda has no positive root, pointing at its last
// row: every score 0 or less, or an expected score of 0 or more. With the
// uniform background, S_ii = 19 and S_ij = -1 expect (20 * 19 - 380) / 400
// = 0, exactly in binary too: every term is a small multiple of one double.
TEST(ReadTables, MatrixWithoutLambda) {
  const auto same_other = [](double same, double other) {
    return matrix_text(
        [=](std::size_t i, std::size_t j) { return i == j ? same : other; });
  };
  EXPECT_ERROR(TableError, read_text(same_other(0, -1), NONE),
               "t:21: no score of the 20 letters is above 0, so "
               "lambda has no positive root");
  const std::string uniform = ::testing::TempDir() + "uniform.bg";
  {
    std::ofstream file(uniform);
    for (const char c : AA) file << c << " 1\n";
  }
  EXPECT_ERROR(TableError,
               read_text(same_other(19, -1), Background::named(uniform)),
               "t:21: the expected score with the background of " + uniform +
                   " is 0, not below 0, so lambda has no positive root");
  EXPECT_ERROR(TableError, read_text(same_other(19, -1), NONE),
               "t:21: no lambda gives every letter a frequency above "
               "0 in the background this matrix implies; give one, such as "
               "--background robinson");
}

TEST(ReadTables, ReadErrorsAfterTheReadAhead) {
  for (const std::string& good :
       {std::string("A R N D C Q E G H I L K M F P S T W Y V\n"),
        std::string("A R N D C Q E G H I L K M F P S T W Y V\nA 1"),
        std::string("A R N D C Q E G H I L K M F P S T W Y V\n1\n1 2\n")}) {
    FailingBuf failing(good);
    std::istream in(&failing);
    EXPECT_ERROR(ReadError, read_tables(in, "t", NONE), "cannot read t")
        << good;
  }
}

// A text of another kind says what it looks like and what is read, not
// what its first word is not.
TEST(ReadTables, FilesOfAnotherKindSayWhatTheyLookLike) {
  const std::pair<std::string, std::string> cases[] = {
      {"CLUSTAL W (1.81) multiple sequence alignment\n\ns1 ACDE\n",
       "t:1: this looks like a Clustal alignment"},
      {"  5  42\nTurkey AAGCT\n", "t:1: this looks like a PHYLIP alignment"},
      {"\n>s1\nMKV\n", "t:2: this looks like FASTA"},
      {"# STOCKHOLM 1.0\ns1 ACDE\n//\n",
       "t:1: this looks like a Stockholm alignment"},
      {"# a background\nA 0.078\nR 0.051\n",
       "t:2: this looks like a background file"},
      {std::string("\x7f"
                   "ELF\x02\x01",
                   6),
       "t:1: this looks like binary data"},
  };
  for (const auto& [text, message] : cases) {
    std::istringstream in(text);
    EXPECT_ERROR(TableError, read_tables(in, "t", NONE),
                 message + "; " + std::string(TABLES_READ));
  }
}

// BLAST's published ungapped figures for BLOSUM62 with the Robinson
// background: lambda = 0.3176 and H = 0.4012 nats.
TEST(DebianMatrices, Blosum62WithRobinsonMeetsThePublishedFigures) {
  const std::string path = test::NCBI_DATA + "BLOSUM62";
  SKIP_WITHOUT(path);
  const LoadedTables loaded = read_tables(path, ROBINSON);
  ASSERT_TRUE(loaded.matrix);
  EXPECT_NEAR(loaded.matrix->lambda, 0.3176, 0.00005);
  EXPECT_NEAR(loaded.entropy, 0.4012, 0.00005);
}

TEST(DebianMatrices, Pam250HasNoImpliedBackground) {
  const std::string path = test::NCBI_DATA + "PAM250";
  SKIP_WITHOUT(path);
  EXPECT_ERROR(TableError, read_tables(path, NONE),
               "" + path +
                   ":27: no lambda gives every letter a frequency above 0 in "
                   "the background this matrix implies; give one, such as "
                   "--background robinson");
  EXPECT_TRUE(read_tables(path, ROBINSON).matrix);
}

TEST(DebianMatrices, NcbiAndEmbossBlosum62GiveTheSameTables) {
  const std::string ncbi = test::NCBI_DATA + "BLOSUM62";
  const std::string emboss = test::EMBOSS_DATA + "EBLOSUM62";
  SKIP_WITHOUT(ncbi);
  SKIP_WITHOUT(emboss);
  for (const auto& background : {NONE, ROBINSON}) {
    const LoadedTables a = read_tables(ncbi, background);
    const LoadedTables b = read_tables(emboss, background);
    EXPECT_EQ(a.tables.f, b.tables.f);
    EXPECT_EQ(a.tables.b, b.tables.b);
    EXPECT_EQ(a.matrix->lambda, b.matrix->lambda);
  }
}

}  // namespace
}  // namespace raa
