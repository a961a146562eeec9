/*
 * Pins how lines of an alphabet file become reports, and how those reports become text. Text goes
 * in through inspect_partitions, or inspect_line for a single line, and comes out as LineReport
 * values that hold the row, its normalized partition and the notes on what the line said. Those
 * reports then go to notes, not_clean_text, lowercase_name_text and print_table, whose wording is
 * compared character by character. One test reads random bytes through read_partitions as well, so
 * that the inspector and the reader cannot drift apart. Reports that one line of text cannot
 * produce, such as one with same_as set, are filled in by hand.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::FailingBuf;
using test::row_of;

// Takes a std::string, which carries its length, so NUL bytes inside the text reach the inspector.
// The name is the one that error messages quote.
Inspection inspect_text(const std::string& text) {
  std::istringstream in(text);
  return inspect_partitions(in, "alphabet.txt");
}

// One line of text and each note expected of it. The defaults are those of a line with nothing cut
// and at least one letter named.
struct NotesCase {
  std::string name;
  friend void PrintTo(const NotesCase& c, std::ostream* os) { *os << c.name; }
  std::string text;  // one line
  // The name tokens of the line, joined by one space whatever delimiters stood between them.
  std::string line_name;
  // In amino-acid order, not that of the line. It stays blank when the line names no letter at
  // all: `empty` says that instead of a list of all 20.
  std::string missing;
  // Letters found in more than one token, in amino-acid order; a letter doubled inside a single
  // token does not count.
  std::string repeated;
  // Bytes inside letter tokens that are no letters, once each, in the order they were met.
  std::string ignored;
  bool empty = false;
  // Bytes cut, counting the NUL itself but not the newline: "\0ILMV FWY\n" cuts 1 + 8 = 9.
  std::size_t nul = 0;
};

class LineNotes : public ::testing::TestWithParam<NotesCase> {};

TEST_P(LineNotes, SaysWhatTheLineAccepted) {
  const NotesCase& c = GetParam();
  const Inspection inspection = inspect_text(c.text);
  // Must stop the test on failure, since lines[0] is read next.
  ASSERT_EQ(inspection.lines.size(), 1u);
  const LineReport& line = inspection.lines[0];
  EXPECT_EQ(line.line, 1u);
  EXPECT_EQ(line.name, c.line_name);
  EXPECT_EQ(line.missing, c.missing);
  EXPECT_EQ(line.repeated, c.repeated);
  EXPECT_EQ(line.ignored, c.ignored);
  EXPECT_EQ(line.empty, c.empty);
  EXPECT_EQ(line.nul, c.nul);
  EXPECT_EQ(line.same_as, 0u);
}

// The notes default to none, so a case spells out just what it expects. The order of the arguments
// must follow the fields of NotesCase, which is filled by position.
NotesCase line_case(std::string name, std::string text, std::string line_name,
                    std::string missing = "", std::string repeated = "",
                    std::string ignored = "", bool empty = false,
                    std::size_t nul = 0) {
  return {std::move(name),
          std::move(text),
          std::move(line_name),
          std::move(missing),
          std::move(repeated),
          std::move(ignored),
          empty,
          nul};
}

// A line cut by a NUL byte, which may itself be one of `text`'s bytes.
NotesCase nul_case(std::string name, std::string_view text,
                   std::string line_name, std::string missing, std::size_t nul,
                   bool empty = false, std::string ignored = "") {
  // The text comes as a string_view made with the sv suffix, because a conversion from a plain
  // literal would end at the first NUL. `repeated` is fixed to blank: no case of a cut line
  // expects it.
  return line_case(std::move(name), std::string(text), std::move(line_name),
                   std::move(missing), "", std::move(ignored), empty, nul);
}

const std::string ALL_BUT_FWY = "ARNDCQEGHKPST";  // ILMV FWY names the rest

// The carriage return cases fix one rule: a single one at the very end of the line is dropped, and
// any other is an ordinary byte, so "FWY\r\r\n" still reports one as ignored. For the NUL cases,
// "\0x ARN" counts 6 bytes: the NUL, x, the space and three letters. The case names become test
// names, so they must be unique and hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineNotes,
    ::testing::ValuesIn(std::vector<NotesCase>{
        line_case("clean", "dayhoff6 AGPST C DENQ FWY HKR ILMV\n", "dayhoff6"),
        line_case("names_joined_by_one_space", "a-b ILMV,x1;FWY.c\n",
                  "a b x1 c", ALL_BUT_FWY),
        line_case("missing_in_aa_order", "WY ILMV\n", "", "ARNDCQEGHKFPST"),
        line_case("repeated_in_aa_order", "V AGPST C DENQ FWY HKR ILMVA\n", "",
                  "", "AV"),
        line_case("twice_in_one_token_is_not_repeated",
                  "AAGPST C DENQ FWY HKR ILMV\n", ""),
        line_case("ignored_once_each_in_order", "ILMVxz FxWY1\n", "",
                  ALL_BUT_FWY, "", "xz1"),
        line_case("ignored_before_the_first_letter", "ILMV 12FWY\n", "",
                  ALL_BUT_FWY, "", "12"),
        line_case("lower_case_token_is_a_name", "ag ST\n", "ag",
                  "ARNDCQEGHILKMFPWYV"),
        line_case("empty_line", "\n", "", "", "", "", true),
        line_case("only_delimiters_and_names", " ,murphy; 42 -\n", "murphy 42",
                  "", "", "", true),
        line_case("final_carriage_return", "ILMV FWY\r\n", "", ALL_BUT_FWY),
        line_case("final_carriage_return_at_end_of_text", "ILMV FWY\r", "",
                  ALL_BUT_FWY),
        line_case("final_carriage_return_alone", "ILMV FWY \r\n", "",
                  ALL_BUT_FWY),
        line_case("final_carriage_return_of_a_name", "ILMV FWY murphy\r\n",
                  "murphy", ALL_BUT_FWY),
        line_case("carriage_return_before_a_delimiter", "ILMV\r FWY\n", "",
                  ALL_BUT_FWY, "", "\r"),
        line_case("carriage_return_before_a_final_space", "ILMV FWY\r \n", "",
                  ALL_BUT_FWY, "", "\r"),
        line_case("carriage_return_inside_a_token", "IL\rMV FWY\r\n", "",
                  ALL_BUT_FWY, "", "\r"),
        line_case("carriage_returns_of_a_name", "x\r\r ILMV FWY\n", "x\r\r",
                  ALL_BUT_FWY),
        line_case("two_final_carriage_returns", "ILMV FWY\r\r\n", "",
                  ALL_BUT_FWY, "", "\r"),
        // The NUL and every byte after it up to the newline are cut.
        nul_case("nul_ends_the_text", "ILMV FWY\0x ARN\n"sv, "", ALL_BUT_FWY,
                 6),
        nul_case("nul_before_the_newline", "ILMV FWY\0\n"sv, "", ALL_BUT_FWY,
                 1),
        nul_case("nul_at_the_end_of_the_text", "ILMV FWY\0xy"sv, "",
                 ALL_BUT_FWY, 3),
        nul_case("nuls_after_the_first_are_cut_too", "ILMV FWY\0\0\0\n"sv, "",
                 ALL_BUT_FWY, 3),
        nul_case("nul_after_a_delimiter", "ILMV FWY \0 C\n"sv, "", ALL_BUT_FWY,
                 3),
        nul_case("nul_cuts_a_final_carriage_return", "ILMV FWY\0\r\n"sv, "",
                 ALL_BUT_FWY, 2),
        // What the NUL leaves ends in this carriage return.
        nul_case("carriage_return_before_a_nul", "ILMV FWY\r\0\n"sv, "",
                 ALL_BUT_FWY, 1),
        // The count goes on across the reader's 64 KiB chunks.
        nul_case("nul_before_a_long_tail",
                 "ILMV FWY\0"s + std::string(100000, 'x') + "\n", "",
                 ALL_BUT_FWY, 100001),
        nul_case("nul_first", "\0ILMV FWY\n"sv, "", "", 9, true),
        nul_case("nul_inside_a_name", "murphy\0 ILMV\n"sv, "murphy", "", 6,
                 true),
        nul_case("nul_after_an_ignored_byte", "ILMV FWYx\0A\n"sv, "",
                 ALL_BUT_FWY, 2, false, "x"),
        line_case("bytes_outside_ascii", "ILMV\xce\xb1 FWY\n", "", ALL_BUT_FWY,
                  "", "\xce\xb1"),
    }),
    [](const auto& test_case) { return test_case.param.name; });

// Lines are compared as groupings, so the order of letters and of subsets does not matter, and
// same_as gives the number of the earliest equal line, counted from 1.
TEST(InspectPartitions, RowsAreNormalizedAndFirstEqualLineIsNamed) {
  const Inspection inspection = inspect_text(
      "ILMV FWY\n"
      "\n"
      "LIMV YWF\n"
      "ARNDCQEGHILKMFPSTWYV\n"
      "FYW x ARNDCQEGHIKLMPSTV\n");
  ASSERT_EQ(inspection.lines.size(), 5u);
  EXPECT_FALSE(inspection.truncated);
  const PartitionRow fwy = row_of({{"FWY", 1}});
  EXPECT_EQ(inspection.lines[0].partition, fwy);
  EXPECT_EQ(inspection.lines[2].partition, fwy);
  const std::vector<std::size_t> same_as = {0, 0, 1, 2, 1};
  for (std::size_t i = 0; i < same_as.size(); ++i) {
    EXPECT_EQ(inspection.lines[i].line, i + 1);
    EXPECT_EQ(inspection.lines[i].same_as, same_as[i]) << "line " << i + 1;
  }
  // A complete line that repeats an earlier partition is not clean either.
  EXPECT_TRUE(inspection.lines[3].missing.empty());
  EXPECT_FALSE(inspection.lines[3].clean());
  EXPECT_TRUE(inspect_text("hp2 AGTSNQDEHRKP CMFILVWY").lines[0].clean());
}

// Every note belongs to its own line: a line with all of them leaves a clean
// line after it clean, and a byte ignored again is reported again.
TEST(InspectPartitions, NotesStartAfreshOnEachLine) {
  // The s suffix keeps what follows the NUL; without it the text would end there and the other two
  // lines would be lost. In the first line A and G stand in two tokens, x is ignored inside AGx,
  // and the NUL with zz makes 3 bytes cut.
  const Inspection inspection = inspect_text(
      "x1 AGx C AG\0zz\n"
      "hp2 AGTSNQDEHRKP CMFILVWY\n"
      "ILMVx FWY\n"s);
  ASSERT_EQ(inspection.lines.size(), 3u);
  EXPECT_EQ(inspection.lines[0].name, "x1");
  EXPECT_EQ(notes(inspection.lines[0]),
            "missing=RNDQEHILKMFPSTWYV,repeated=AG,ignored=x,nul=3");
  EXPECT_EQ(inspection.lines[1].name, "hp2");
  EXPECT_EQ(notes(inspection.lines[1]), "");
  EXPECT_TRUE(inspection.lines[1].clean());
  EXPECT_EQ(inspection.lines[2].name, "");
  EXPECT_EQ(notes(inspection.lines[2]), "missing=ARNDCQEGHKPST,ignored=x");
}

TEST(InspectPartitions, ReadsNoMoreLinesThanTheReader) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += "ILMV FWY\n";
  Inspection inspection = inspect_text(text);
  EXPECT_EQ(inspection.lines.size(), 256u);
  EXPECT_FALSE(inspection.truncated);
  inspection = inspect_text(text + "AG");
  EXPECT_EQ(inspection.lines.size(), 256u);
  EXPECT_TRUE(inspection.truncated);
}

// A failed read must throw, rather than return the lines read before it as if the file had ended
// there.
TEST(InspectPartitions, ReadErrorIsNotEndOfFile) {
  FailingBuf buf("ILMV FWY\nAG");
  std::istream in(&buf);
  EXPECT_ERROR(ReadError, inspect_partitions(in, "alphabet.txt"),
               "cannot read alphabet.txt");
}

TEST(InspectPartitions, OpenError) {
  EXPECT_ERROR(OpenError, inspect_partitions(std::string("/nonexistent/a")),
               "cannot open /nonexistent/a (reading mode)");
}

// The inspector must see the very rows raa-condense works on: random text
// over letters, delimiters and other bytes, read both ways.
TEST(InspectPartitions, RowsEqualThoseOfTheReader) {
  // The newline stands three times among 34 bytes, so 400 draws give about 35 lines, some of them
  // empty, far below the limit of 256. The NUL is added apart because a string built from a
  // literal stops at it.
  const std::string bytes =
      std::string("ARNDCQEGHILKMFPSTWYVax1\r\n\n\n \t,;.-") +
      std::string(1, '\0');
  // The fixed seed makes a failing round repeatable with the same standard library. The range
  // includes both ends, hence size() - 1.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += bytes[pick(random)];
    std::istringstream in(text);
    PartitionTable table{};
    const ReadResult read = read_partitions(in, table, nullptr);
    const Inspection inspection = inspect_text(text);
    ASSERT_EQ(inspection.lines.size(), read.count);
    for (std::size_t p = 0; p < read.count; ++p) {
      ASSERT_EQ(inspection.lines[p].row, table[p])
          << "line " << p + 1 << " of round " << round;
      // Changes table[p] in place, so the raw row has to be compared before this step.
      normalize(table[p]);
      ASSERT_EQ(inspection.lines[p].partition, table[p])
          << "line " << p + 1 << " of round " << round;
    }
  }
}

// One line of text, as parse_partition takes it: its row as read, and the
// notes of the line it would be in a file.
TEST(InspectLine, ReportsTheOneLine) {
  // C's token comes first, so C is labelled 0 and A and G 1, the other
  // letters 0 with C; normalized, A's subset is 0.
  LineReport line = inspect_line("x C AG\n");
  EXPECT_EQ(line.row, row_of({{"AG", 1}}));
  EXPECT_EQ(line.partition, row_of({{"AG", 0}}, 1));
  EXPECT_EQ((std::pair{line.name, notes(line)}),
            (std::pair{"x"s, "missing=RNDQEHILKMFPSTWYV"s}));
  // Lower case is no letter: the line names none.
  line = inspect_line("lvim c ag");
  EXPECT_EQ((std::pair{line.name, notes(line)}),
            (std::pair{"lvim c ag"s, "empty"s}));
  EXPECT_EQ(line.row, row_of({}));
  // No text and a lone newline are both one empty line, numbered 1, not zero lines.
  for (const std::string_view text : {""sv, "\n"sv}) {
    line = inspect_line(text);
    EXPECT_EQ(line.line, 1u);
    EXPECT_EQ(notes(line), "empty");
  }
  EXPECT_TRUE(inspect_line("AGPST C DENQ FWY HKR ILMV").clean());
  // A newline may end the text, as above, but text after it would be a second line and is refused.
  EXPECT_THROW(inspect_line("ILMV\nFWY"), Error);
}

TEST(Notes, AllKindsInTheirOrder) {
  LineReport line;
  EXPECT_EQ(notes(line), "");
  line.missing = "WY";
  line.repeated = "A";
  line.ignored = "x\\";
  line.nul = 14;
  line.same_as = 3;
  EXPECT_EQ(notes(line),
            "missing=WY,repeated=A,ignored=x\\\\,nul=14,same_as=3");
  LineReport empty;
  empty.nul = 1;
  empty.empty = true;
  empty.same_as = 12;
  EXPECT_EQ(notes(empty), "nul=1,empty,same_as=12");
}

// The length 25 is passed because the literal holds a NUL at its 21st byte; the NUL and ILMV are
// the 5 bytes cut. A clean line gives an empty text, so callers can test for that.
TEST(NotCleanText, EachFaultInWordsThenTheNotes) {
  EXPECT_EQ(not_clean_text(inspect_line(
                std::string_view("AGPST C DENQ FWY HKR\0ILMV", 25))),
            "not a clean partition line: ILMV never named; a NUL byte cuts "
            "off 5 bytes (notes missing=ILMV,nul=5)");
  EXPECT_EQ(not_clean_text(inspect_line("AGPST C DENQ FWY HKR ILMVAx!")),
            "not a clean partition line: A named more than once; characters "
            "'x!' ignored (notes repeated=A,ignored=x!)");
  EXPECT_EQ(not_clean_text(inspect_line("lvim")),
            "not a clean partition line: no amino-acid letter named (letters "
            "are upper case) (notes empty)");
  // Built by hand, since a line inspected alone has no earlier line to repeat.
  LineReport again;
  again.same_as = 2;
  EXPECT_EQ(not_clean_text(again),
            "not a clean partition line: the same partition as line 2 (notes "
            "same_as=2)");
  EXPECT_EQ(not_clean_text(inspect_line("AGPST C DENQ FWY HKR ILMV")), "");
}

// A lower-case word of amino-acid letters is a name, as raa-condense reads
// it: said where the line misses one of its letters, so that "... P st" is
// not left at "missing=ST".
struct LowercaseCase {
  std::string text;
  // Starts with "; " so that it can follow another message directly; blank where nothing is to be
  // said.
  std::string said;
};

class LowercaseName : public ::testing::TestWithParam<LowercaseCase> {};

TEST_P(LowercaseName, SaidWhereItsLettersAreMissing) {
  EXPECT_EQ(lowercase_name_text(inspect_line(GetParam().text)),
            GetParam().said);
}

// One letter named elsewhere is enough for silence: in "half ILMV FWY" H and A are missing, but L
// and F are named. "hp2" and "xo" are passed over for characters that are no amino-acid letters.
INSTANTIATE_TEST_SUITE_P(
    Lines, LowercaseName,
    ::testing::ValuesIn(std::vector<LowercaseCase>{
        {"AG C DENQ HKR ILMV FWY P st",
         "; 'st' is amino-acid letters in lower case, read as the name: "
         "letters are upper case, as 'ST'"},
        {"ILMV FWY dn qe",
         "; 'dn' and 'qe' are amino-acid letters in lower case, read as the "
         "name: letters are upper case, as 'DN QE'"},
        // The letters named elsewhere, some or all, or a word of other
        // characters.
        {"ST AG C DENQ HKR ILMV FWY P st", ""},
        {"half ILMV FWY", ""},
        {"murphy10 LVIM C A G ST P FYW EDNQ KR H", ""},
        {"ILMV FWY hp2 xo", ""},
    }));

TEST(NotCleanText, EndsWithTheLowerCaseName) {
  EXPECT_EQ(not_clean_text(inspect_line("AG C DENQ HKR ILMV FWY P st")),
            "not a clean partition line: ST never named (notes missing=ST); "
            "'st' is amino-acid letters in lower case, read as the name: "
            "letters are upper case, as 'ST'");
}

// In the second line "ag" is a name, and the letters not named join S and T, which leaves one
// subset. Its score rounds to zero at six decimals but keeps its sign, hence -0.000000. The clean
// first line still ends in a tab, before its blank notes column.
TEST(PrintTable, HeaderThenOneRowPerLine) {
  // hp2 scores 0.3177060 and its information is 0.1491358 (both worked out
  // in evaluation_test.cpp); one subset of all letters is -4.9999988e-7 by
  // either.
  const Inspection inspection = inspect_text(
      "hp2 AGTSNQDEHRKP CMFILVWY\n"
      "ag ST\n");
  std::ostringstream out;
  print_table(inspection, out);
  EXPECT_EQ(out.str(),
            "line\tname\tsubsets\tscore\tinformation\tpartition\tnotes\n"
            "1\thp2\t2\t0.317706\t0.149136\tARNDQEGHKPST CILMFWYV\t\n"
            "2\tag\t1\t-0.000000\t-0.000000\tARNDCQEGHILKMFPSTWYV\t"
            "missing=ARNDCQEGHILKMFPWYV\n");
}

TEST(SubsetsText, DisplayOrderWithSpaces) {
  EXPECT_EQ(subsets_text(test::singletons()),
            "A R N D C Q E G H I L K M F P S T W Y V");
  EXPECT_EQ(subset_count(test::singletons()), 20);
  EXPECT_EQ(subset_count(row_of({})), 1);
}

}  // namespace
}  // namespace raa
