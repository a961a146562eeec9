#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <raa/partitions/reader.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#include "reduce/fasta_reducer_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

// ILMV FWY: I, L, M, V and the 13 letters the line does not name become A,
// F, W and Y become F.
const ByteMap& ilmv_fwy() {
  static const ByteMap map = byte_map(letter_map(parse_partition("ILMV FWY")));
  return map;
}

// Reduces `text` handed over in the pieces that `cuts` (positions, in
// order) make. Each piece is reduced in a buffer of its own after a
// newline, which the reducer must not take for the end of the piece before.
std::string reduced(const std::string& text,
                    const std::vector<std::size_t>& cuts, Kernel kernel) {
  detail::FastaState reducer(ilmv_fwy(), "in.fa", kernel);
  std::string result;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (const std::size_t cut : ends) {
    std::string piece = "\n" + text.substr(from, cut - from);
    reducer.reduce(piece.data() + 1, piece.size() - 1);
    result += piece.substr(1);
    from = cut;
  }
  return result;
}

struct FastaCase {
  std::string name;
  friend void PrintTo(const FastaCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string reduced;              // when the text is good
  std::optional<std::size_t> line;  // the line of the error otherwise
  bool inside_line = false;         // ends without its newline
};

FastaCase good(std::string name, std::string text, std::string reduced,
               bool inside_line = false) {
  return {std::move(name), std::move(text), std::move(reduced), std::nullopt,
          inside_line};
}

FastaCase bad(std::string name, std::string text, std::size_t line) {
  return {std::move(name), std::move(text), "", line, false};
}

class ReduceFasta
    : public ::testing::TestWithParam<std::tuple<FastaCase, Kernel>> {};

// Whole, a byte at a time, and cut in two at every position: the blocks a
// read() can hand over must not change a byte of the result.
TEST_P(ReduceFasta, GivesTheSameBytesHoweverTheTextIsCut) {
  const auto& [c, kernel] = GetParam();
  std::vector<std::vector<std::size_t>> splits = {{}};
  std::vector<std::size_t> bytes;
  for (std::size_t i = 1; i < c.text.size(); ++i) {
    splits.push_back({i});
    bytes.push_back(i);
  }
  splits.push_back(bytes);
  for (const auto& cuts : splits) {
    SCOPED_TRACE(::testing::PrintToString(cuts));
    if (c.line) {
      EXPECT_ERROR(
          FastaError, reduced(c.text, cuts, kernel),
          "in.fa:" + std::to_string(*c.line) +
              ": the FASTA text must begin with a header line (one that "
              "starts with '>')");
    } else {
      EXPECT_EQ(reduced(c.text, cuts, kernel), c.reduced);
    }
  }
  if (!c.line) {
    std::string bytes_copy = c.text;
    detail::FastaState reducer(ilmv_fwy(), "in.fa", kernel);
    reducer.reduce(bytes_copy.data(), bytes_copy.size());
    EXPECT_EQ(reducer.inside_line(), c.inside_line);
  }
}

// The kind of text before the first header is told from whole lines alone:
// a line cut off by the block's end could look like what it is not ("12 34"
// of "12 34x", a PHYLIP alignment's first line), unless the text ends there.
struct OpeningCase {
  std::string text;
  bool ends;
  std::size_t line;
  std::string kind;
};

TEST(FastaOpening, NamesTheKindOfTheWholeLinesFromTheFirstText) {
  const std::vector<OpeningCase> cases{
      {"\n \n# STOCKHOLM 1.0\n\nseq1 MKV\n//\n", false, 3,
       "a Stockholm alignment"},
      {"CLUSTAL W (1.83) multiple sequence alignment\n", false, 1,
       "a Clustal alignment"},
      {"# a comment\n   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  "
       "Y  V\nA  4 -1\n",
       false, 1, "a score matrix"},
      {"12 34x\n", false, 1, ""},
      {"12 34", false, 1, ""},
      {"12 34", true, 1, "a PHYLIP alignment"},
      {"MKVL\n>a\n", true, 1, ""},
      {"  >a\n", true, 1, ""},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.text);
    FastaOpening opening("in.fa");
    try {
      opening.header(c.text.data(), c.text.size(), c.ends);
      ADD_FAILURE() << "no error";
    } catch (const FastaError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(std::string(e.what()),
                "in.fa:" + std::to_string(c.line) +
                    (c.kind.empty()
                         ? ": the FASTA text must begin with a header line "
                           "(one that starts with '>')"
                         : ": this looks like " + c.kind +
                               ", not FASTA, whose first line starts with "
                               "'>'"));
    }
  }
}

