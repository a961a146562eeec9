// The layout's columns, names and limits; the prefixes of several lines;
// the labels file; the formats' whole outputs and NPY's header.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <raa/kmers/feature_output.hpp>
#include <raa/kmers/features.hpp>
#include <raa/kmers/kmer_counter.hpp>
#include <raa/partitions/line_report.hpp>

namespace raa {
namespace {

// "s3": a letter and a number, built so that GCC 12 sees no overlap where
// there is none.
std::string numbered(char letter, std::size_t number) {
  std::string text(1, letter);
  text += std::to_string(number);
  return text;
}

// Only the partition is kept of the report, so the lines given here should be whole groupings of
// the twenty residues.
PartitionRow row_of(const std::string& line) {
  return inspect_line(line).partition;
}

// Gives a lone alphabet an empty prefix, so its columns have bare names, and several the prefixes
// p0, p1 and so on. A request past the limits throws FeatureError out of here.
FeatureLayout layout_of(const std::vector<std::string>& lines,
                        std::vector<unsigned> lengths,
                        std::vector<unsigned> gaps) {
  FeatureRequest request;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    request.alphabets.push_back(
        {row_of(lines[i]), lines.size() > 1 ? numbered('p', i) : ""});
  }
  request.lengths = std::move(lengths);
  request.gaps = std::move(gaps);
  return FeatureLayout(request);
}

std::vector<std::string> names_of(const FeatureLayout& layout) {
  std::vector<std::string> names;
  for (std::size_t c = 0; c < layout.size(); ++c)
    names.push_back(layout.name(c));
  return names;
}

TEST(FeatureLayout, ColumnsRunByRepresentativesLengthsThenGaps) {
  // Lengths and gaps given out of order and twice.
  const FeatureLayout layout =
      layout_of({"FWY ARCQEGHILKMPSTVD N"}, {2, 1, 2}, {3});
  // The groups run A, N, F, neither as the line writes them nor by the alphabet. Three groups give
  // 3 columns for length 1, 9 for length 2 and 9 for the gap, 21 in all.
  EXPECT_EQ(names_of(layout),
            (std::vector<std::string>{
                "A",      "N",      "F",      "AA",     "AN",     "AF",
                "NA",     "NN",     "NF",     "FA",     "FN",     "FF",
                "A.{3}A", "A.{3}N", "A.{3}F", "N.{3}A", "N.{3}N", "N.{3}F",
                "F.{3}A", "F.{3}N", "F.{3}F"}));
  // One total for each length, then one for each gap. The gap's total is at index 2 because the
  // second 2 among the lengths was dropped.
  EXPECT_EQ(layout.total_name(0), "kmers_k1");
  EXPECT_EQ(layout.total_name(2), "kmers_g3");
  // A gap of 3 puts the second residue 4 positions after the first, farther than a 2-mer goes.
  EXPECT_EQ(layout.reach(), 4U);
}

TEST(FeatureLayout, SeveralAlphabetsArePrefixed) {
  const FeatureLayout layout =
      layout_of({"ILMV ARNDCQEGHKPSTFWY", "FWY ARNDCQEGHILKMPSTV"}, {1}, {});
  EXPECT_EQ(names_of(layout),
            (std::vector<std::string>{"p0:A", "p0:I", "p1:A", "p1:F"}));
  // With a single length and no gap the total carries no "_k1".
  EXPECT_EQ(layout.total_name(1), "p1:kmers");
}

TEST(FeatureLayout, LimitsAreRefusedWithTheLargestLength) {
  // Turns the outcome into text, so that refusals and acceptances are compared alike.
  const auto refused = [](std::vector<std::string> lines,
                          std::vector<unsigned> lengths,
                          std::vector<unsigned> gaps) {
    try {
      layout_of(lines, std::move(lengths), std::move(gaps));
    } catch (const FeatureError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  const std::string twenty = "A R N D C Q E G H I L K M F P S T W Y V";
  // 20^5 = 3200000 still fits under the limit, 20^6 does not.
  EXPECT_EQ(refused({twenty}, {6}, {}),
            "k-mers of length 6 of 20 groups are 20^6 = 64000000 features, "
            "past the limit of 16777216 (2^24): under 20 groups the length is "
            "at most 5");
  EXPECT_EQ(refused({twenty}, {5}, {}), "accepted");
  // 2^24 columns are exactly the limit, which is itself allowed.
  EXPECT_EQ(refused({"ARNDCQEGHILKMPSTV FWY"}, {24}, {}), "accepted");
  // The limit also holds for the sum of all blocks: 2^24 for the length and 2^2 for the gap,
  // though each alone would pass.
  EXPECT_EQ(refused({"ARNDCQEGHILKMPSTV FWY"}, {24}, {0}),
            "the request is 16777220 features in all, past the limit of "
            "16777216 (2^24)");
  EXPECT_EQ(refused({twenty}, {0}, {}),
            "a k-mer length is from 1 to 24, not 0");
  EXPECT_EQ(refused({twenty}, {}, {1001}), "a gap is from 0 to 1000, not 1001");
  EXPECT_EQ(refused({twenty}, {}, {}), "no k-mer length and no gap are given");
  EXPECT_EQ(longest_kmer(20), 5U);
  // 10^7 fits below 16777216 and 10^8 does not; 4^12 meets it exactly.
  EXPECT_EQ(longest_kmer(10), 7U);
  EXPECT_EQ(longest_kmer(4), 12U);
  EXPECT_EQ(longest_kmer(2), 24U);
  // One group gives one column at any length, so here the cap of 24 on the length decides.
  EXPECT_EQ(longest_kmer(1), 24U);
}

TEST(FeatureLayout, PrefixesAreNamesOrLineNumbers) {
  const auto prefixes = [](const std::vector<std::string>& names) {
    std::vector<LineReport> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
      LineReport line;
      line.line = i + 1;
      line.name = names[i];
      lines.push_back(line);
    }
    return alphabet_prefixes(lines);
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(prefixes({"murphy10"}), Names{""});
  // An empty name, one with a blank and one with a colon each give way to the line's number, while
  // the usable name stays.
  EXPECT_EQ(prefixes({"murphy10", "", "li 2003", "a:b"}),
            (Names{"murphy10", "line2", "line3", "line4"}));
  // Both lines that share a name lose it, not just the second; the unique one keeps its own.
  EXPECT_EQ(prefixes({"hp2", "hp2", "x"}), (Names{"line1", "line2", "x"}));
  // A name that meets another line's number gives every line its number.
  EXPECT_EQ(prefixes({"line2", ""}), (Names{"line1", "line2"}));
}

TEST(Labels, AreReadByIdAndRefusedWithTheirLine) {
  // The first line is passed over as a header, and the comment, the blank line, the tab and the
  // carriage return are all accepted.
  std::istringstream good("id label\n# a comment\n\np1 +1\np2\t-2.5e0\r\n");
  const Labels labels = Labels::read(good, "l.txt");
  // Labels come back as they were written, sign and exponent included, not as reformatted numbers.
  EXPECT_EQ(labels.of("p1"), "+1");
  EXPECT_EQ(labels.of("p2"), "-2.5e0");
  // The inner catch checks the message and throws again, so that the outer check still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          labels.of("p3");
        } catch (const LabelsError& e) {
          EXPECT_STREQ(e.what(), "'p3' has no label in l.txt");
          throw;
        }
      },
      LabelsError);
  const auto refused = [](const std::string& text) {
    std::istringstream in(text);
    try {
      Labels::read(in, "l.txt");
    } catch (const LabelsError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refused("p1 1\np1 2\n"),
            "l.txt:2: 'p1' is given a label twice, first on line 1");
  EXPECT_EQ(refused("p1 1 2\n"),
            "l.txt:1: a line of labels is an id and a label, not 3 words");
  EXPECT_EQ(refused("p1\n"),
            "l.txt:1: a line of labels is an id and a label, not 1 word");
  EXPECT_EQ(refused("p1 one\n"),
            "l.txt:1: the label 'one' of 'p1' is no number");
  // A floating-point parser commonly takes "nan", yet it is refused as a label.
  EXPECT_EQ(refused("p1 nan\n"),
            "l.txt:1: the label 'nan' of 'p1' is no number");
  // The same words that pass as a header on the first line are an ordinary, faulty line further
  // down.
  EXPECT_EQ(refused("p1 1\nid label\n"),
            "l.txt:2: the label 'label' of 'id' is no number");
}

// The rows of `sequences` written by a FeatureWriter in one of the formats.
std::string written(const FeatureLayout& layout, FeatureOutput output,
                    const std::vector<std::string>& sequences,
                    std::string* rows = nullptr) {
  std::ostringstream out;
  std::ostringstream rows_out;
  FeatureWriter writer(layout, output, out,
                       rows != nullptr ? &rows_out : nullptr);
  writer.begin();
  // The writer says which form of row it needs, dense or sparse, and the counter must be built for
  // that form.
  KmerCounter counter(layout, writer.form());
  auto piece = writer.piece();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    counter.begin();
    // The result is not looked at, and the counter stops at a gap, so the sequences given here
    // must hold none.
    counter.add(sequences[i]);
    // The row is a reference into the counter, so the piece takes it before the next begin().
    piece->add(numbered('s', i), counter.end());
  }
  writer.take(*piece);
  // The NPY header holds the row count, known only once all rows are taken, so the output is read
  // after end().
  writer.end();
  if (rows != nullptr) *rows = rows_out.str();
  return out.str();
}

