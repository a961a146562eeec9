// The library against the plain renderings of literal.cpp, on random inputs
// from fixed seeds: rows, results and printed bytes must be the same.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/report.hpp"
#include "condense/condense.hpp"
#include "data/blosum62.hpp"
#include "inspect/class_report.hpp"
#include "inspect/line_report.hpp"
#include "literal.hpp"
#include "partitions/evaluation.hpp"
#include "partitions/reader.hpp"
#include "partitions/writer.hpp"
#include "random_input.hpp"
#include "search/search.hpp"

namespace raa {
namespace {

using bench::pick;
using bench::Rng;

// What `print` writes on a C stream, as a string.
std::string printed(const std::function<void(std::FILE*)>& print) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  print(out);
  // Closing flushes the stream and brings data and size up to date, so the string can be built
  // only after it. The buffer was allocated by open_memstream and is the caller's to free.
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// The literal reader over text held in memory.
int literal_read(const std::string& text, PartitionTable& table,
                 std::string& echo) {
  int count = 0;
  echo = printed([&](std::FILE* out) {
    // fmemopen takes a pointer to writable memory, hence the copy of the const text.
    std::string copy = text;
    // Not every C library lets fmemopen open a buffer of size zero, so empty text is read from
    // /dev/null, which is at its end at once.
    std::FILE* in = copy.empty() ? std::fopen("/dev/null", "r")
                                 : fmemopen(copy.data(), copy.size(), "r");
    // The cast relies on the table being contiguous rows of literal::N ints with nothing between
    // them. The count leaves the lambda by reference, as printed returns only the text.
    count = literal::read_partitions(
        in, reinterpret_cast<int(*)[literal::N]>(table.data()), out);
    std::fclose(in);
  });
  return count;
}

// The report of literal_main.cpp, for text held in memory.
std::string literal_report(const std::string& text) {
  PartitionTable table{};
  std::string report;
  // literal_read assigns the echo to report, so it has to run before anything is appended.
  const int n = literal_read(text, table, report);
  const auto rows = reinterpret_cast<int(*)[literal::N]>(table.data());
  // The rows are normalized in place, so both the display and the option line below work on the
  // new labels.
  for (int p = 0; p < n; ++p) literal::normalize(rows[p]);
  report += printed([&](std::FILE* out) {
    std::fputs("* PRINTED (normalized) : \n", out);
    for (int p = 0; p < n; ++p) literal::display_partition(rows[p], out);
    std::fputs("* COMMAND LINE : \n", out);
    literal::condensate(n, rows, BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), out);
  });
  return report;
}

// Random alphabet text. Lines stay within 254 bytes and the file within 256
// lines: a longer line is one partition here but several for the literal
// reader, and only here does a 257th line raise a warning.
struct TextCase {
  std::string name;
  // GoogleTest finds this friend by argument-dependent lookup and shows the case by its name in
  // messages instead of dumping its bytes.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
  std::uint32_t seed;
  std::size_t max_lines;
  std::size_t max_length;
  bool partition_lines;  // well-formed partitions rather than any bytes
};

// Draws the number of lines first, up to max_lines, and then the lines one by one. A draw of zero
// gives an empty text, the case for which literal_read has its own branch.
std::string random_text(Rng& rng, const TextCase& c) {
  std::string text;
  const std::size_t lines = pick(rng, c.max_lines + 1);
  for (std::size_t i = 0; i < lines; ++i) {
    text += c.partition_lines ? bench::random_partition_line(rng)
                              : bench::random_text_line(rng, c.max_length);
    // The last line goes without its newline now and then.
    if (i + 1 < lines || pick(rng, 4) != 0) text += '\n';
  }
  return text;
}

// The columns are name, seed, max_lines, max_length and partition_lines. In the last case
// max_length is 0 because random_partition_line takes no length.
const std::vector<TextCase> TEXT_CASES = {
    {"short_lines", 1, 8, 12, false},
    {"long_lines", 2, 20, 254, false},
    {"full_files", 3, 256, 80, false},
    {"partition_lines", 4, 256, 0, true},
};

// Every test of this fixture runs once per entry of TEXT_CASES. The tests add 0, 100 or 200 to the
// seed, so that within one case each draws its own texts.
class TextAgreement : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextAgreement, ReaderEchoesAndFillsTheSameRows) {
  Rng rng(GetParam().seed);
  for (int trial = 0; trial < 50; ++trial) {
    const std::string text = random_text(rng, GetParam());
    // Both tables start zeroed, so comparing them whole also shows a write to a row past the last
    // partition read.
    PartitionTable expected{};
    std::string expected_echo;
    const int count = literal_read(text, expected, expected_echo);

    std::istringstream in(text);
    std::ostringstream echo;
    PartitionTable table{};
    const ReadResult result = read_partitions(in, table, &echo);
    ASSERT_EQ(echo.str(), expected_echo) << "trial " << trial;
    ASSERT_EQ(result.count, static_cast<std::size_t>(count));
    ASSERT_EQ(table, expected) << "trial " << trial;
  }
}

