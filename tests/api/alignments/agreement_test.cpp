// The fast clustering and counting of alignments/pair_counts.cpp against the
// plain rendering in bench/alignments_plain.cpp, on random alignments from
// fixed seeds: the clusters must be the same, the weights the same to the
// error bound that pair_counts.cpp states.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <raa/alignments/pair_counts.hpp>

#include "alignments/pair_counts_detail.hpp"
#include "alignments_plain.hpp"
#include "random_alignment.hpp"

namespace raa {
namespace {

// The seed feeds the test's own generator, so these two values are enough to rebuild a failing
// alignment.
struct Case {
  bench::AlignmentShape shape;
  std::uint32_t seed;
};

// Shapes around the kernel's 32-byte chunks and 64-bit words, and one long
// enough that the byte lanes are emptied more than once (31 chunks).
std::vector<Case> cases() {
  std::vector<Case> all;
  // The shapes come from one fixed sequence of draws, so a draw added, removed or moved inside the
  // loop changes the shapes after it.
  std::mt19937 rng(20260519);
  const std::vector<std::size_t> columns = {0, 1, 31, 32, 33, 63, 64, 65, 70};
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    bench::AlignmentShape shape;
    shape.rows = 1 + rng() % 40;
    shape.columns = columns[rng() % columns.size()];
    // Drawn after rows, which bounds it: 40 rows give 1 to 40 families.
    shape.families = 1 + rng() % shape.rows;
    shape.change = 0.6 * static_cast<double>(rng() % 100) / 100.0;
    shape.gap = 0.3 * static_cast<double>(rng() % 100) / 100.0;
    shape.other = 0.05;
    shape.lower = 0.1;
    all.push_back({shape, seed});
  }
  // 31 chunks of 32 columns are 992, so 1000 columns run 8 past that point and the 993 below just
  // one. Fields left out keep the defaults of AlignmentShape.
  all.push_back({{.rows = 6, .columns = 1000, .families = 2}, 1000});
  all.push_back(
      {{.rows = 3, .columns = 993, .families = 1, .change = 0.3}, 1001});
  return all;
}

class Agreement : public ::testing::TestWithParam<Case> {};

TEST_P(Agreement, SameClustersAndWeightsAsThePlainCount) {
  std::mt19937 rng(GetParam().seed);
  const Alignment alignment = bench::random_alignment(GetParam().shape, rng);
  const std::size_t n = alignment.rows.size();
  const std::size_t columns = alignment.columns();
  for (const Lowercase lowercase : {Lowercase::insert, Lowercase::aligned}) {
    SCOPED_TRACE(lowercase == Lowercase::insert ? "insert" : "aligned");
    for (const double identity :
         {0.0, 10.0, 30.0, 50.0, 62.0, 62.5, 80.0, 99.0, 100.0}) {
      const auto plain =
          plain::cluster_rows(alignment.rows, true, identity, lowercase);
      const Clustering clustering{.identity = identity};
      EXPECT_EQ(cluster_rows(alignment, clustering, lowercase), plain)
          << identity << "%";
      // The call above names no kernel; this one asks for the portable one, which is held to the
      // same clusters.
      EXPECT_EQ(detail::cluster_rows(alignment, clustering, lowercase,
                                     Kernel::portable),
                plain)
          << identity << "%";
    }
    EXPECT_EQ(cluster_rows(alignment, {.enabled = false}, lowercase),
              plain::cluster_rows(alignment.rows, false, 0, lowercase));

    for (const double identity : {30.0, 62.0, 80.0}) {
      // Both counts get the plain clusters, so a difference in the fast clustering cannot show up
      // here as a difference in weight.
      const auto clusters =
          plain::cluster_rows(alignment.rows, true, identity, lowercase);
      const auto expected =
          plain::pair_weights(alignment.rows, clusters, lowercase);
      const auto weights = pair_weights(alignment, clusters, lowercase);
      const double tolerance =
          plain::weight_tolerance(n, columns, plain::cluster_count(clusters));
      for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
        // The bound is relative and allows nothing at zero: where the plain weight is 0 the fast
        // one must be exactly 0.
        if (expected[r] == 0) {
          EXPECT_EQ(weights[r], 0) << r;
        } else {
          EXPECT_LE(std::fabs(weights[r] - expected[r]),
                    tolerance * expected[r])
              << r << " at " << identity << "%";
        }
        // The pair with its letters swapped must weigh the same to the bit: r = 23 is (1, 3),
        // compared with 3 * 20 + 1 = 61.
        EXPECT_EQ(weights[r], weights[r % AA_COUNT * AA_COUNT + r / AA_COUNT]);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Random, Agreement, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // gtest wants names unique within the suite. Shapes may repeat, so the
                           // seeds 0 to 59, 1000 and 1001 see to that; the last case is
                           // seed1001_3x993.
                           const auto& s = param.param.shape;
                           return "seed" + std::to_string(param.param.seed) +
                                  "_" + std::to_string(s.rows) + "x" +
                                  std::to_string(s.columns);
                         });

}  // namespace
}  // namespace raa
