// The report, the classes and the option line against the plain renderings
// of bench/literal.cpp, on random inputs from fixed seeds: printed bytes must
// be the same.
#include "agreement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <raa/condense/class_report.hpp>
#include <raa/condense/condense.hpp>
#include <raa/condense/report.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>

#include "literal.hpp"
#include "random_input.hpp"

namespace raa {
namespace {

using test::pick;
using test::Rng;

// The report of literal_main.cpp, for text held in memory.
std::string literal_report(const std::string& text) {
  PartitionTable table{};
  std::string report;
  // literal_read writes its own output into report first, so the sections printed below must be
  // appended after it to keep the byte order.
  const int n = test::literal_read(text, table, report);
  // The literal code takes plain int rows of literal::N labels. The cast views the table's own
  // memory, so normalize below changes table in place.
  const auto rows = reinterpret_cast<int(*)[literal::N]>(table.data());
  // Rows are normalized before either section is printed, so the partitions and the option line
  // come from the same labels.
  for (int p = 0; p < n; ++p) literal::normalize(rows[p]);
  report += test::printed([&](std::FILE* out) {
    std::fputs("* PRINTED (normalized) : \n", out);
    for (int p = 0; p < n; ++p) literal::display_partition(rows[p], out);
    std::fputs("* COMMAND LINE : \n", out);
    literal::condensate(n, rows, BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), out);
  });
  return report;
}

class ReportAgreement : public ::testing::TestWithParam<test::TextCase> {};

TEST_P(ReportAgreement, WholeReportIsTheSame) {
  // The offsets 100 here and 200 in the next test give the two tests different random texts for
  // the same case.
  Rng rng(GetParam().seed + 100);
  for (int trial = 0; trial < 10; ++trial) {
    const std::string text = test::random_text(rng, GetParam());
    std::istringstream in(text);
    std::ostringstream report;
    print_report(in, report);
    ASSERT_EQ(report.str(), literal_report(text)) << "trial " << trial;
  }
}

// Splits a line at its tabs. An empty field between two tabs is kept, which the flags column needs
// when there are no partitions: "1", tab, tab, "400" gives three fields, the second empty.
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
TEST_P(ReportAgreement, ClassesGiveTheOptionLine) {
  Rng rng(GetParam().seed + 200);
  for (int trial = 0; trial < 10; ++trial) {
    const std::string text = test::random_text(rng, GetParam());
    const std::string report = literal_report(text);
    // Takes the last line with its newline. Searching from size - 2 skips the final newline and
    // finds the one before it: in "ab\ncd\n", of 6 characters, the search starts at 4, finds 2,
    // and the line starts at 3.
    const std::string line =
        report.substr(report.rfind('\n', report.size() - 2) + 1);
    // These rows keep the labels as read, without normalizing. Only equality of labels within a
    // row is used below, so their actual values do not matter.
    PartitionTable rows{};
    std::string echo;
    const auto B =
        static_cast<std::size_t>(test::literal_read(text, rows, echo));

    std::istringstream in(text);
    std::ostringstream classes;
    print_classes(inspect_partitions(in), blosum62_tables(), classes);
    std::istringstream table(classes.str());
    std::string row;
    ASSERT_TRUE(std::getline(table, row));
    ASSERT_EQ(row, "class\tflags\tordered_pairs\tpairs\tf\tb");
    std::vector<std::string> flags, f, b;
    std::size_t ordered = 0;
    std::set<std::string> listed;
    while (std::getline(table, row)) {
      const std::vector<std::string> cell = fields(row);
      ASSERT_EQ(cell.size(), 6u) << row;
      // Classes are numbered from 1 without gaps; flags holds the classes already read, so its
      // size plus one is the number due now.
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
        // A pair is written with its earlier letter first, so RA in place of AR fails here and
        // could not pass as a second pair in the set below.
        ASSERT_LE(i, j) << pair;
        ASSERT_TRUE(listed.insert(pair).second) << pair;
        diagonal += i == j;
        for (std::size_t p = 0; p < B; ++p) {
          // Flag p is 1 exactly when partition p gives both letters the same label. Every pair of
          // the class is checked, not just its first.
          ASSERT_EQ(cell[1][p] == '1', rows[p][i] == rows[p][j])
              << pair << " in partition " << p << ", trial " << trial;
        }
      }
      // A pair of different letters stands for two ordered pairs, a letter with itself for one. AA
      // AR RR has count 3 and diagonal 2, so 2 * 3 - 2 = 4: AA, AR, RA and RR.
      ASSERT_EQ(std::stoul(cell[2]), 2 * count - diagonal) << row;
      f.push_back(cell[4]);
      b.push_back(cell[5]);
    }
    // With repeats already refused, 20 * 21 / 2 = 210 distinct pairs means that none is missing.
    EXPECT_EQ(listed.size(), AA_COUNT * (AA_COUNT + 1) / 2);
    EXPECT_EQ(ordered, PAIR_COUNT);

    std::string rebuilt = " -A " + std::to_string(flags.size()) + " -B " +
                          std::to_string(B) + " -M \\{";
    // The table holds one flag string per class, while -M holds one group per partition, so the
    // loops read the flags crosswise. Classes "01" and "11" give {0,1} for partition 0 and {1,1}
    // for partition 1.
    for (std::size_t p = 0; p < B; ++p) {
      rebuilt += p == 0 ? "\\{" : ",\\{";
      for (std::size_t k = 0; k < flags.size(); ++k) {
        if (k != 0) rebuilt += ',';
        rebuilt += flags[k][p];
      }
      rebuilt += "\\}";
    }
    rebuilt += "\\} -f ";
    // The sums are joined as printed text, never parsed to numbers, so a difference in the last
    // decimal also fails.
    for (std::size_t k = 0; k < f.size(); ++k) rebuilt += (k ? "," : "") + f[k];
    rebuilt += " -b ";
    for (std::size_t k = 0; k < b.size(); ++k) rebuilt += (k ? "," : "") + b[k];
    ASSERT_EQ(rebuilt + "\n", line) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomText, ReportAgreement,
                         ::testing::ValuesIn(test::TEXT_CASES),
                         [](const auto& test_case) {
                           return test_case.param.name;
                         });

// Tables of B random rows, with repeated rows and rows of few labels so that
// classes tie on their keys.
class CondensateAgreement : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CondensateAgreement, SameOptionLine) {
  const std::size_t B = GetParam();
  // The seed is the row count, so each size gets its own tables and a failure can be repeated.
  Rng rng(static_cast<std::uint32_t>(B));
  for (int trial = 0; trial < 5; ++trial) {
    PartitionTable table{};
    for (std::size_t p = 0; p < B; ++p) {
      const std::size_t kind = pick(rng, 4);
      // The first row has no earlier row to copy, so kind 0 falls through to a random grouping
      // there.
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
    // Both sides get the same rows, not normalized, so they must also agree on labels in no
    // particular order.
    ASSERT_EQ(out.str(), test::printed([&](std::FILE* file) {
                literal::condensate(
                    static_cast<int>(B),
                    reinterpret_cast<const int(*)[literal::N]>(table.data()),
                    BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), file);
              }))
        << "trial " << trial;
  }
}

// Size 0 leaves the table without rows, so the line for no partitions is compared too.
INSTANTIATE_TEST_SUITE_P(Partitions, CondensateAgreement,
                         ::testing::Values(0, 1, 2, 3, 8, 64, 255, 256));

// Few partitions give many classes with equal keys, where the order the
// exchange sort leaves them in shows.
TEST(CondensateAgreement, SmallTablesManyTies) {
  Rng rng(77);
  for (int trial = 0; trial < 200; ++trial) {
    const std::size_t B = 2 + pick(rng, 9);
    PartitionTable table{};
    for (std::size_t p = 0; p < B; ++p) {
      // About half the rows use at most three labels. A row with a single label joins every pair
      // and so separates no classes.
      table[p] = pick(rng, 2) == 0
                     ? bench::random_labels(
                           rng, static_cast<std::int32_t>(1 + pick(rng, 3)))
                     : bench::random_grouping(rng);
    }
    std::ostringstream out;
    condensate(B, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
    ASSERT_EQ(out.str(), test::printed([&](std::FILE* file) {
                literal::condensate(
                    static_cast<int>(B),
                    reinterpret_cast<const int(*)[literal::N]>(table.data()),
                    BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), file);
              }))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace raa