TEST_P(TextAgreement, WholeReportIsTheSame) {
  Rng rng(GetParam().seed + 100);
  for (int trial = 0; trial < 10; ++trial) {
    const std::string text = random_text(rng, GetParam());
    std::istringstream in(text);
    std::ostringstream report;
    print_report(in, report);
    ASSERT_EQ(report.str(), literal_report(text)) << "trial " << trial;
  }
}

// Splits a line at its tabs. An empty cell in the middle is kept, which matters with no
// partitions, when the flags cell is empty and must still count among the six; an empty cell at
// the very end would be dropped.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

// raa-inspect --classes on the same text: its flags and sums, put back
// together as -M, -f and -b, are the literal option line; every unordered
// pair is listed once, in a class whose flags are those of its letters in
// the literal rows, and the ordered pairs add up to 400.
TEST_P(TextAgreement, ClassesGiveTheOptionLine) {
  Rng rng(GetParam().seed + 200);
  for (int trial = 0; trial < 10; ++trial) {
    const std::string text = random_text(rng, GetParam());
    const std::string report = literal_report(text);
    // The report ends in a newline, so the search starts one character before it and finds the end
    // of the line above. What is left is the option line with its own newline.
    const std::string line =
        report.substr(report.rfind('\n', report.size() - 2) + 1);
    // The rows stay as read, without normalizing: only whether two letters share a label is used
    // below, and renaming labels does not change that.
    PartitionTable rows{};
    std::string echo;
    const auto B = static_cast<std::size_t>(literal_read(text, rows, echo));

    std::istringstream in(text);
    std::ostringstream classes;
    print_classes(inspect_partitions(in), BLOSUM62, classes);
    std::istringstream table(classes.str());
    std::string row;
    ASSERT_TRUE(std::getline(table, row));
    ASSERT_EQ(row, "class\tflags\tordered-pairs\tpairs\tf\tb");
    // One entry per class, in the order listed. flags[k][p] is the flag of class k in partition p,
    // and the sums stay text, so that the final comparison is of printed digits.
    std::vector<std::string> flags, f, b;
    std::size_t ordered = 0;
    std::set<std::string> listed;
    while (std::getline(table, row)) {
      const std::vector<std::string> cell = fields(row);
      ASSERT_EQ(cell.size(), 6u) << row;
      // Classes are numbered from 1 without gaps; flags still has the size it had before this row.
      ASSERT_EQ(cell[0], std::to_string(flags.size() + 1));
      ASSERT_EQ(cell[1].size(), B);
      flags.push_back(cell[1]);
      ordered += std::stoul(cell[2]);
      std::size_t diagonal = 0;
      std::istringstream pairs(cell[3]);
      std::size_t count = 0;
      for (std::string pair; pairs >> pair; ++count) {
        ASSERT_EQ(pair.size(), 2u);
        const auto i = static_cast<std::size_t>(letter_index(pair[0]));
        const auto j = static_cast<std::size_t>(letter_index(pair[1]));
        // A pair is written with its lower letter index first. Only with that rule does the set
        // below catch a pair listed a second time in the other order.
        ASSERT_LE(i, j) << pair;
        ASSERT_TRUE(listed.insert(pair).second) << pair;
        diagonal += i == j;
        for (std::size_t p = 0; p < B; ++p) {
          ASSERT_EQ(cell[1][p] == '1', rows[p][i] == rows[p][j])
              << pair << " in partition " << p << ", trial " << trial;
        }
      }
      // A pair of two different letters stands for two ordered pairs, a letter with itself for
      // one. Two diagonal pairs and one mixed pair give 2 * 3 - 2 = 4.
      ASSERT_EQ(std::stoul(cell[2]), 2 * count - diagonal) << row;
      f.push_back(cell[4]);
      b.push_back(cell[5]);
    }
    // With 20 letters there are 20 * 21 / 2 = 210 unordered pairs. As each was inserted once,
    // reaching this size means that none is left out.
    EXPECT_EQ(listed.size(), AA_COUNT * (AA_COUNT + 1) / 2);
    EXPECT_EQ(ordered, PAIR_COUNT);

    std::string rebuilt = " -A " + std::to_string(flags.size()) + " -B " +
                          std::to_string(B) + " -M \\{";
    // The table has a row per class, while -M has a group per partition, so the flags are read
    // across. Classes with flags 10 and 11 give 1,1 for the first partition and 0,1 for the
    // second.
    for (std::size_t p = 0; p < B; ++p) {
      rebuilt += p == 0 ? "\\{" : ",\\{";
      for (std::size_t k = 0; k < flags.size(); ++k) {
        if (k != 0) rebuilt += ',';
        rebuilt += flags[k][p];
      }
      rebuilt += "\\}";
    }
    rebuilt += "\\} -f ";
    for (std::size_t k = 0; k < f.size(); ++k) rebuilt += (k ? "," : "") + f[k];
    rebuilt += " -b ";
    for (std::size_t k = 0; k < b.size(); ++k) rebuilt += (k ? "," : "") + b[k];
    ASSERT_EQ(rebuilt + "\n", line) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomText, TextAgreement,
                         ::testing::ValuesIn(TEXT_CASES),
                         [](const auto& test_case) {
                           // GoogleTest puts this into the test's name, so it must be unique in
                           // the suite and made of letters, digits and underscores.
                           return test_case.param.name;
                         });

// Random rows: groupings as a file gives them, and labels drawn up to a
// bound, so that some labels go unused, some exceed 19, and large ones occur.
struct RowCase {
  std::string name;
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
  std::uint32_t seed;
  std::int32_t max_label;  // 0: a grouping with labels 0 to G-1
};

// A max_label of 0 is no bound but the mark for a grouping, so a case cannot ask for labels that
// are all 0.
PartitionRow random_row(Rng& rng, const RowCase& c) {
  return c.max_label == 0 ? bench::random_grouping(rng)
                          : bench::random_labels(rng, c.max_label);
}

// The tests add 0 to 5 to the seed of their case, so that within one case they work on different
// rows.
class RowAgreement : public ::testing::TestWithParam<RowCase> {};

// Equals takes its bounds from this count as well, so they follow when it changes.
constexpr int ROW_TRIALS = 2000;

TEST_P(RowAgreement, Normalize) {
  Rng rng(GetParam().seed);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    PartitionRow row = random_row(rng, GetParam());
    PartitionRow expected = row;
    literal::normalize(expected.data());
    normalize(row);
    ASSERT_EQ(row, expected);
  }
}

