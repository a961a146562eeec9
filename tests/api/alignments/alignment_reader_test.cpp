/*
 * Runs the alignment reader on small Stockholm and FASTA texts held in memory and checks the rows
 * it gives or the message it refuses with. Each Layout must come back as the same shared names and
 * rows, while each BadCase must raise AlignmentError with its line and reason. Both kinds go
 * through read_text, which supplies the file name that the messages quote. Tests of the format,
 * and of what is given before an error, call next() themselves, one alignment at a time.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

// The name is only a label for messages: FASTA texts are read under it too, so the format has to
// come from the text and not from the ending.
std::vector<Alignment> read_text(const std::string& text) {
  std::istringstream in(text);
  return read_alignments(in, "a.sto");
}

const std::vector<std::string> NAMES = {"s1", "s2", "s3"};
// The rows mix both gap characters, lower case and an x, so a reader that folded case or unified
// the gaps would fail.
const std::vector<std::string> ROWS = {"AR-Dc", "ARxDC", ".RNDC"};

struct Layout {
  std::string name;
  // gtest finds this through argument-dependent lookup and prints the name where it would
  // otherwise dump the members' bytes.
  friend void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }
  std::string text;
};

class SameAlignment : public ::testing::TestWithParam<Layout> {};

// Every layout holds the rows above, byte for byte, in that order.
TEST_P(SameAlignment, ReadsTheRowsAsWritten) {
  const std::vector<Alignment> alignments = read_text(GetParam().text);
  // Stops the test here on a wrong count, since the lines below index the first alignment.
  ASSERT_EQ(alignments.size(), 1u);
  EXPECT_EQ(alignments[0].names, NAMES);
  EXPECT_EQ(alignments[0].rows, ROWS);
  EXPECT_EQ(alignments[0].columns(), 5u);
}

// In the second layout s1 arrives as AR, -D and c, which join to AR-Dc; the order of the names is
// that of the first block, although the second starts with s3. FASTA sequence lines lose their
// inner white space, so AR x DC gives ARxDC. Two layouts end without a final newline, which must
// not cost the last line.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SameAlignment,
    ::testing::Values(
        Layout{"stockholm_one_block",
               "# STOCKHOLM 1.0\ns1 AR-Dc\ns2 ARxDC\ns3 .RNDC\n//\n"},
        // Pieces joined by name; the second block lists them in another
        // order, and every kind of mark-up line is skipped.
        Layout{"stockholm_blocks_and_markup",
               "\n\n# STOCKHOLM 1.0\n#=GF ID test\n#=GS s1 DE one\n\n"
               "s1   AR\n#=GR s1 SS HH\ns2   AR\ns3   .R\n#=GC SS_cons HH\n"
               "# a comment\n\ns3 ND\ns1 -D\ns2 xD\n\ns1 c\ns2 C\ns3 C\n//"},
        Layout{"stockholm_crlf_and_tabs",
               "# STOCKHOLM 1.0 \r\ns1\tAR-Dc\r\n s2 \tARxDC \r\ns3 "
               ".RNDC\r\n//\r\n\r\n"},
        Layout{"fasta_wrapped",
               ">s1 a description\nAR\n-Dc\n>s2\nAR x DC\n\n>s3\t\n.RNDC"},
        Layout{"fasta_crlf",
               ">s1\r\nAR-Dc\r\n>s2\r\nARxDC\r\n>s3\r\n.RNDC\r\n"},
        Layout{"fasta_after_blank_lines",
               "\n \n>s1\nAR-Dc\n>s2\nARxDC\n>s3\n.RNDC\n"}));

TEST(AlignmentReader, ReadsEveryAlignmentOfAStockholmFile) {
  const std::vector<Alignment> alignments = read_text(
      "# STOCKHOLM 1.0\na AC\nb AD\n//\n\n# STOCKHOLM 1.0\n"
      "#=GF ID two\nc W\n//\n# STOCKHOLM 1.0\nd -\ne Y\nf .\n//\n");
  ASSERT_EQ(alignments.size(), 3u);
  EXPECT_EQ(alignments[0].names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(alignments[0].rows, (std::vector<std::string>{"AC", "AD"}));
  EXPECT_EQ(alignments[1].rows, (std::vector<std::string>{"W"}));
  // A row of nothing but a gap is still a sequence, so d and f are kept.
  EXPECT_EQ(alignments[2].names, (std::vector<std::string>{"d", "e", "f"}));
  EXPECT_EQ(alignments[0].first_line, 1u);
  EXPECT_EQ(alignments[0].last_line, 4u);
  EXPECT_EQ(alignments[1].first_line, 6u);
  EXPECT_EQ(alignments[2].last_line, 14u);
}

TEST(AlignmentReader, TellsTheFormat) {
  std::istringstream stockholm("# STOCKHOLM 1.0\na A\n//\n");
  AlignmentReader a(stockholm, "a");
  Alignment alignment;
  ASSERT_TRUE(a.next(alignment));
  EXPECT_EQ(a.format(), AlignmentFormat::stockholm);
  // Once an alignment has been given, the end of the text is a plain false; a text with none at
  // all is an error, as the case "empty" below shows.
  EXPECT_FALSE(a.next(alignment));

  std::istringstream fasta(">a\nA\n");
  AlignmentReader b(fasta, "b");
  ASSERT_TRUE(b.next(alignment));
  EXPECT_EQ(b.format(), AlignmentFormat::fasta);
  EXPECT_FALSE(b.next(alignment));
}

struct BadCase {
  std::string name;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  // May hold a NUL byte: such a case passes its length to std::string, as a bare literal would be
  // cut at the NUL.
  std::string text;
  std::string message;
};

class BadAlignment : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAlignment, IsRefusedWithItsLineAndReason) {
  EXPECT_ERROR(AlignmentError, read_text(GetParam().text),
               "a.sto:" + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAlignment,
    ::testing::Values(
        BadCase{"empty", "", "1: the file holds no alignment"},
        BadCase{"blank", "\n \n\t\n", "4: the file holds no alignment"},
        BadCase{"neither_format", "\nHELLO WORLD\n",
                "2: the text is neither Stockholm, which opens with '# "
                "STOCKHOLM 1.0', nor FASTA, which opens with '>': it opens "
                "with 'HELLO WORLD'"},
        BadCase{"clustal", "\nCLUSTAL W (1.81) multiple sequence alignment\n",
                "2: this looks like a Clustal alignment; alignments are read "
                "in Stockholm or aligned FASTA form"},
        // A table's header tells a table from a matrix by the line after it;
        // the line named is the file's first, as for any text of another
        // kind.
        BadCase{"score_matrix",
                "# a matrix\n   A R N D C Q E G H I L K M F P S T W Y V\n"
                "A 4\n",
                "1: this looks like a score matrix; alignments are read in "
                "Stockholm or aligned FASTA form"},
        BadCase{"other_version", "# STOCKHOLM 2.0\n",
                "1: the text is neither Stockholm, which opens with '# "
                "STOCKHOLM 1.0', nor FASTA, which opens with '>': it opens "
                "with '# STOCKHOLM 2.0'"},
        BadCase{"binary_opening", std::string("\x1f\x8b\x08\0", 4),
                "1: this looks like binary data; alignments are read in "
                "Stockholm or aligned FASTA form"},
        BadCase{"line_without_sequence", "# STOCKHOLM 1.0\ns1 ACD\ns2   \n//\n",
                "3: the line names 's2' but holds no sequence"},
        BadCase{"line_of_three_fields", "# STOCKHOLM 1.0\ns1 AC D\n//\n",
                "2: the line holds 3 fields; a sequence line holds a name "
                "and its sequence, with no white space inside it"},
        BadCase{"stockholm_unequal",
                "# STOCKHOLM 1.0\ns1 AC\ns2 AC\n\ns1 D\ns2 DE\ns3 ACD\n//\n",
                "3: sequence 's2' has 4 columns, where 's1', the first, has "
                "3"},
        BadCase{"fasta_unequal", ">s1\nACD\n>s2 two\nAC\n>s3\nACD\n",
                "3: sequence 's2' has 2 columns, where 's1', the first, has "
                "3: in aligned FASTA every sequence has the same length once "
                "white space is removed"},
        BadCase{"without_sequences", "# STOCKHOLM 1.0\n#=GF ID none\n\n//\n",
                "4: the alignment opened at line 1 holds no sequence"},
        BadCase{"second_without_sequences",
                "# STOCKHOLM 1.0\na A\n//\n# STOCKHOLM 1.0\n//\n",
                "5: the alignment opened at line 4 holds no sequence"},
        BadCase{"no_end", "# STOCKHOLM 1.0\ns1 ACD\ns2 ACD\n",
                "4: the file ends before the // that closes the alignment "
                "opened at line 1"},
        BadCase{"cut_in_the_second",
                "# STOCKHOLM 1.0\na A\n//\n"
                "# STOCKHOLM 1.0\nb C",
                "5: the file ends before the // that closes the alignment "
                "opened at line 4"},
        BadCase{"text_after_end", "# STOCKHOLM 1.0\na A\n// x\n",
                "3: text after //: 'x'"},
        BadCase{"text_between_alignments",
                "# STOCKHOLM 1.0\na A\n//\n\nb C\n//\n",
                "5: after //, 'b C' opens no alignment: each opens with '# "
                "STOCKHOLM 1.0'"},
        BadCase{"long_name_shown_cut",
                "# STOCKHOLM 1.0\n" + std::string(40, 'n') + "\n//\n",
                "2: the line names '" + std::string(32, 'n') +
                    "...' but holds no sequence"}));

TEST(AlignmentReader, AStreamThatFailsIsAReadError) {
  // The text lacks its closing //, so a reader that took the failure for the end of the file would
  // raise AlignmentError instead of ReadError.
  test::FailingBuf buffer("# STOCKHOLM 1.0\na AC\n");
  std::istream in(&buffer);
  EXPECT_ERROR(ReadError, read_alignments(in, "a.sto"), "cannot read a.sto");
}

// Alignments after a bad one are never reached, but those before it are
// given.
TEST(AlignmentReader, GivesTheAlignmentsBeforeABadOne) {
  std::istringstream in("# STOCKHOLM 1.0\na A\n//\n# STOCKHOLM 1.0\nb\n//\n");
  // The reader is called directly because read_alignments returns its vector only when all went
  // well; the exception would take the first alignment with it.
  AlignmentReader reader(in, "a.sto");
  Alignment alignment;
  ASSERT_TRUE(reader.next(alignment));
  EXPECT_EQ(alignment.rows, std::vector<std::string>{"A"});
  // The line is counted from the start of the file, 5, and not from the second header, which would
  // make it 2.
  EXPECT_ERROR(AlignmentError, reader.next(alignment),
               "a.sto:5: the line names 'b' but holds no sequence");
}

}  // namespace
}  // namespace raa
