// The seeds search against every partition of small letter sets and of the
// 20 letters for the sizes that can be counted, under limits around the
// best partitions' own chances, with and without constraints.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/search.hpp>
#include <raa/search/seeds_search.hpp>

#include "partition_enumeration.hpp"
#include "search/seeds_search_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using detail::SeedQuery;
using test::for_each_partition;
using test::keeps;
using test::random_tables;
using test::Rules;
using test::subsets_of;
using test::Tables;

// Match and chance summed as the contract of seed_probabilities says: the
// 400 cells row by row, those of letters that share a subset.
struct Sums {
  double match = 0;
  double chance = 0;
};

Sums plain_sums(const PartitionRow& row, std::size_t letters,
                const Tables& tables) {
  Sums total;
  for (std::size_t x = 0; x < letters; ++x) {
    for (std::size_t y = 0; y < letters; ++y) {
      if (row[x] != row[y]) continue;
      total.match += tables.f[pair_index(x, y)];
      total.chance += tables.b[pair_index(x, y)];
    }
  }
  return total;
}

struct Counted {
  Sums sums;
  std::vector<std::uint32_t> subsets;
};

// Every partition of the first `letters` letters into k subsets that keeps
// the rules.
std::vector<Counted> every_partition(std::size_t letters, std::size_t k,
                                     const Tables& tables, const Rules& rules) {
  std::vector<Counted> all;
  for_each_partition(letters, k, [&](const PartitionRow& row) {
    if (keeps(rules, row, letters)) {
      all.push_back(
          {plain_sums(row, letters, tables), subsets_of(row, letters)});
    }
  });
  return all;
}

// The best within the limit: the highest match, ties by the subsets read
// as numbers, the smallest first. Null when none is within it.
const Counted* best_within(const std::vector<Counted>& all, double limit) {
  const Counted* best = nullptr;
  for (const Counted& c : all) {
    if (!(c.sums.chance <= limit)) continue;
    if (best == nullptr || c.sums.match > best->sums.match ||
        (c.sums.match == best->sums.match && c.subsets < best->subsets)) {
      best = &c;
    }
  }
  return best;
}

// Limits that test the edges: below every partition, at the chance of the
// best found under a limit and just below it (which must find another),
// at a few quantiles of the chances, and above all of them.
std::vector<double> limits_around(const std::vector<Counted>& all) {
  std::vector<double> chances;
  for (const Counted& c : all) chances.push_back(c.sums.chance);
  std::sort(chances.begin(), chances.end());
  std::vector<double> limits{std::nextafter(chances.front(), 0.0),
                             chances.back() * 2};
  for (const double q : {0.0, 0.05, 0.3, 0.7}) {
    const double limit = chances[static_cast<std::size_t>(
        q * static_cast<double>(chances.size() - 1))];
    const double own = best_within(all, limit)->sums.chance;
    limits.push_back(own);
    limits.push_back(std::nextafter(own, 0.0));
  }
  return limits;
}

// The search against the enumeration, every query at once.
void expect_as_enumerated(std::size_t letters, const Tables& tables,
                          const Rules& rules,
                          const std::vector<std::size_t>& ks) {
  std::vector<SeedQuery> queries;
  std::vector<const Counted*> expected;
  std::vector<std::vector<Counted>> all(ks.size());
  for (std::size_t i = 0; i < ks.size(); ++i) {
    all[i] = every_partition(letters, ks[i], tables, rules);
    if (all[i].empty()) {
      queries.push_back({ks[i], 1.0});
      expected.push_back(nullptr);
      continue;
    }
    for (const double limit : limits_around(all[i])) {
      queries.push_back({ks[i], limit});
      expected.push_back(best_within(all[i], limit));
    }
  }
  const detail::BoundResult found = detail::best_seed_partitions_of_first(
      letters, tables.f, tables.b, queries, test::constrained(rules));
  std::size_t at = 0;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    SCOPED_TRACE("k " + std::to_string(queries[q].subsets) + ", limit " +
                 std::to_string(queries[q].limit));
    if (expected[q] == nullptr) {
      EXPECT_TRUE(at == found.queries.size() || found.queries[at] != q);
      continue;
    }
    ASSERT_LT(at, found.queries.size());
    EXPECT_EQ(found.queries[at], q);
    EXPECT_EQ(found.subsets[at], queries[q].subsets);
    EXPECT_EQ(found.partitions[at], expected[q]->subsets);
    EXPECT_EQ(found.values[at], expected[q]->sums.match);
    EXPECT_EQ(found.chances[at], expected[q]->sums.chance);
    ++at;
  }
  EXPECT_EQ(at, found.queries.size());
}