// What a printing function of the library and its plain rendering print for
// the same row.
void expect_same_printout(const PartitionRow& row,
                          void (*print)(const PartitionRow&, std::ostream&),
                          void (*plain)(const int*, std::FILE*)) {
  std::ostringstream out;
  print(row, out);
  ASSERT_EQ(out.str(),
            printed([&](std::FILE* file) { plain(row.data(), file); }));
}

TEST_P(RowAgreement, DisplayPartition) {
  Rng rng(GetParam().seed + 1);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    // An ASSERT inside the helper returns from the helper alone. The wrapper carries the failure
    // up and ends this test at the first row that differs.
    ASSERT_NO_FATAL_FAILURE(expect_same_printout(random_row(rng, GetParam()),
                                                 display_partition,
                                                 literal::display_partition));
  }
}

TEST_P(RowAgreement, Equals) {
  Rng rng(GetParam().seed + 2);
  int same = 0;
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    const PartitionRow p = random_row(rng, GetParam());
    PartitionRow q = p;
    // Rename the labels one to one, then now and then move one letter.
    const auto shift = static_cast<std::int32_t>(pick(rng, 1000));
    // Multiplying by 3 and adding a shift maps different labels to different labels, so the
    // grouping stays: with shift 5, labels 1 and 2 become 8 and 11. A label of 1000 reaches 3999
    // at most, far from overflow.
    for (auto& label : q) label = 3 * label + shift;
    if (pick(rng, 2) == 0) {
      // The two positions may coincide or already share a label, and then the grouping is
      // unchanged. That is why the expected answer is asked of the plain version and not assumed
      // to be false.
      q[pick(rng, AA_COUNT)] = q[pick(rng, AA_COUNT)];
    }
    const bool expected = literal::equals(p.data(), q.data());
    same += expected;
    ASSERT_EQ(equals(p, q), expected) << "trial " << trial;
    // Equality must not depend on the order of the arguments. equals_portable is called by name,
    // so it is tested whatever equals itself runs.
    ASSERT_EQ(equals(q, p), expected) << "trial " << trial;
    ASSERT_EQ(detail::equals_portable(p, q), expected) << "trial " << trial;
    const PartitionRow r = random_row(rng, GetParam());
    const bool unrelated = literal::equals(p.data(), r.data());
    ASSERT_EQ(equals(p, r), unrelated);
    ASSERT_EQ(detail::equals_portable(p, r), unrelated);
  }
  // Both answers were put to the test.
  EXPECT_GT(same, ROW_TRIALS / 4);
  // In about half of the 2000 trials q is only renamed and must compare equal, which puts same
  // near 1000 or above, clear of the lower bound of 500. The upper bound needs at least one moved
  // letter that changed the grouping.
  EXPECT_LT(same, ROW_TRIALS);
}

