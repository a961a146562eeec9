#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/line_report.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

using namespace std::string_literals;

struct KindCase {
  std::string name;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string kind;  // empty: read as an alphabet file
  std::size_t line = 0;
};

std::string twenty_letters() {
  return "A R N D C Q E G H I L K M F P S T W Y V";
}

// The first lines of files of each kind as Debian ships them, and the
// alphabet lines that look like some of them.
std::vector<KindCase> kind_cases() {
  return {
      {"stockholm", "# STOCKHOLM 1.0\n#=GF ID fn3\nseq1 ACDE\n//\n",
       "a Stockholm alignment", 1},
      {"fasta", ">sp|P69905|HBA_HUMAN\nMVLSPADKTNVKAAWGKVGAHAGEY\n", "FASTA",
       1},
      {"fasta after blank lines", "\n\n>s\nMKV\n", "FASTA", 3},
      {"clustal", "CLUSTAL W (1.83) multiple sequence alignment\n\n",
       "a Clustal alignment", 1},
      {"hmmer profile", "HMMER3/f [3.1b2 | February 2015]\nNAME  fn3\n",
       "a HMMER profile", 1},
      {"genbank", "LOCUS       SCU49845     5028 bp    DNA\n",
       "a GenBank record", 1},
      {"uniprot", "ID   HBA_HUMAN               Reviewed;         142 AA.\n",
       "an EMBL or UniProt record", 1},
      {"phylip", " 4 120\nseq1 MKV\n", "a PHYLIP alignment", 1},
      {"score matrix",
       "# BLOSUM62\n   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  "
       "Y  V  B  Z  X  *\nA  4 -1 -2 -2  0\n",
       "a score matrix", 2},
      {"pair table", "   " + twenty_letters() + "\n0.0215\n0.0023 0.0178\n",
       "a table of pair frequencies or counts", 1},
      {"background file", "A 0.074\nR 0.052\n", "a background file", 1},
      {"control bytes", "\x01\x02\x03 ILMV\n", "binary data", 1},
      // Alphabet lines that open like some of those kinds.
      {"the 20 letters apart alone", twenty_letters() + "\n", ""},
      {"the 20 letters apart, then a line of letters",
       twenty_letters() + "\nILMV FWY\n", ""},
      {"a partition whose first subset is ID",
       "ID KR AST NE C G H LMV FY P W Q\n", ""},
      {"ID and a space, no record", "ID FWY\n", ""},
      {"comment lines before the alphabets",
       "# Murphy et al. 2000\nmurphy10 LVIMC AG ST FYW EDNQ KR P H\n", ""},
      {"a NUL byte, which the format reads", "ILMV FWY\0junk\n"s, ""},
      {"a lower-case line", "ilmv fwy\n", ""},
      {"an empty file", "", ""},
      {"only comments", "# nothing here\n# nor here\n", ""},
  };
}

class AlphabetFileKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(AlphabetFileKind, RefusesOtherKindsAndReadsAlphabetsAsTheyAre) {
  const KindCase& c = GetParam();
  std::istringstream in(c.text);
  if (c.kind.empty()) {
    // Read exactly as without the look at its kind.
    const Inspection inspection = inspect_alphabet_file(in, "a.txt");
    std::istringstream again(c.text);
    const Inspection plain = inspect_partitions(again, "a.txt");
    ASSERT_EQ(inspection.lines.size(), plain.lines.size());
    for (std::size_t i = 0; i < plain.lines.size(); ++i) {
      EXPECT_EQ(inspection.lines[i].row, plain.lines[i].row);
      EXPECT_EQ(inspection.lines[i].name, plain.lines[i].name);
      EXPECT_EQ(notes(inspection.lines[i]), notes(plain.lines[i]));
    }
    return;
  }
  EXPECT_THROW(
      {
        try {
          inspect_alphabet_file(in, "a.txt");
        } catch (const AlphabetFileError& e) {
          EXPECT_EQ(e.kind(), c.kind);
          EXPECT_EQ(e.line(), c.line);
          EXPECT_EQ(std::string(e.what()),
                    "a.txt:" + std::to_string(c.line) + ": this looks like " +
                        c.kind +
                        "; an alphabet file holds a partition a line, as 'AST "
                        "RQEK ND C G H ILMV FY P W'");
          throw;
        }
      },
      AlphabetFileError);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlphabetFileKind,
                         ::testing::ValuesIn(kind_cases()));

// The look ahead stops at the lines the reader reads: a file of more than
// 256 comment lines and then FASTA is read as the reader reads it.
TEST(AlphabetFile, LooksNoFurtherThanTheLinesRead) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "# comment\n";
  text += ">s\nMKV\n";
  std::istringstream in(text);
  const Inspection inspection = inspect_alphabet_file(in, "a.txt");
  EXPECT_EQ(inspection.lines.size(), MAX_PARTITIONS);
  EXPECT_TRUE(inspection.truncated);
}

// A read error during the look ahead is the reader's ReadError, not the end.
TEST(AlphabetFile, ReadErrorIsNoEnd) {
  test::FailingBuf buffer("ILMV FWY\nAST");
  std::istream in(&buffer);
  EXPECT_ERROR(ReadError, inspect_alphabet_file(in, "a.txt"),
               "cannot read a.txt");
}

// Every alphabet file of examples/ reads as it did.
TEST(AlphabetFile, ExamplesReadAsAlphabets) {
  for (const auto& entry :
       std::filesystem::directory_iterator(RAA_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    const Inspection inspection = inspect_alphabet_file(entry.path().string());
    EXPECT_EQ(inspection.lines.size(),
              inspect_partitions(entry.path().string()).lines.size());
  }
  EXPECT_THROW(
      inspect_alphabet_file(std::string(RAA_EXAMPLES_DIR) + "/blosum62.qij"),
      AlphabetFileError);
}

}  // namespace
}  // namespace raa