TEST(FeatureWriter, WritesEachFormatWhole) {
  const FeatureLayout layout = layout_of({"ARCQEGHILKMPSTVD N FWY"}, {1}, {0});
  // An ordinary sequence, an empty one, and one with an X, which counts in the length but in no
  // k-mer: "FFX" has length 3, two 1-mers and one pair.
  const std::vector<std::string> sequences{"ANF", "", "FFX"};
  EXPECT_EQ(written(layout, {}, sequences),
            "id\tlength\tkmers_k1\tkmers_g0\tA\tN\tF\tA.{0}A\tA.{0}N\tA.{0}F\t"
            "N.{0}A\tN.{0}N\tN.{0}F\tF.{0}A\tF.{0}N\tF.{0}F\n"
            "s0\t3\t3\t2\t1\t1\t1\t0\t1\t0\t0\t0\t1\t0\t0\t0\n"
            "s1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "s2\t3\t2\t1\t0\t0\t2\t0\t0\t0\t0\t0\t0\t0\t0\t1\n");
  std::string rows;
  // Columns count from 1 and zeros are left out. Each count is divided by the total of its own
  // block: in "ANF" 1/3 for the letters and 1/2 for the pairs AN (5) and NF (9). The empty
  // sequence has totals of 0 and leaves just its label, 0 when no labels are given.
  EXPECT_EQ(written(layout, {FeatureFormat::svmlight, true, nullptr}, sequences,
                    &rows),
            "0 1:0.33333334 2:0.33333334 3:0.33333334 5:0.5 9:0.5\n0\n"
            "0 3:1 12:1\n");
  // The ids, lengths and totals have no place in the svmlight lines, so they go to the second
  // stream.
  EXPECT_EQ(rows,
            "id\tlength\tkmers_k1\tkmers_g0\ns0\t3\t3\t2\ns1\t0\t0\t0\n"
            "s2\t3\t2\t1\n");
  std::istringstream text("s0 1\ns1 -1\ns2 0.5\n");
  const Labels labels = Labels::read(text, "l");
  // With labels the first word of each line is the text found under the sequence's id, and the
  // counts stay whole: FF is 12:1.
  EXPECT_EQ(
      written(layout, {FeatureFormat::svmlight, false, &labels}, sequences),
      "1 1:1 2:1 3:1 5:1 9:1\n-1\n0.5 3:2 12:1\n");
}

TEST(FeatureWriter, NpyHasItsHeaderThenTheRows) {
  const FeatureLayout layout = layout_of({"ARCQEGHILKMPSTVD N FWY"}, {1}, {});
  const std::string file =
      written(layout, {FeatureFormat::npy, false, nullptr}, {"ANFF", "NX"});
  const std::string header = npy_header(2, 3, false);
  ASSERT_EQ(file.substr(0, header.size()), header);
  EXPECT_EQ(header.size(), 128U);
  // After the magic and version 1.0 comes the length of the rest, low byte first: 0x0076 = 118,
  // and 10 + 118 = 128.
  EXPECT_EQ(header.substr(0, 10), std::string("\x93NUMPY\x01\x00\x76\x00", 10));
  EXPECT_EQ(header.substr(10, 59),
            "{'descr': '<u4', 'fortran_order': False, 'shape': (2, 3), }");
  EXPECT_EQ(header.back(), '\n');
  // "ANFF" gives 1, 1, 2 and "NX" gives 0, 1, 0, row after row with no ids between them.
  const std::vector<std::uint32_t> counts{1, 1, 2, 0, 1, 0};
  EXPECT_EQ(file.substr(header.size()),
            std::string(reinterpret_cast<const char*>(counts.data()),
                        counts.size() * sizeof(std::uint32_t)));
  // The header keeps its length for any row count, so it is written again
  // in place.
  for (const std::uint64_t rows : {0ULL, 9ULL, 18446744073709551615ULL}) {
    EXPECT_EQ(npy_header(rows, 3, true).size(), 128U);
  }
  // The widest layout allowed also keeps the data on a multiple of 64 bytes.
  EXPECT_EQ(npy_header(0, 16777216, true).size() % 64, 0U);
}

}  // namespace
}  // namespace raa