TEST_P(RowAgreement, MaxPartition) {
  Rng rng(GetParam().seed + 3);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    const PartitionRow row = random_row(rng, GetParam());
    ASSERT_EQ(max_partition(row), literal::max_partition(row.data()));
  }
}

TEST_P(RowAgreement, DisplaySubsetMatchingMatrix) {
  Rng rng(GetParam().seed + 4);
  for (int trial = 0; trial < ROW_TRIALS / 10; ++trial) {
    ASSERT_NO_FATAL_FAILURE(expect_same_printout(
        random_row(rng, GetParam()), display_subset_matching_matrix,
        literal::display_subset_matching_matrix));
  }
}

TEST_P(RowAgreement, EvalPartitionToTheBit) {
  Rng rng(GetParam().seed + 5);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    const PartitionRow row = random_row(rng, GetParam());
    // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal, and it lets identical
    // NaNs match. Floating-point addition is not associative, so eval_partition cannot add its
    // terms in another order without risking a failure here.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(
                  eval_partition(row, BLOSUM_FIJ, BLOSUM_BIJ)),
              std::bit_cast<std::uint64_t>(literal::eval_partition(
                  row.data(), BLOSUM_FIJ.data(), BLOSUM_BIJ.data())))
        << "trial " << trial;
  }
}

// The numbers are the seed and max_label; the first case, with 0, takes random_grouping.
INSTANTIATE_TEST_SUITE_P(RandomRows, RowAgreement,
                         ::testing::ValuesIn(std::vector<RowCase>{
                             {"groupings", 11, 0},
                             {"labels_to_3", 12, 3},
                             {"labels_to_25", 13, 25},
                             {"labels_to_40", 14, 40},
                             {"labels_to_1000", 15, 1000},
                         }),
                         [](const auto& test_case) {
                           return test_case.param.name;
                         });