// Blank lines in blocks cut anywhere, then the header: its offset in the
// block that holds it, and 0 after.
TEST(FastaOpening, FindsTheHeaderAcrossBlocks) {
  FastaOpening opening("in.fa");
  EXPECT_EQ(opening.header(" \t", 2), 2U);
  EXPECT_FALSE(opening.line_start());
  EXPECT_EQ(opening.header("\r\n\n", 3), 3U);
  EXPECT_TRUE(opening.line_start());
  EXPECT_FALSE(opening.found());
  EXPECT_EQ(opening.header("\n>a\nMKV\n", 9), 1U);
  EXPECT_TRUE(opening.found());
  EXPECT_EQ(opening.header("MKV\n", 4), 0U);
}

// A run of sequence long enough for the vector loop, with the text to come
// after it.
std::string run(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += "ILMVFWYKilmvfwyk"[i % 16];
  return text;
}
std::string run_reduced(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += "AAAAFFFAaaaafffa"[i % 16];
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReduceFasta,
    ::testing::Combine(
        ::testing::ValuesIn(std::vector<FastaCase>{
            good("header_passes", ">sp|P1|ILMV_FWY ILMV\nILMVFWY\n",
                 ">sp|P1|ILMV_FWY ILMV\nAAAAFFF\n"),
            good("crlf_kept", ">a ILMV\r\nILMV\r\nFWY\r\n",
                 ">a ILMV\r\nAAAA\r\nFFF\r\n"),
            good("partial_last_line", ">a\nILMV\nFW", ">a\nAAAA\nFF", true),
            good("partial_header", ">a L", ">a L", true),
            good("empty", "", ""),
            good("headers_in_a_row", ">a L\n>b M\nV\n>c\n",
                 ">a L\n>b M\nA\n>c\n"),
            good("empty_lines_inside", ">a\n\nL\n\n>b L\n\n",
                 ">a\n\nA\n\n>b L\n\n"),
            good("blank_lines_before_the_first_header", "\n \t\r\n\n>a L\nW\n",
                 "\n \t\r\n\n>a L\nF\n"),
            good("only_blank_lines", " \n\t", " \n\t", true),
            // A '>' inside a line of sequence is a byte like '*'.
            good("mark_inside_a_sequence_line", ">a\nL>W\n >L\n",
                 ">a\nA>F\n >A\n"),
            good("mark_ends_the_text", ">a\nL>", ">a\nA>", true),
            good("long_lines",
                 ">a " + run(70) + "\n" + run(100) + "\n>b\n" + run(33) + ">" +
                     run(40),
                 ">a " + run(70) + "\n" + run_reduced(100) + "\n>b\n" +
                     run_reduced(33) + ">" + run_reduced(40),
                 true),
            good("header_after_a_vector_width", ">a\n" + run(31) + "\n>b L\n",
                 ">a\n" + run_reduced(31) + "\n>b L\n"),
            bad("sequence_first", "ILMV\n>a\n", 1),
            bad("text_after_blank_lines", "\n\n  \nMKV\n>a\n", 4),
            bad("mark_after_a_blank", "\n  >a\nL\n", 2),
            bad("byte_order_mark", "\xef\xbb\xbf>a\nL\n", 1),
        }),
        ::testing::Values(Kernel::automatic, Kernel::portable)),
    [](const auto& test_case) {
      return std::get<0>(test_case.param).name +
             (std::get<1>(test_case.param) == Kernel::portable ? "_portable"
                                                               : "");
    });

// Each kernel stops at the first '>' and maps what comes before it, at
// every offset from a vector's start, over every byte value.
TEST(MapToNextMark, StopsAtTheFirstMarkAndMapsEveryByteBeforeIt) {
  const detail::ReduceTables tables = detail::reduce_tables(ilmv_fwy());
  std::string all;
  for (int c = 0; c < 256; ++c) {
    if (c != '>') all += static_cast<char>(c);
  }
  std::string expected_all;
  for (const char c : all) {
    expected_all +=
        static_cast<char>(ilmv_fwy()[static_cast<unsigned char>(c)]);
  }
  for (const Kernel kernel : {Kernel::automatic, Kernel::portable}) {
    for (std::size_t at = 0; at < 70; ++at) {
      // 200 bytes with a '>' at `at`; after it nothing is touched.
      std::string text = all.substr(0, at) + ">" + all.substr(at, 200 - at);
      const std::string expected =
          expected_all.substr(0, at) + ">" + all.substr(at, 200 - at);
      char* stop = detail::map_to_next_mark(
          text.data(), text.data() + text.size(), tables, kernel);
      EXPECT_EQ(stop - text.data(), static_cast<std::ptrdiff_t>(at));
      EXPECT_EQ(text, expected) << "at " << at;
    }
    std::string text = all;
    EXPECT_EQ(detail::map_to_next_mark(text.data(), text.data() + text.size(),
                                       tables, kernel),
              text.data() + text.size());
    EXPECT_EQ(text, expected_all);
  }
}

}  // namespace
}  // namespace raa
