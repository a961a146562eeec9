// The seeds search against the plain one of bench/seeds_search_plain.cpp, on
// letter sets larger than enumeration reaches in a test.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/search/seeds_search.hpp>

#include "partition_enumeration.hpp"
#include "search/seeds_search_detail.hpp"
#include "seeds_search_plain.hpp"

namespace raa {
namespace {

struct AgreementCase {
  std::string name;
  // GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
  friend void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::size_t letters;
  std::uint32_t seed;  // 0: the built-in tables
  double times;        // the limit, times the chance of the letters alone
};

class SeedsAgreement : public ::testing::TestWithParam<AgreementCase> {};

// Asks for every k from 1 to the number of letters in one call, then walks the answers beside a
// plain search run afresh for each k.
TEST_P(SeedsAgreement, SamePartitionsAndValues) {
  const AgreementCase& c = GetParam();
  const PairTables tables = c.seed == 0 ? blosum62_tables() : [&] {
    const test::Tables t = test::random_tables(c.seed, c.letters);
    return PairTables{t.f, t.b};
  }();
  // With every letter in its own subset only the diagonal cells count. As no entry is below 0, no
  // partition has a smaller chance, so limits are set as multiples of it: 2.5 allows two and a
  // half times this sum.
  double alone = 0;
  for (std::size_t i = 0; i < c.letters; ++i) {
    alone += tables.b[pair_index(i, i)];
  }
  std::vector<detail::SeedQuery> queries;
  for (std::size_t k = 1; k <= c.letters; ++k) {
    queries.push_back({k, c.times * alone});
  }
  const auto found = detail::best_seed_partitions_of_first(
      c.letters, tables.f, tables.b, queries, test::on_threads(3));
  // The result holds entries only for the queries that have a partition, in query order, so `at`
  // moves apart from k.
  std::size_t at = 0;
  for (std::size_t k = 1; k <= c.letters; ++k) {
    const plain::SeedsBest expected = plain::best_seed_partition(
        c.letters, k, tables.f, tables.b, c.times * alone);
    // An unfinished plain search could not serve as the reference.
    ASSERT_TRUE(expected.finished);
    // No partition into k subsets is within the limit: `at` stays, and an entry wrongly given for
    // this k fails a later check.
    if (!expected.found) continue;
    ASSERT_LT(at, found.queries.size());
    EXPECT_EQ(found.subsets[at], k);
    EXPECT_EQ(found.partitions[at], expected.subsets) << "k " << k;
    // Compared by bits, with no tolerance: sums that round differently fail.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(found.values[at]),
              std::bit_cast<std::uint64_t>(expected.match))
        << "k " << k;
    ++at;
  }
  // Catches entries left over after the last k.
  EXPECT_EQ(at, found.queries.size());
}

INSTANTIATE_TEST_SUITE_P(LetterSets, SeedsAgreement,
                         ::testing::ValuesIn(std::vector<AgreementCase>{
                             {"twelve_of_blosum62", 12, 0, 2.5},
                             {"twelve_of_blosum62_tight", 12, 0, 1.3},
                             {"twelve_letters", 12, 51, 2.0},
                             {"thirteen_letters", 13, 52, 1.6},
                         }),
                         [](const auto& test_case) {
                           // Becomes part of the test's name, so names must be unique and hold
                           // only letters, digits and underscores.
                           return test_case.param.name;
                         });

}  // namespace
}  // namespace raa
