#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>

#include "partition_enumeration.hpp"
#include "search/information_search_detail.hpp"
#include "search/search_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::for_each_partition;
using test::random_tables;
using test::row_of;
using test::singletons;
using test::Tables;

constexpr double SLACK = 1e-12;

const Tables& blosum62() {
  static const Tables tables{BLOSUM_FIJ, BLOSUM_BIJ};
  return tables;
}

// Random tables whose background is the product of the joint table's
// margins, as scaled_tables makes them.
Tables with_margins(Tables tables) {
  double total = 0;
  for (const double f : tables.f) total += f;
  std::array<double, AA_COUNT> margin{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      tables.f[pair_index(i, j)] /= total;
    }
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      margin[i] += tables.f[pair_index(i, j)];
    }
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      tables.b[pair_index(i, j)] = margin[i] * margin[j];
    }
  }
  return tables;
}

// The search once per set of tables: the whole table on the built-in ones,
// k = 2, 18 and 19 on random ones, for which the middle k take seconds.
const std::vector<ScoredPartition>& searched(const std::string& name,
                                             const Tables& tables) {
  static std::map<std::string, std::vector<ScoredPartition>> done;
  auto found = done.find(name);
  if (found == done.end()) {
    const SubsetChoice subsets =
        name == "blosum62" ? SubsetChoice::all() : SubsetChoice{2, 18, 19};
    found =
        done.emplace(name, best_information_partitions(tables, subsets)).first;
  }
  return found->second;
}

// The partition of `found` with k subsets.
const ScoredPartition& with_subsets(const std::vector<ScoredPartition>& found,
                                    std::size_t k) {
  const auto at = std::find_if(found.begin(), found.end(),
                               [&](const auto& p) { return p.subsets == k; });
  if (at == found.end()) throw std::out_of_range("no such k");
  return *at;
}

struct Enumerated {
  double best = -INFINITY;
  double runner_up = -INFINITY;
  PartitionRow row{};
};

Enumerated enumerate(std::size_t letters, std::size_t subsets,
                     const Tables& tables) {
  Enumerated result;
  for_each_partition(letters, subsets, [&](const PartitionRow& row) {
    const double value = information(row, tables.f, tables.b);
    if (value > result.best) {
      result.runner_up = result.best;
      result.best = value;
      result.row = row;
    } else if (value > result.runner_up) {
      result.runner_up = value;
    }
  });
  return result;
}

struct EnumerationCase {
  std::string name;
  friend void PrintTo(const EnumerationCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::function<Tables()> tables;
  std::size_t subsets;
};

class InformationAgainstEnumeration
    : public ::testing::TestWithParam<EnumerationCase> {};

// All 524,287 partitions into 2 subsets, all 1,140 + 3 x 4,845 into 18 and
// all 190 into 19, each valued by information: the search gives the best,
// and as it stands clear of the rest, the same partition.
TEST_P(InformationAgainstEnumeration, BestOfAllPartitions) {
  const EnumerationCase& c = GetParam();
  const Tables tables = c.tables();
  const std::string table_name = c.name.substr(0, c.name.rfind('_'));
  const ScoredPartition& found =
      with_subsets(searched(table_name, tables), c.subsets);
  const Enumerated all = enumerate(AA_COUNT, c.subsets, tables);
  ASSERT_GT(all.best - all.runner_up, SLACK) << "the best is not clear";
  EXPECT_EQ(found.subsets, c.subsets);
  EXPECT_EQ(found.row, all.row);
  EXPECT_EQ(found.value, all.best);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InformationAgainstEnumeration,
    ::testing::ValuesIn(std::vector<EnumerationCase>{
        {"blosum62_2", blosum62, 2},
        {"blosum62_18", blosum62, 18},
        {"blosum62_19", blosum62, 19},
        {"random1_2", [] { return random_tables(1); }, 2},
        {"random1_18", [] { return random_tables(1); }, 18},
        {"random1_19", [] { return random_tables(1); }, 19},
        {"margins2_2", [] { return with_margins(random_tables(2)); }, 2},
        {"margins2_18", [] { return with_margins(random_tables(2)); }, 18},
        {"margins2_19", [] { return with_margins(random_tables(2)); }, 19},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// With only the first ten letters weighing anything, where the other ten go
// changes no cell: the best into k subsets is the best of the ten letters
// into j, for j from k - 10 to k, and the information only grows as
// subsets split, so j = min(k, 10). The ten letters of no weight join the
// last subset while k <= 10, and beyond go one to a subset, the last one
// taking the rest: the tie rule. All 115,975 partitions of the ten letters
// are valued for it.
TEST(InformationTenWeightedLetters, EveryNumberOfSubsets) {
  for (const bool margins : {false, true}) {
    const Tables tables =
        margins ? with_margins(random_tables(4, 10)) : random_tables(3, 10);
    std::vector<Enumerated> best_of_ten(11);
    for (std::size_t j = 1; j <= 10; ++j) {
      best_of_ten[j] = enumerate(10, j, tables);
    }
    const auto found = best_information_partitions(tables, SubsetChoice::all());
    ASSERT_EQ(found.size(), AA_COUNT);
    for (std::size_t k = 1; k <= AA_COUNT; ++k) {
      SCOPED_TRACE((margins ? "margins, k " : "k ") + std::to_string(k));
      const Enumerated& expected = best_of_ten[std::min<std::size_t>(k, 10)];
      ASSERT_GT(expected.best - expected.runner_up, SLACK);
      PartitionRow row = expected.row;
      for (std::size_t i = 10; i < AA_COUNT; ++i) {
        row[i] = k <= 10 ? static_cast<std::int32_t>(k - 1)
                         : static_cast<std::int32_t>(std::min(i, k - 1));
      }
      EXPECT_EQ(found[k - 1].subsets, k);
      EXPECT_EQ(found[k - 1].row, row);
      EXPECT_EQ(found[k - 1].value, expected.best);
    }
  }
}

// Nothing weighs anything but A and R, and both at once: every partition
// from k = 2 on is worth the same, and the tie rule makes the first subsets
// as small as they can be, the last one taking the rest.
TEST(InformationTieRule, LettersWithoutWeightGoLast) {
  const Tables tables = test::a_and_r_apart();
  const auto found = best_information_partitions(tables, SubsetChoice::all());
  EXPECT_EQ(found[0].row, row_of({}));
  for (std::size_t k = 2; k <= AA_COUNT; ++k) {
    PartitionRow expected;
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      expected[i] = static_cast<std::int32_t>(std::min(i, k - 1));
    }
    EXPECT_EQ(found[k - 1].row, expected) << "k " << k;
    EXPECT_DOUBLE_EQ(found[k - 1].value, std::log(2.0)) << "k " << k;
  }
}

bool same_results(const std::vector<ScoredPartition>& a,
                  const std::vector<ScoredPartition>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].subsets != b[k].subsets || a[k].row != b[k].row ||
        std::bit_cast<std::uint64_t>(a[k].value) !=
            std::bit_cast<std::uint64_t>(b[k].value)) {
      return false;
    }
  }
  return true;
}