// Tables of B random rows, with repeated rows and rows of few labels so that
// classes tie on their keys.
class CondensateAgreement : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CondensateAgreement, SameOptionLine) {
  const std::size_t B = GetParam();
  Rng rng(static_cast<std::uint32_t>(B));
  for (int trial = 0; trial < 5; ++trial) {
    PartitionTable table{};
    for (std::size_t p = 0; p < B; ++p) {
      const std::size_t kind = pick(rng, 4);
      // Row 0 has no earlier row to repeat, so with kind 0 it falls through to a random grouping.
      // Otherwise kind 0 repeats a row, kind 1 gives few labels, and kinds 2 and 3 give groupings.
      if (kind == 0 && p > 0) {
        table[p] = table[pick(rng, p)];
      } else if (kind == 1) {
        table[p] = bench::random_labels(rng, 2);
      } else {
        table[p] = bench::random_grouping(rng);
      }
    }
    std::ostringstream out;
    condensate(B, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
    ASSERT_EQ(out.str(), printed([&](std::FILE* file) {
                literal::condensate(
                    static_cast<int>(B),
                    reinterpret_cast<const int(*)[literal::N]>(table.data()),
                    BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), file);
              }))
        << "trial " << trial;
  }
}

// 0 tests the empty table and 256 the full one. The prefix makes the suite
// Partitions/CondensateAgreement, so the plain TEST below can use the bare name without a clash.
INSTANTIATE_TEST_SUITE_P(Partitions, CondensateAgreement,
                         ::testing::Values(0, 1, 2, 3, 8, 64, 255, 256));

// Few partitions give many classes with equal keys, where the order the
// exchange sort leaves them in shows.
TEST(CondensateAgreement, SmallTablesManyTies) {
  Rng rng(77);
  for (int trial = 0; trial < 200; ++trial) {
    // From 2 to 10 partitions. With B of them a class has one of at most 2^B flag patterns, so 2
    // partitions allow no more than 4 classes.
    const std::size_t B = 2 + pick(rng, 9);
    PartitionTable table{};
    for (std::size_t p = 0; p < B; ++p) {
      table[p] = pick(rng, 2) == 0
                     ? bench::random_labels(
                           rng, static_cast<std::int32_t>(1 + pick(rng, 3)))
                     : bench::random_grouping(rng);
    }
    std::ostringstream out;
    condensate(B, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
    ASSERT_EQ(out.str(), printed([&](std::FILE* file) {
                literal::condensate(
                    static_cast<int>(B),
                    reinterpret_cast<const int(*)[literal::N]>(table.data()),
                    BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), file);
              }))
        << "trial " << trial;
  }
}

// The search against the plain subset program, on letter sets small enough
// for it; some with letters that weigh nothing, whose ties both break alike.
struct SearchCase {
  std::string name;
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
  // The search covers the first so many letters of the tables.
  std::size_t letters;
  std::size_t weighted;
  // 0 takes the BLOSUM62 tables instead of random ones, and weighted is then not used.
  std::uint32_t seed;
};

