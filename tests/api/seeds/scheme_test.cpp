/*
 * Tests of seed schemes, which are sets of patterns over named groupings of the letters, from
 * three sides: reading LAST's seed-file text, writing it back, and building a scheme in memory
 * from symbols and a comma-separated set. Two small helpers turn text into a Scheme and a Scheme
 * into text, and the round-trip tests chain them. The file refusals run as one parameterised test
 * on the error's message, line number included. One test reads a file that a Debian package
 * installs, and skips where it is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <raa/partitions/format.hpp>
#include <raa/seeds/scheme.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

// Written just as subsets_text prints a grouping, with one space between groups, so it serves both
// as input after "T=" and as the expected output.
const std::string MURPHY10 = "A RK NDQE C G H ILMV FWY P ST";

// The name passed here stands in for a file name and comes back at the head of a refusal, as in
// "s.seed:2: ...".
Scheme read_text(const std::string& text) {
  std::istringstream in(text);
  return read_last_scheme(in, "s.seed");
}

std::string written(const Scheme& scheme,
                    const std::vector<std::string>& comments = {}) {
  std::ostringstream out;
  write_last_scheme(scheme, out, comments);
  return out.str();
}

TEST(Scheme, UblastSeedReadsAsLastShipsIt) {
  const std::filesystem::path file(RAA_LAST_EXAMPLES "/ublast.seed");
  if (!std::filesystem::exists(file)) {
    GTEST_SKIP() << file << " is missing (Debian's last-align)";
  }
  std::ifstream in(file);
  const Scheme scheme = read_last_scheme(in, file.string());
  ASSERT_EQ(scheme.patterns.size(), 1u);
  EXPECT_EQ(scheme.text(), "1011101");
  EXPECT_EQ(scheme.weight(0), 5u);
  EXPECT_EQ(subsets_text(scheme.symbol(0, 0).grouping), MURPHY10);
  EXPECT_TRUE(scheme.symbol(0, 1).free());
  // Symbol 1 is the ten-group alphabet here, not the exact one, yet the scheme still has a seed:
  // it is a single pattern of one grouping and the free symbol, and the seed records only which
  // positions are 1.
  EXPECT_EQ(scheme.as_seed(), parse_seed("1011101"));
}

TEST(Scheme, ReadsWhatLastReads) {
  // The input mixes option lines with and without an indent, a blank line, a tab, a CRLF ending, a
  // lower-case grouping and two patterns on one line. A lone "1" is a pattern, while a
  // one-character name followed by groups defines a symbol.
  const Scheme scheme = read_text(
      "# a comment\n"
      "#lastdb -p -w2\n"
      "  #lastal -m5\n"
      "\n"
      "1\tA C D E F G H I K L M N P Q R S T V W Y\r\n"
      "0  acdefghiklmnpqrstvwy\n"
      "T  A RK NDQE C G H ILMV FWY P ST\n"
      "1T1T0T11 11T1\n"
      "  1  \n"
      "T  ARNDCQEGHILKMFPSTWY V\n"
      "1T\n");
  EXPECT_EQ(scheme.text(), "1T1T0T11,11T1,1,1T");
  EXPECT_EQ(scheme.lastdb_options, std::vector<std::string>{"-p -w2"});
  EXPECT_EQ(scheme.lastal_options, std::vector<std::string>{"-m5"});
  EXPECT_EQ(scheme.symbol(0, 0), exact_symbol());
  EXPECT_EQ(subsets_text(scheme.symbol(0, 1).grouping), MURPHY10);
  EXPECT_TRUE(scheme.symbol(0, 4).free());
  // T redefined holds for the pattern after it, not those before.
  EXPECT_EQ(subsets_text(scheme.symbol(3, 1).grouping),
            "ARNDCQEGHILKMFPSTWY V");
  // Seven of the eight positions of 1T1T0T11 count towards the weight; the free one at index 4
  // does not.
  EXPECT_EQ(scheme.weight(0), 7u);
  // With four patterns, and T used beside 1, no single string of 1 and 0 can stand for this
  // scheme.
  EXPECT_EQ(scheme.as_seed(), std::nullopt);
}

struct Refused {
  std::string text;
  std::string message;
  // GoogleTest finds this through argument-dependent lookup when it prints the parameter; without
  // it a failure would show the struct's raw bytes.
  friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.message; }
};

class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, NamesTheLine) {
  EXPECT_ERROR(SchemeError, read_text(GetParam().text), GetParam().message);
}

const std::string EXACT = "1 A C D E F G H I K L M N P Q R S T V W Y\n";

INSTANTIATE_TEST_SUITE_P(
    LastRefuses, RefusedFile,
    ::testing::Values(
        Refused{"1 A A C D E F G H I K L M N P Q R S T V W Y\n1\n",
                "s.seed:1: symbol 1 has A in two groups"},
        Refused{"1 A AC D E F G H I K L M N P Q R S T V W Y\n1\n",
                "s.seed:1: symbol 1 has A in two groups"},
        Refused{"# x\n1 A C D E F G H I K L M N P Q R S T V W\n1\n",
                "s.seed:2: symbol 1 leaves out Y: a protein symbol groups "
                "every one of the 20 letters (LAST takes symbols that leave "
                "letters out for DNA alone)"},
        Refused{EXACT + "12\n",
                "s.seed:2: pattern 12 names '2', which no line above defines "
                "as a symbol"},
        Refused{"0 ACDEFGHIKLMNPQRSTVWY\n0\n" + EXACT,
                "s.seed:2: pattern 0 begins with 0, which groups every "
                "letter: a pattern begins and ends with a symbol that is not "
                "free"},
        Refused{EXACT + "0 ACDEFGHIKLMNPQRSTVWY\n1 10\n",
                "s.seed:3: symbol 1 groups 1, which is none of the 20 "
                "amino-acid letters ARNDCQEGHILKMFPSTWYV (raa's symbols "
                "group those alone)"},
        Refused{EXACT + "0 ACDEFGHIKLMNPQRSTVWY\n110\n",
                "s.seed:3: pattern 110 ends with 0, which groups every "
                "letter: a pattern begins and ends with a symbol that is not "
                "free"},
        Refused{"1 A C D E F G H I K L M N P Q R S T V W Y X\n1\n",
                "s.seed:1: symbol 1 groups X, which is none of the 20 "
                "amino-acid letters ARNDCQEGHILKMFPSTWYV (raa's symbols group "
                "those alone)"},
        Refused{EXACT + "1 11\n1\n",
                "s.seed:2: symbol 1 groups 1, which is none of the 20 "
                "amino-acid letters ARNDCQEGHILKMFPSTWYV (raa's symbols "
                "group those alone)"},
        Refused{EXACT + "111 111\n",
                "s.seed:2: pattern 111 is in the file twice"},
        Refused{EXACT + std::string(33, '1') + "\n",
                "s.seed:2: pattern " + std::string(33, '1') +
                    " spans 33 positions, beyond the 32 taken"},
        Refused{EXACT + "11 1 111 1111 11111 111111 1111111 11111111 "
                        "111111111\n",
                "s.seed:2: more than 8 patterns, the most a scheme takes"},
        Refused{EXACT + "# no pattern\n",
                "s.seed:3: no seed pattern in the file"},
        Refused{"", "s.seed:1: no seed pattern in the file"}));

TEST(Scheme, WritesWhatReadsBack) {
  // The free symbol is passed second but written third: symbols come out in the order in which the
  // patterns first use them, here 1, T, 0.
  const Scheme scheme = make_scheme(
      {exact_symbol(), free_symbol(), parse_symbol("T=" + MURPHY10)},
      "1T1T0T11,11T1");
  const std::string text = written(scheme, {"raa-seeds: a comment"});
  EXPECT_EQ(text,
            "# raa-seeds: a comment\n"
            "#lastdb -p\n"
            "1  A R N D C Q E G H I L K M F P S T W Y V\n"
            "T  A RK NDQE C G H ILMV FWY P ST\n"
            "0  ARNDCQEGHILKMFPSTWYV\n"
            "1T1T0T11\n"
            "11T1\n");
  EXPECT_EQ(read_text(text).patterns, scheme.patterns);
  EXPECT_EQ(read_text(text).symbols, scheme.symbols);
  // A name defined twice is written again before the pattern that needs it.
  const Scheme twice = read_text(EXACT + "1\n1 ARNDCQEGHILKMFPSTW YV\n11\n");
  EXPECT_EQ(written(twice),
            "#lastdb -p\n"
            "1  A R N D C Q E G H I L K M F P S T W Y V\n"
            "1\n"
            "1  ARNDCQEGHILKMFPSTW YV\n"
            "11\n");
  // Both symbols of this scheme are named 1, so the pattern text alone could not show a mix-up
  // between them; the symbols are compared as well.
  EXPECT_EQ(read_text(written(twice)).symbols, twice.symbols);
  EXPECT_EQ(read_text(written(twice)).patterns, twice.patterns);
  // raa's own "#lastdb -p" is read back and written once.
  EXPECT_EQ(written(read_text(written(twice))), written(twice));
}

TEST(Scheme, ASeedOfOneAndZeroIsTheSchemeOfItsAlphabet) {
  // F, W and Y share one group and the other 17 letters form the second, as the grouping printed
  // below shows.
  const Scheme scheme =
      scheme_of(test::row_of({{"FWY", 1}}), parse_seed("1101"));
  EXPECT_EQ(scheme.text(), "1101");
  EXPECT_EQ(subsets_text(scheme.symbols[0].grouping), "ARNDCQEGHILKMPSTV FWY");
  EXPECT_EQ(scheme.as_seed(), parse_seed("1101"));
  // A pattern without a 0 brings in no free symbol, so the alphabet's own symbol is the only one.
  EXPECT_EQ(scheme_of(test::singletons(), parse_seed("111")).symbols.size(),
            1u);
}

TEST(Scheme, RefusesWhatIsNoScheme) {
  const std::vector<SeedSymbol> symbols = {exact_symbol(), free_symbol()};
  EXPECT_ERROR(SchemeError, make_scheme(symbols, "1T1"),
               "pattern 1T1 names 'T', which is no symbol defined");
  // A trailing comma leaves an empty last pattern, which gets a different message from a wholly
  // empty set.
  EXPECT_ERROR(SchemeError, make_scheme(symbols, "101,"),
               "a set has an empty pattern");
  EXPECT_ERROR(SchemeError, make_scheme(symbols, ""), "a pattern is empty");
  EXPECT_ERROR(SchemeError, make_scheme(symbols, "11,101,11"),
               "pattern 11 is in the set twice");
  EXPECT_ERROR(SchemeError, make_scheme(symbols, "0111"),
               "pattern 0111 begins with 0, which groups every letter: a "
               "pattern begins and ends with a symbol that is not free");
  // A file may define a name again for the patterns that follow, but a list of symbols has no
  // point at which a second definition would take over, so the repeat is refused.
  EXPECT_ERROR(SchemeError, make_scheme({exact_symbol(), exact_symbol()}, "1"),
               "symbol 1 is defined twice");
  EXPECT_ERROR(SchemeError, parse_symbol("T=A RK"),
               "symbol T is not a clean partition line: NDCQEGHILMFPSTWYV "
               "never named (notes missing=NDCQEGHILMFPSTWYV): a symbol groups "
               "each of the 20 letters once");
  EXPECT_ERROR(SchemeError, parse_symbol("TT=A"),
               "a symbol is written NAME=GROUPING, NAME one printable "
               "character other than space, #, comma and =: not 'TT=A'");
  // A comma separates the patterns of a set, so it cannot also name a symbol.
  EXPECT_ERROR(SchemeError, parse_symbol(",=A"),
               "a symbol is written NAME=GROUPING, NAME one printable "
               "character other than space, #, comma and =: not ',=A'");
  // Lower-case letters do not count as letters here, although the file reader accepts a lower-case
  // definition of 0.
  EXPECT_ERROR(SchemeError, parse_symbol("T=ilmv"),
               "symbol T groups none of the 20 letters");
  // A lower-case word may stand before the groups without upsetting them or the symbol's name.
  EXPECT_EQ(parse_symbol("T=murphy " + MURPHY10).name, 'T');
}

}  // namespace
}  // namespace raa