struct EnumerationCase {
  std::string name;
  friend void PrintTo(const EnumerationCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::function<Tables()> tables;
  std::size_t letters;
  Rules rules;
};

class SeedsAgainstEnumeration
    : public ::testing::TestWithParam<EnumerationCase> {};

// Every partition of nine letters (21,147) or ten (115,975), every k.
TEST_P(SeedsAgainstEnumeration, EveryKEveryLimit) {
  const EnumerationCase& c = GetParam();
  const Tables tables = c.tables();
  std::vector<std::size_t> ks;
  for (std::size_t k = 1; k <= c.letters; ++k) ks.push_back(k);
  expect_as_enumerated(c.letters, tables, c.rules, ks);
}

// Tables in 64ths, whose sums are exact in any order, with R and N alike
// and E and G alike: partitions that swap them tie to the bit, and the tie
// rule decides.
Tables tied_tables() {
  Tables tables = random_tables(11, 9);
  for (double& f : tables.f) f = std::round(f * 64 * 20) / 64;
  for (double& b : tables.b) b = std::round(b * 64 * 20) / 64;
  test::make_alike(tables, 1, 2);
  test::make_alike(tables, 6, 7);
  return tables;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SeedsAgainstEnumeration,
    ::testing::ValuesIn(std::vector<EnumerationCase>{
        {"nine", [] { return random_tables(1, 9); }, 9, {}},
        {"ten", [] { return random_tables(2, 10); }, 10, {}},
        {"tied", tied_tables, 9, {}},
        {"apart_C", [] { return random_tables(3, 9); }, 9, {"C", {}}},
        {"together_ARN_and_QE",
         [] { return random_tables(4, 9); },
         9,
         {"", {"ARN", "QE"}}},
        {"max_size_3", [] { return random_tables(5, 9); }, 9, {"", {}, 3}},
        {"all_three",
         [] { return random_tables(6, 10); },
         10,
         {"D", {"AR", "RN", "EG"}, 4}},
        {"tied_max_size_2", tied_tables, 9, {"", {}, 2}},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// On the 20 letters of BLOSUM62, the sizes whose partitions can be counted:
// all 524,287 into 2 subsets, 1,140 + 3 x 4,845 into 18, 190 into 19.
TEST(SeedsTwentyLetters, CountedSizes) {
  const Tables tables{BLOSUM_FIJ, BLOSUM_BIJ};
  expect_as_enumerated(AA_COUNT, tables, {}, {2, 18, 19});
}

// Letters that weigh nothing change neither sum: the best into k subsets
// of the 20 letters, of which ten weigh anything, is the best of the ten
// into j for j from k - 10 to k, within the same limit.
TEST(SeedsTenWeightedLetters, EveryNumberOfSubsets) {
  const Tables tables = random_tables(7, 10);
  std::vector<std::vector<Counted>> of_ten(11);
  for (std::size_t j = 1; j <= 10; ++j) {
    of_ten[j] = every_partition(10, j, tables, {});
  }
  const double limit = best_within(of_ten[5], INFINITY)->sums.chance * 0.8;
  // A budget of weight 1 has the chance itself for its limit.
  const SeedBudget budget{1, limit};
  ASSERT_EQ(budget.chance_limit(), limit);
  const auto found = best_seed_partitions(tables, budget, SubsetChoice::all());
  std::size_t at = 0;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) {
    double best = -INFINITY;
    for (std::size_t j = k > 10 ? k - 10 : 1; j <= std::min<std::size_t>(k, 10);
         ++j) {
      if (const Counted* c = best_within(of_ten[j], limit)) {
        best = std::max(best, c->sums.match);
      }
    }
    if (best == -INFINITY) continue;
    ASSERT_LT(at, found.size());
    const ScoredPartition& result = found[at++];
    EXPECT_EQ(result.subsets, k);
    EXPECT_EQ(max_partition(result.row) + 1, static_cast<std::int32_t>(k));
    EXPECT_NEAR(result.value, best, 1e-15) << "k " << k;
    EXPECT_LE(result.chance, limit);
    const SeedProbabilities own =
        seed_probabilities(result.row, tables.f, tables.b);
    EXPECT_EQ(result.value, own.match);
    EXPECT_EQ(result.chance, own.chance);
  }
  EXPECT_EQ(at, found.size());
}

// Only A and R weigh anything: within 0.75 they stay apart, and with
// subsets of at most 3 letters the tie rule places the 18 others.
TEST(SeedsTieRule, LettersWithoutWeightFillTheLargestSubsets) {
  const Tables tables = test::a_and_r_apart();
  SearchOptions options;
  options.constraints.max_size = 3;
  const auto found = best_seed_partitions(tables, {1, 0.75}, {6, 7}, options);
  ASSERT_EQ(found.size(), 1u);  // six subsets of three hold 18 letters
  EXPECT_EQ(found[0].subsets, 7u);
  EXPECT_EQ(found[0].row, test::a_and_r_in_seven_of_three());
  EXPECT_EQ(found[0].value, 1.0);
  EXPECT_EQ(found[0].chance, 0.5);
}

// The bound holds for any multipliers: a search with lambda = 0 alone, or
// with others of its own, finds what the default one finds.
TEST(SeedsBound, AnyMultipliersSameAnswer) {
  const Tables tables = random_tables(8, 11);
  // Limits of 1.5, 2 and 3 times the chance of the eleven singletons.
  double finest = 0;
  for (std::size_t i = 0; i < 11; ++i) finest += tables.b[pair_index(i, i)];
  const std::vector<SeedQuery> queries{
      {3, 3 * finest}, {5, 2 * finest}, {8, 1.5 * finest}};
  const auto plain =
      detail::best_seed_partitions_of_first(11, tables.f, tables.b, queries);
  ASSERT_EQ(plain.queries.size(), 3u);
  for (const std::vector<double>& lambdas :
       {std::vector<double>{0.0}, std::vector<double>{0.0, 0.3, 30.0}}) {
    const auto other = detail::best_seed_partitions_of_first(
        11, tables.f, tables.b, queries, {}, lambdas);
    EXPECT_EQ(other.partitions, plain.partitions);
    EXPECT_EQ(other.values, plain.values);
  }
  EXPECT_THROW(detail::best_seed_partitions_of_first(11, tables.f, tables.b,
                                                     queries, {}, {1.0, 0.0}),
               Error);
}

// Sixteen letters, two of them alike, so that partitions tie.
TEST(SeedsThreads, SameResultForAnyCount) {
  Tables tables = random_tables(10, 16);
  test::make_alike(tables, 14, 15);
  double finest = 0;
  for (std::size_t i = 0; i < 16; ++i) finest += tables.b[pair_index(i, i)];
  const std::vector<SeedQuery> queries{
      {4, 4 * finest}, {8, 2 * finest}, {12, 1.4 * finest}};
  const auto one = detail::best_seed_partitions_of_first(
      16, tables.f, tables.b, queries, test::on_threads(1));
  ASSERT_EQ(one.queries.size(), 3u);
  for (const unsigned threads : {2u, 7u}) {
    const auto more = detail::best_seed_partitions_of_first(
        16, tables.f, tables.b, queries, test::on_threads(threads));
    EXPECT_EQ(more.partitions, one.partitions);
    ASSERT_EQ(more.values.size(), one.values.size());
    for (std::size_t i = 0; i < one.values.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(more.values[i]),
                std::bit_cast<std::uint64_t>(one.values[i]));
    }
  }
}

TEST(SeedsProgress, RisesToOneOnTheCallingThread) {
  const Tables tables = random_tables(12, 16);
  std::vector<double> seen;
  bool elsewhere = false;
  const auto caller = std::this_thread::get_id();
  const SearchOptions options = test::on_threads(4, [&](double done) {
    elsewhere |= std::this_thread::get_id() != caller;
    seen.push_back(done);
  });
  double alone = 0;
  for (std::size_t i = 0; i < 16; ++i) alone += tables.b[pair_index(i, i)];
  detail::best_seed_partitions_of_first(
      16, tables.f, tables.b, {{5, 4 * alone}, {9, 2 * alone}}, options);
  ASSERT_GT(seen.size(), 5u);
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
}

TEST(SeedsTables, FiniteAndNotBelowZero) {
  Tables tables = random_tables(9, 4);
  tables.f[pair_index(2, 1)] = 0.25;
  tables.b[pair_index(2, 1)] = -0.5;
  EXPECT_ERROR(SeedsTablesError, best_seed_partitions(tables, {1, 0.5}, {2}),
               "the seeds search needs finite entries, not below 0, "
               "not f(N,R) = 0.25 with b(N,R) = -0.5");
  tables.b[pair_index(2, 1)] = NAN;
  EXPECT_THROW(best_seed_partitions(tables, {1, 0.5}, {2}), SeedsTablesError);
}

}  // namespace
}  // namespace raa
