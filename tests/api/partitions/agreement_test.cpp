// The reader and the row functions against the plain renderings of
// bench/literal.cpp, on random inputs from fixed seeds: rows, results and
// printed bytes must be the same.
#include "agreement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/reader.hpp>

#include "literal.hpp"
#include "partitions/evaluation_detail.hpp"
#include "random_input.hpp"

namespace raa {
namespace {

using test::pick;
using test::Rng;

class ReaderAgreement : public ::testing::TestWithParam<test::TextCase> {};

TEST_P(ReaderAgreement, ReaderEchoesAndFillsTheSameRows) {
  // One generator serves all 50 trials, so the text of a later trial depends on the draws before
  // it: to repeat trial 7, run trials 0 to 6 first.
  Rng rng(GetParam().seed);
  for (int trial = 0; trial < 50; ++trial) {
    const std::string text = test::random_text(rng, GetParam());
    // Both tables start value-initialized because they are compared whole below, including rows
    // past the count that neither reader filled.
    PartitionTable expected{};
    std::string expected_echo;
    const int count = test::literal_read(text, expected, expected_echo);

    std::istringstream in(text);
    std::ostringstream echo;
    PartitionTable table{};
    const ReadResult result = read_partitions(in, table, &echo);
    // The echo is compared first, then the count, then the rows; an ASSERT ends the test at the
    // first difference, so later trials do not run.
    ASSERT_EQ(echo.str(), expected_echo) << "trial " << trial;
    ASSERT_EQ(result.count, static_cast<std::size_t>(count));
    ASSERT_EQ(table, expected) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomText, ReaderAgreement,
                         ::testing::ValuesIn(test::TEXT_CASES),
                         [](const auto& test_case) {
                           return test_case.param.name;
                         });

// Random rows: groupings as a file gives them, and labels drawn up to a
// bound, so that some labels go unused, some exceed 19, and large ones occur.
struct RowCase {
  std::string name;
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
  // Each test adds its own offset, 0 to 5, so the tests of one case draw from different seeds:
  // with 11, Normalize starts from 11 and EvalPartitionToTheBit from 16.
  std::uint32_t seed;
  std::int32_t max_label;  // 0: a grouping with labels 0 to G-1
};

PartitionRow random_row(Rng& rng, const RowCase& c) {
  return c.max_label == 0 ? bench::random_grouping(rng)
                          : bench::random_labels(rng, c.max_label);
}

// Each test draws rows from the case's seed, gives the same row to the library and to its plain
// rendering, and requires the same answer. The tests share no state, so they can run alone or in
// any order.
class RowAgreement : public ::testing::TestWithParam<RowCase> {};

constexpr int ROW_TRIALS = 2000;

TEST_P(RowAgreement, Normalize) {
  Rng rng(GetParam().seed);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
    PartitionRow row = random_row(rng, GetParam());
    // The copy must be taken before either call, since both normalize their row in place.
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
  // A failed ASSERT_EQ returns from this function only. The callers therefore wrap the call in
  // ASSERT_NO_FATAL_FAILURE, without which their loops would go on after a mismatch.
  ASSERT_EQ(out.str(),
            test::printed([&](std::FILE* file) { plain(row.data(), file); }));
}

TEST_P(RowAgreement, DisplayPartition) {
  Rng rng(GetParam().seed + 1);
  for (int trial = 0; trial < ROW_TRIALS; ++trial) {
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
    // Multiplying by 3 and adding a shift keeps different labels different, so the grouping is
    // unchanged: with shift 5, labels 0, 1, 2 become 5, 8, 11. Small shifts can leave the labels
    // within a byte and large ones push them past 255, so equals meets both sizes.
    for (auto& label : q) label = 3 * label + shift;
    if (pick(rng, 2) == 0) {
      // One letter takes the label of another. If both picks are the same letter, or two of one
      // subset, nothing changes, so the expected answer is asked of literal::equals and not
      // assumed to be false.
      q[pick(rng, AA_COUNT)] = q[pick(rng, AA_COUNT)];
    }
    const bool expected = literal::equals(p.data(), q.data());
    same += expected;
    ASSERT_EQ(equals(p, q), expected) << "trial " << trial;
    ASSERT_EQ(equals(q, p), expected) << "trial " << trial;
    // Called directly because equals may take another path, depending on the CPU and the labels.
    ASSERT_EQ(detail::equals_portable(p, q), expected) << "trial " << trial;
    // A row drawn independently of p, where q was made from it. Its answers are not counted in
    // `same`.
    const PartitionRow r = random_row(rng, GetParam());
    const bool unrelated = literal::equals(p.data(), r.data());
    ASSERT_EQ(equals(p, r), unrelated);
    ASSERT_EQ(detail::equals_portable(p, r), unrelated);
  }
  // Both answers were put to the test.
  EXPECT_GT(same, ROW_TRIALS / 4);
  // About half of the 2000 trials skip the move and must match, so the lower bound of 500 leaves
  // ample room for chance. This upper bound needs at least one move that changed the grouping.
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
  // A tenth of the usual trials, 200 rows, as each printout holds 20 x 20 entries.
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
    // The bits are compared, not the values, so even 0.0 and -0.0 would differ. Adding the terms
    // in another order can change the last bit and fail here, however accurate the sum is.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(
                  eval_partition(row, BLOSUM_FIJ, BLOSUM_BIJ)),
              std::bit_cast<std::uint64_t>(literal::eval_partition(
                  row.data(), BLOSUM_FIJ.data(), BLOSUM_BIJ.data())))
        << "trial " << trial;
  }
}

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

}  // namespace
}  // namespace raa