TEST(InformationThreads, SameResultForAnyCount) {
  const auto& all_cores = searched("blosum62", blosum62());
  for (const unsigned threads : {1u, 2u, 3u}) {
    EXPECT_TRUE(same_results(
        best_information_partitions(blosum62_tables(), SubsetChoice::all(),
                                    test::on_threads(threads)),
        all_cores))
        << threads << " threads";
  }
  // Tables with ties: letters of no weight, and two letters alike.
  Tables tied = with_margins(random_tables(5, 12));
  test::make_alike(tied, 10, 11);
  const auto one = best_information_partitions(tied, SubsetChoice::all(),
                                               test::on_threads(1));
  for (const unsigned threads : {4u, 16u}) {
    EXPECT_TRUE(
        same_results(best_information_partitions(tied, SubsetChoice::all(),
                                                 test::on_threads(threads)),
                     one))
        << threads << " threads";
  }
}

TEST(InformationSubsets, OnlyTheNumbersAsked) {
  const auto all = searched("blosum62", blosum62());
  const auto some =
      best_information_partitions(blosum62_tables(), {20, 2, 12, 2});
  ASSERT_EQ(some.size(), 3u);
  EXPECT_TRUE(same_results(some, {all[1], all[11], all[19]}));
  EXPECT_TRUE(best_information_partitions(blosum62_tables(), {}).empty());
  // The search on fewer letters takes no more subsets than letters.
  EXPECT_THROW(detail::best_information_partitions_of_first(8, BLOSUM_FIJ,
                                                            BLOSUM_BIJ, {3, 9}),
               Error);
}

// With constraints, only the partitions of eight letters that keep them
// are valued, every k; a k that none reaches is left out.
TEST(InformationConstraints, AsEnumeration) {
  const Tables tables = with_margins(random_tables(13, 8));
  for (const test::Rules& rules :
       {test::Rules{"C", {"AR", "RN"}, 3}, test::Rules{"DQ", {"EG"}, 2}}) {
    const auto found = detail::best_information_partitions_of_first(
        8, tables.f, tables.b, detail::first_counts(8),
        test::constrained(rules));
    std::size_t at = 0;
    for (std::size_t k = 1; k <= 8; ++k) {
      SCOPED_TRACE("apart " + std::string(rules.apart) + ", k " +
                   std::to_string(k));
      const test::BestKept expected =
          test::best_keeping(8, k, rules, [&](const PartitionRow& row) {
            return information(row, tables.f, tables.b);
          });
      if (expected.subsets.empty()) continue;
      ASSERT_LT(at, found.subsets.size());
      EXPECT_EQ(found.subsets[at], k);
      EXPECT_EQ(found.partitions[at], expected.subsets);
      EXPECT_EQ(found.values[at], expected.value);
      ++at;
    }
    EXPECT_EQ(at, found.subsets.size());
  }
}

