/*
 * Feeds the opening lines of short texts and of installed data files to a FileKind and checks the
 * kind it tells. Every input goes through one helper, which hands over a line at a time until the
 * detector has its answer or the stream ends, so texts in memory and files opened through
 * InputFile are told the same way. The table of texts checks the deciding line as well; the files
 * check the kind alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <raa/io/file_input.hpp>
#include <raa/io/file_kind.hpp>

namespace raa {
namespace {

// The kind of `text` and the line that tells it.
std::pair<std::string, std::size_t> kind_of(std::istream& in) {
  FileKind kind;
  std::string line;
  while (std::getline(in, line) && !kind.line(line)) {
  }
  return {std::string(kind.kind()), kind.where()};
}

// The cases fill the members by position, so their order matters. The name becomes part of the
// test's name: it must be unique and hold only letters, digits and underscores.
struct KindCase {
  std::string name;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string kind;
  std::size_t where;
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, AreToldByTheirFirstLines) {
  std::istringstream in(GetParam().text);
  EXPECT_EQ(kind_of(in), std::pair(GetParam().kind, GetParam().where));
}

// The openings as the programs that write them do (Clustal's from
// Biopython's test files, PHYLIP's from Felsenstein's documentation).
INSTANTIATE_TEST_SUITE_P(
    Openings, Kinds,
    ::testing::ValuesIn(std::vector<KindCase>{
        {"stockholm", "\n# STOCKHOLM 1.0\n", "a Stockholm alignment", 2},
        {"nexus", "#nexus\nbegin data;\n", "a NEXUS file", 1},
        {"fasta", ">sp|P69905|HBA_HUMAN\nMVLSPADKTN\n", "FASTA", 1},
        {"fastq", "@read1\nACGT\n+\nIIII\n", "FASTQ", 1},
        {"clustal", "CLUSTAL W (1.81) multiple sequence alignment\n\n",
         "a Clustal alignment", 1},
        {"clustal_2", "CLUSTAL 2.0.8 multiple sequence alignment\n",
         "a Clustal alignment", 1},
        {"muscle", "MUSCLE (3.8) multiple sequence alignment\n",
         "a Clustal alignment", 1},
        {"probcons", "PROBCONS version 1.12 multiple sequence alignment\n",
         "a Clustal alignment", 1},
        {"msaprobs", "MSAPROBS version 0.9.7 multiple sequence alignment\n",
         "a Clustal alignment", 1},
        {"kalign", "Kalign (2.0) alignment in ClustalW format\n",
         "a Clustal alignment", 1},
        {"phylip", "    5   42\nTurkey    AAGCTNGGGC\n", "a PHYLIP alignment",
         1},
        {"msf", "!!AA_MULTIPLE_ALIGNMENT 1.0\n", "an MSF alignment", 1},
        {"msf_header", "\n x.msf  MSF: 60  Type: P  Check: 1  ..\n",
         "an MSF alignment", 2},
        {"hmmer", "HMMER3/f [3.3.2 | Nov 2020]\nNAME  x\n", "a HMMER profile",
         1},
        {"genbank", "LOCUS       X 1 bp\n", "a GenBank record", 1},
        {"embl", "ID   HBA_HUMAN Reviewed; 142 AA.\n",
         "an EMBL or UniProt record", 1},
        {"binary", std::string("\x1f\x8b\x08\0", 4), "binary data", 1},
        {"binary_after_comment", std::string("# x\n\x7f\x45LF\n", 9),
         "binary data", 2},
        // The last control byte is binary; the blanks among them are not.
        {"binary_unit_separator", "AST C\x1f\n", "binary data", 1},
        {"blanks", "AST\tC\vDENQ\fFWY HKR\r\n", "", 1},
        {"score_matrix",
         "# BLOSUM62\n   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  "
         "Y  V  B  Z  X  *\n# a comment\nA  4 -1\n",
         "a score matrix", 2},
        {"pair_table", "A R N D C Q E G H I L K M F P S T W Y V\n\n0.0215\n",
         "a table of pair frequencies or counts", 1},
        {"table_header_alone", "A R N D C Q E G H I L K M F P S T W Y V\n",
         "a table of pair frequencies or counts", 1},
        {"background", "# Robinson\nA 0.07805\nR 0.05129\n",
         "a background file", 2},
        // Texts of no kind known: each reader's own messages tell them.
        {"alphabet", "AST C DENQ FWY HKR ILMV\n", "", 1},
        {"words", "hello world\n", "", 1},
        {"comments_only", "# only\n#=GF not Stockholm\n", "", 0},
        {"empty", "", "", 0},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// Files that Debian's data packages ship, read as the tools read them.
TEST(Kinds, OfDebianFiles) {
  const struct {
    std::string path, kind;
  } files[] = {
      {"/usr/share/ncbi/data/BLOSUM62", "a score matrix"},
      {"/usr/share/EMBOSS/data/EBLOSUM62", "a score matrix"},
      {"/usr/share/doc/hmmer/examples/testsuite/SMC_N.sto.gz",
       "a Stockholm alignment"},
      {"/usr/share/doc/hmmer/examples/testsuite/20aa.hmm.gz",
       "a HMMER profile"},
      {"/usr/share/doc/hmmer/examples/testsuite/ecori.fa", "FASTA"},
      {std::string(RAA_EXAMPLES_DIR) + "/blosum62.qij",
       "a table of pair frequencies or counts"},
  };
  for (const auto& [path, kind] : files) {
    // The data packages need not be installed, so a missing path is passed over without failing.
    if (!std::filesystem::exists(path)) continue;
    // The raw bytes of a .gz file would be binary data, as in the table above, so the kinds
    // expected here need a stream that gives the unpacked text.
    InputFile file(path);
    EXPECT_EQ(kind_of(file.stream()).first, kind) << path;
  }
}

}  // namespace
}  // namespace raa
