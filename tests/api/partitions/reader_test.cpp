/*
 * Pins how partition text becomes rows of subset numbers, through the stream, path and
 * single-string entry points. Case tables pair input text with the expected rows, and
 * parameterized tests run the reader or parser on them. The rule behind the expected numbers is
 * that tokens holding a known upper-case letter are counted from 0 along a line, while other
 * tokens take no number. Further tests cover the 256-line limit, open and read errors, and the
 * renumbering in detail::next_subset that keeps labels distinct once the counter reaches its
 * limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/partitions/reader.hpp>

#include "partitions/reader_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using namespace std::string_literals;
using test::FailingBuf;
using test::row_of;

struct ReadCase {
  std::string name;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages in
  // place of the raw fields.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string echo;  // after the section title
  std::vector<PartitionRow> rows;
};

class ReadPartitions : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPartitions, EchoesTokensAndFillsOneRowPerLine) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.text);
  std::ostringstream echo;
  // The reader writes just the letters a line names, so the other entries compared below keep what
  // this initialization gives them.
  PartitionTable table{};
  const ReadResult result = read_partitions(in, table, &echo);

  EXPECT_EQ(echo.str(), "* READ : \n" + c.echo);
  ASSERT_EQ(result.count, c.rows.size());
  EXPECT_FALSE(result.truncated);
  for (std::size_t p = 0; p < c.rows.size(); ++p) {
    EXPECT_EQ(table[p], c.rows[p]) << "row " << p;
  }
  for (std::size_t p = c.rows.size(); p < MAX_PARTITIONS; ++p) {
    ASSERT_EQ(table[p], PartitionRow{}) << "row " << p << " was written";
  }
}

// Expected for a line with no lettered token or with a single one: the first token gets 0, which
// unnamed letters already hold in a zeroed row.
const PartitionRow ONE_SUBSET = row_of({});
// ILMV needs no pair because its number is 0, the same as the unnamed letters.
const PartitionRow ILMV_FWY = row_of({{"FWY", 1}});

// In the echo a tab follows a token and a newline ends a line, even if the file lacks the last
// one. "AG ST \n" ends in two tabs, one for ST and one for the empty piece before the newline,
// while leading delimiters add nothing. "A A" gives A first 0 and then 1, and the later write
// stays. Literals with a NUL inside need the s suffix, since conversion from a plain literal stops
// at the NUL. Spaces set the long lengths: 4 + 293 + 3 = 300 and 4 + 248 + 3 = 255.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadPartitions,
    ::testing::ValuesIn(std::vector<ReadCase>{
        {"empty_file", "", "", {}},
        {"one_line", "ILMV FWY\n", "ILMV\tFWY\t\n", {ILMV_FWY}},
        {"no_final_newline", "ILMV FWY", "ILMV\tFWY\t\n", {ILMV_FWY}},
        {"newline_ends_last_line",
         "ILMV FWY\nC\n",
         "ILMV\tFWY\t\nC\t\n",
         {ILMV_FWY, ONE_SUBSET}},
        {"every_delimiter",
         "AG,ST;C.DE-KR\tH W\n",
         "AG\tST\tC\tDE\tKR\tH\tW\t\n",
         {row_of(
             {{"ST", 1}, {"C", 2}, {"DE", 3}, {"KR", 4}, {"H", 5}, {"W", 6}})}},
        {"carriage_return_echoed_and_ignored",
         "ILMV FWY\r\n",
         "ILMV\tFWY\r\t\n",
         {ILMV_FWY}},
        {"only_delimiters_no_newline", " ,;.-\t", "\n", {ONE_SUBSET}},
        {"only_delimiters", " ,;.-\t\n", "\t\n", {ONE_SUBSET}},
        {"empty_lines", "\n\n", "\t\n\t\n", {ONE_SUBSET, ONE_SUBSET}},
        {"space_before_newline",
         "AG ST \n",
         "AG\tST\t\t\n",
         {row_of({{"ST", 1}})}},
        {"leading_delimiters",
         "  ,AG ST\n",
         "AG\tST\t\n",
         {row_of({{"ST", 1}})}},
        {"lower_case_matches_nothing", "ag ST\n", "ag\tST\t\n", {ONE_SUBSET}},
        {"last_occurrence_wins", "A A\n", "A\tA\t\n", {row_of({{"A", 1}})}},
        {"token_without_letter_uses_no_number",
         "ILMV 123 FWY\n",
         "ILMV\t123\tFWY\t\n",
         {ILMV_FWY}},
        {"other_bytes_echoed",
         "IL\xc3\x89MV BJOUXZ FWY\n",
         "IL\xc3\x89MV\tBJOUXZ\tFWY\t\n",
         {ILMV_FWY}},
        {"nul_ends_line_text",
         "ILMV FWY\0 C KR\nC\n"s,
         "ILMV\tFWY\t\nC\t\n",
         {ILMV_FWY, ONE_SUBSET}},
        {"nul_right_after_delimiter",
         "ILMV FWY \0\n"s,
         "ILMV\tFWY\t\n",
         {ILMV_FWY}},
        {"nul_at_end_of_file", "ILMV\0"s, "ILMV\t\n", {ONE_SUBSET}},
        {"line_of_300_characters",
         "ILMV" + std::string(293, ' ') + "FWY\n",
         "ILMV\tFWY\t\n",
         {ILMV_FWY}},
        {"token_across_byte_255",
         std::string(250, ' ') + "ILMV FWY\n",
         "ILMV\tFWY\t\n",
         {ILMV_FWY}},
        {"line_of_255_characters",
         "ILMV" + std::string(248, ' ') + "FWY\n",
         "ILMV\tFWY\t\n",
         {ILMV_FWY}},
    }),
    [](const auto& test_case) { return test_case.param.name; });

std::string lines(std::size_t count, const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

struct LimitCase {
  std::string name;
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  bool truncated;
};

class LineLimit : public ::testing::TestWithParam<LimitCase> {};

// The cases share the same first 256 lines, so count, echo and rows are equal for all of them and
// just the flag differs.
TEST_P(LineLimit, ReadsAtMost256LinesAndTellsWhenMoreFollow) {
  std::istringstream in(GetParam().text);
  std::ostringstream echo;
  PartitionTable table{};
  const ReadResult result = read_partitions(in, table, &echo);
  EXPECT_EQ(result.count, MAX_PARTITIONS);
  EXPECT_EQ(result.truncated, GetParam().truncated);
  EXPECT_EQ(echo.str(), "* READ : \n" + lines(256, "ILMV\tFWY\t\n"));
  for (const auto& row : table) ASSERT_EQ(row, ILMV_FWY);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineLimit,
    ::testing::ValuesIn(std::vector<LimitCase>{
        {"exactly_256", lines(256, "ILMV FWY\n"), false},
        {"exactly_256_no_final_newline", lines(255, "ILMV FWY\n") + "ILMV FWY",
         false},
        {"line_257_is_not_read", lines(256, "ILMV FWY\n") + "AG\n", true},
        {"empty_line_257", lines(256, "ILMV FWY\n") + "\n", true},
        {"300_lines", lines(256, "ILMV FWY\n") + lines(44, "C\n"), true},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// C takes 0, the repeats of ILMV take 1 to 100000 with the last one kept, and FWY, after a run of
// '-' delimiters, takes 100001. A line split at a buffer's edge would show as a count above 2 or
// as numbers that restart.
TEST(ReadPartitions, LongLineIsOnePartition) {
  // Larger than any internal buffer, with letters spread along the line.
  std::string text = "C";
  for (int i = 0; i < 100000; ++i) text += " ILMV";
  text += std::string(200000, '-') + "FWY\nKR\n";
  std::istringstream in(text);
  PartitionTable table{};
  const ReadResult result = read_partitions(in, table, nullptr);
  ASSERT_EQ(result.count, 2u);
  EXPECT_EQ(table[0], row_of({{"ILMV", 100000}, {"FWY", 100001}}));
  EXPECT_EQ(table[1], ONE_SUBSET);
}

TEST(ReadPartitions, WithoutEchoFillsTheSameRows) {
  std::istringstream in("AG ST\nILMV FWY\n");
  PartitionTable table{};
  EXPECT_EQ(read_partitions(in, table, nullptr).count, 2u);
  EXPECT_EQ(table[0], row_of({{"ST", 1}}));
  EXPECT_EQ(table[1], ILMV_FWY);
}

TEST(ReadPartitions, LettersNotNamedKeepTheirEntries) {
  std::istringstream in("ILMV FWY\n");
  PartitionTable table{};
  // No token in this line would get 7, so entries the reader writes can be told from those it
  // leaves. A table reused without clearing keeps its old entries in the same way.
  table[0].fill(7);
  read_partitions(in, table, nullptr);
  EXPECT_EQ(table[0], row_of({{"ILMV", 0}, {"FWY", 1}}, 7));
}

TEST(ReadPartitions, ReadErrorIsNotEndOfFile) {
  // The failure comes before the end of the token AG is known, which is why the echo below has AG
  // without a tab.
  FailingBuf buf(lines(3, "ILMV FWY\n") + "AG");
  std::istream in(&buf);
  PartitionTable table{};
  std::ostringstream echo;
  // The last argument is the name used in the message, as a stream carries none of its own.
  EXPECT_ERROR(ReadError, read_partitions(in, table, &echo, "alphabet.txt"),
               "cannot read alphabet.txt");
  // What was read before the failure has been echoed.
  EXPECT_EQ(echo.str(), "* READ : \n" + lines(3, "ILMV\tFWY\t\n") + "AG");
}

// After 256 lines the reader still looks for more input to set truncated. A failure at that point
// has to throw, or a file that could not be read on would pass for a complete one.
TEST(ReadPartitions, ReadErrorRightAfterLine256) {
  FailingBuf buf(lines(256, "ILMV FWY\n"));
  std::istream in(&buf);
  PartitionTable table{};
  EXPECT_THROW(read_partitions(in, table, nullptr), ReadError);
}

TEST(ReadPartitions, OpenErrors) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string missing = dir + "/raa no such file \xc3\xa9.txt";
  // A directory gets its own case because on some platforms opening one succeeds and just reading
  // from it fails.
  for (const auto& [path, message] :
       {std::pair{dir, dir + " is a directory"},
        std::pair{missing, "cannot open " + missing + " (reading mode)"}}) {
    PartitionTable table{};
    std::ostringstream echo;
    EXPECT_ERROR(OpenError, read_partitions(path, table, &echo), message);
    // The section title is not echoed until the file is open, so a failed open leaves no output
    // behind.
    EXPECT_EQ(echo.str(), "");
  }
}

struct ParseCase {
  std::string name;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  PartitionRow row;
};

class ParsePartition : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePartition, ReadsTheTextAsOneLine) {
  EXPECT_EQ(parse_partition(GetParam().text), GetParam().row);
}

// "murphy4" has no upper-case letter and so takes no number: LVIMC after it still gets 0. AGPST is
// not listed for dayhoff6 because its number is 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsePartition,
    ::testing::ValuesIn(std::vector<ParseCase>{
        {"dayhoff6", "AGPST C DENQ FWY HKR ILMV",
         row_of({{"C", 1}, {"DENQ", 2}, {"FWY", 3}, {"HKR", 4}, {"ILMV", 5}})},
        {"named", "murphy4 LVIMC AGSTP FYW EDNQKRH",
         row_of({{"LVIMC", 0}, {"AGSTP", 1}, {"FYW", 2}, {"EDNQKRH", 3}})},
        {"final_newline", "ILMV FWY\n", ILMV_FWY},
        {"crlf", "ILMV FWY\r\n", ILMV_FWY},
        {"nul_ends_the_text", "ILMV FWY\0KR"s, ILMV_FWY},
        {"empty", "", ONE_SUBSET},
        {"last_occurrence_counts", "A A", row_of({{"A", 1}})},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// One final newline is accepted, but a second line is refused even when one of the two is blank,
// so that no text is dropped silently.
TEST(ParsePartition, RejectsMoreThanOneLine) {
  for (const char* text : {"ILMV\nFWY", "ILMV FWY\n\n", "\nILMV"}) {
    EXPECT_THROW(parse_partition(text), Error) << text;
  }
}

TEST(TruncationWarning, NamesTheFileAndTheLimit) {
  EXPECT_EQ(truncation_warning("my file.txt"),
            "my file.txt has more than 256 lines; only the first 256 are "
            "read");
}

TEST(NextSubset, CountsUpBelowTheLimit) {
  PartitionRow row = ILMV_FWY;
  EXPECT_EQ(detail::next_subset(row, 1), 2);
  EXPECT_EQ(row, ILMV_FWY);
}

// The row holds 0 for the unnamed letters and 4, 6 and 9 for the others. In increasing order these
// become 0, 1, 2 and 3, which makes 4 the next free number.
TEST(NextSubset, RenumbersInOrderAtTheLimit) {
  PartitionRow row = row_of({{"FWY", 9}, {"C", 4}, {"KR", 6}});
  EXPECT_EQ(detail::next_subset(row, 9, 9), 4);
  EXPECT_EQ(row, row_of({{"FWY", 3}, {"C", 1}, {"KR", 2}}));
}

TEST(NextSubset, LabelsStayDistinctPastTheLimit) {
  // Twenty subsets counted with a limit of 2 still give twenty subsets.
  PartitionRow row{};
  std::int32_t subset = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    row[k] = subset;
    // From the third letter on, the counter is at or past the limit and there are no gaps to
    // close. The number returned must still be one that no letter holds, or two letters would
    // merge.
    subset = detail::next_subset(row, subset, 2);
  }
  normalize(row);
  EXPECT_EQ(row, test::singletons());
}

}  // namespace
}  // namespace raa