// Only A and R weigh anything, and apart they are worth ln 2, together 0;
// with subsets of at most 3 letters the tie rule places the 18 others.
TEST(InformationTieRule, LettersWithoutWeightFillTheLargestSubsets) {
  const Tables tables = test::a_and_r_apart();
  SearchOptions options;
  options.constraints.max_size = 3;
  // Six subsets of three hold 18 letters, not 20: k = 6 is left out.
  const auto found = best_information_partitions(tables, {6, 7}, options);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].subsets, 7u);
  EXPECT_EQ(found[0].row, test::a_and_r_in_seven_of_three());
  EXPECT_DOUBLE_EQ(found[0].value, std::log(2.0));
}

TEST(InformationProgress, RisesToOneOnTheCallingThread) {
  std::vector<double> seen;
  bool elsewhere = false;
  const auto caller = std::this_thread::get_id();
  const SearchOptions options = test::on_threads(4, [&](double done) {
    elsewhere |= std::this_thread::get_id() != caller;
    seen.push_back(done);
  });
  best_information_partitions(blosum62_tables(), SubsetChoice::all(), options);
  ASSERT_GT(seen.size(), 10u);
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
}

// The search's bound at a node is never below the best completion of it:
// on eight letters, the first subsets of random partitions as the fixed
// ones, every way to make the rest into `more` subsets valued.
TEST(InformationBound, NeverBelowTheBestCompletion) {
  constexpr std::size_t LETTERS = 8;
  std::mt19937 random(9);
  for (const Tables& tables :
       {random_tables(10, LETTERS), with_margins(random_tables(11, LETTERS))}) {
    for (int trial = 0; trial < 40; ++trial) {
      // A random partition in normalized order; its first m subsets fixed.
      std::vector<std::uint32_t> subsets;
      for (std::size_t i = 0; i < LETTERS; ++i) {
        const std::size_t s = std::uniform_int_distribution<std::size_t>(
            0, subsets.size())(random);
        if (s == subsets.size()) subsets.push_back(0);
        subsets[s] |= std::uint32_t{1} << i;
      }
      const std::size_t m =
          std::uniform_int_distribution<std::size_t>(1, subsets.size())(random);
      const std::vector<std::uint32_t> fixed(
          subsets.begin(), subsets.begin() + static_cast<std::ptrdiff_t>(m));
      std::uint32_t free = 0;
      for (std::size_t s = m; s < subsets.size(); ++s) free |= subsets[s];
      std::vector<std::size_t> letters_free;
      for (std::size_t i = 0; i < LETTERS; ++i) {
        if ((free >> i & 1) != 0) letters_free.push_back(i);
      }
      for (std::size_t more = free == 0 ? 0 : 1; more <= letters_free.size();
           ++more) {
        double best = -INFINITY;
        for_each_partition(
            letters_free.size(), more, [&](const PartitionRow& rest) {
              PartitionRow row{};
              for (std::size_t s = 0; s < m; ++s) {
                for (std::size_t i = 0; i < LETTERS; ++i) {
                  if ((fixed[s] >> i & 1) != 0) {
                    row[i] = static_cast<std::int32_t>(s);
                  }
                }
              }
              for (std::size_t t = 0; t < letters_free.size(); ++t) {
                row[letters_free[t]] = static_cast<std::int32_t>(m) + rest[t];
              }
              best = std::max(best, information(row, tables.f, tables.b));
            });
        const double bound = detail::information_bound(
            LETTERS, tables.f, tables.b, fixed, free, more);
        ASSERT_GE(bound, best - SLACK)
            << "trial " << trial << ", " << m << " fixed, " << more << " more";
        ASSERT_LT(bound, INFINITY);
      }
    }
  }
}

struct TablesCase {
  std::string name;
  friend void PrintTo(const TablesCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Tables&)> spoil;
  std::string message;
};

class InformationTables : public ::testing::TestWithParam<TablesCase> {};

// Tables of A, R and N, each pair 1/8 in both, spoilt one way each.
TEST_P(InformationTables, WhatTheSearchNeeds) {
  Tables tables;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      tables.f[pair_index(i, j)] = tables.b[pair_index(i, j)] = 0.125;
    }
  }
  GetParam().spoil(tables);
  EXPECT_ERROR(InformationTablesError,
               best_information_partitions(tables, SubsetChoice::all()),
               "the information search " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, InformationTables,
    ::testing::ValuesIn(std::vector<TablesCase>{
        {"negative", [](Tables& spoilt) { spoilt.f[pair_index(1, 2)] = -0.25; },
         "needs finite entries, not below 0, not f(R,N) = -0.25 with b(R,N) "
         "= 0.125"},
        {"infinite",
         [](Tables& spoilt) { spoilt.b[pair_index(0, 0)] = INFINITY; },
         "needs finite entries, not below 0, not f(A,A) = 0.125 with b(A,A) "
         "= inf"},
        {"no_background",
         [](Tables& spoilt) { spoilt.b[pair_index(2, 1)] = 0; },
         "needs a background above 0 wherever the joint frequency is, not "
         "f(N,R) = 0.125 with b(N,R) = 0"},
        {"background_of_a_letter_never_seen",
         [](Tables& spoilt) { spoilt.b[pair_index(3, 0)] = 0.25; },
         "needs a background of 0 for a letter whose joint frequencies are "
         "all 0, as for D"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace raa