class SearchAgreement : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchAgreement, SamePartitionsAndScores) {
  const SearchCase& c = GetParam();
  Rng rng(c.seed);
  const auto tables = c.seed == 0 ? bench::PairTables{BLOSUM_FIJ, BLOSUM_BIJ}
                                  : bench::random_pair_tables(rng, c.weighted);
  // rows[k - 1][i] is the subset of letter i in the best partition into k subsets, and values[k -
  // 1] its score. Entries past c.letters are not read.
  int rows[literal::N][literal::N];
  double values[literal::N];
  literal::best_partitions(static_cast<int>(c.letters), tables.f.data(),
                           tables.b.data(), rows, values);
  std::vector<std::vector<std::uint32_t>> expected;
  for (std::size_t k = 1; k <= c.letters; ++k) {
    std::vector<std::uint32_t> subsets(k);
    for (std::size_t i = 0; i < c.letters; ++i) {
      // Turns subset numbers into one bit mask per subset, the form the search returns. For three
      // letters in subsets 0, 1, 0 the masks are 5 and 2. The order of the masks is compared too,
      // so both sides must number subsets alike.
      subsets[static_cast<std::size_t>(rows[k - 1][i])] |= std::uint32_t{1}
                                                           << i;
    }
    expected.push_back(subsets);
  }
  // All four combinations are held to the same expected result, so neither the kernel nor the
  // number of threads may change which of several tied partitions is returned.
  for (const auto kernel :
       {detail::Kernel::automatic, detail::Kernel::portable}) {
    for (const unsigned threads : {1u, 3u}) {
      const auto found = detail::best_partitions_of_first(
          c.letters, tables.f, tables.b, {threads, {}}, kernel);
      EXPECT_EQ(found.partitions, expected) << threads << " threads";
      for (std::size_t k = 1; k <= c.letters; ++k) {
        // Scores may differ by rounding, hence the tolerance, whereas the partitions above must
        // match exactly.
        EXPECT_NEAR(found.values[k - 1], values[k - 1], 1e-12) << "k " << k;
      }
    }
  }
}

// The numbers are letters, weighted and seed: 12 letters with 8 weighted leave 4 that weigh
// nothing.
INSTANTIATE_TEST_SUITE_P(LetterSets, SearchAgreement,
                         ::testing::ValuesIn(std::vector<SearchCase>{
                             {"one_letter", 1, 1, 31},
                             {"two_letters", 2, 2, 32},
                             {"seven_letters", 7, 7, 33},
                             {"twelve_letters", 12, 12, 34},
                             {"twelve_letters_four_weightless", 12, 8, 35},
                             {"fourteen_of_blosum62", 14, 14, 0},
                             {"sixteen_letters", 16, 16, 36},
                             {"sixteen_letters_five_weightless", 16, 11, 37},
                         }),
                         [](const auto& test_case) {
                           return test_case.param.name;
                         });

// The option line's figures against printf's "%.5f".
TEST(WriterAgreement, FixedFiveDecimalsAsPrintf) {
  Rng rng(21);
  // Several of these are decimal ties at the sixth place, such as 0.000015. The nearest double
  // lies slightly to one side, and that decides the digit printf gives. 0.999995 and 9.999995 also
  // test a carry through a run of nines, and 1e-300 prints as zero.
  std::vector<double> values = {0.0,      1.0,          0.000005,
                                0.000015, 0.999995,     0.123455,
                                9.999995, 12345.678905, 1e-300};
  for (int i = 0; i < 20000; ++i) {
    // The shift right by 2 clears the sign and the top exponent bit, so any bit pattern becomes a
    // finite value from 0 up to but not including 2. The division then scales it down by a power
    // of two, at most 2^29.
    values.push_back(
        std::bit_cast<double>((std::uint64_t{rng()} << 32 | rng()) >> 2) /
        (1 << pick(rng, 30)));
    values.push_back(static_cast<double>(rng()) / 4294967296.0);
    // Values within a few units of the last place of a rounding midpoint.
    const double midpoint =
        (static_cast<double>(pick(rng, 200000)) + 0.5) / 1e5;
    // A draw of 12 gives 0.000125, halfway between 0.00012 and 0.00013. Midpoints stay below 2, so
    // stepping toward 0.0 or 2.0 moves exactly one double down or up.
    values.push_back(std::nextafter(midpoint, pick(rng, 2) ? 0.0 : 2.0));
    values.push_back(midpoint);
  }
  for (const double value : values) {
    std::ostringstream out;
    Writer writer(out);
    writer.write_fixed5(value);
    // The text is read from out next, so whatever the writer still holds has to be passed on
    // first.
    writer.flush();
    // Room for any finite double: the largest has 309 digits before the point, and sign, point,
    // five decimals and the terminating null bring that to 317.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.5f", value);
    // Hexadecimal output gives the failing value exactly, where rounded decimals could hide which
    // side of a midpoint it is on.
    ASSERT_EQ(out.str(), expected) << std::hexfloat << value;
  }
}

}  // namespace
}  // namespace raa
