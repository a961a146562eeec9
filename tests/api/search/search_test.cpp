#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>

#include "base/cpu.hpp"
#include "partition_enumeration.hpp"
#include "search/search_detail.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::for_each_partition;
using test::random_tables;
using test::row_of;
using test::singletons;
using test::Tables;

struct Enumerated {
  double best = -INFINITY;
  double runner_up = -INFINITY;
  PartitionRow row{};
  std::size_t count = 0;
};

Enumerated enumerate(std::size_t letters, std::size_t subsets,
                     const Tables& tables) {
  Enumerated result;
  for_each_partition(letters, subsets, [&](const PartitionRow& row) {
    ++result.count;
    const double score = eval_partition(row, tables.f, tables.b);
    if (score > result.best) {
      result.runner_up = result.best;
      result.best = score;
      result.row = row;
    } else if (score > result.runner_up) {
      result.runner_up = score;
    }
  });
  return result;
}

const Tables& blosum62() {
  static const Tables tables{BLOSUM_FIJ, BLOSUM_BIJ};
  return tables;
}

// The partitions of a search on the 20 letters as best_partitions gives
// them, scored by eval_partition.
std::vector<ScoredPartition> scored(const detail::LetterSetResult& found,
                                    const Tables& tables) {
  std::vector<ScoredPartition> result;
  for (const auto& subsets : found.partitions) {
    ScoredPartition best{subsets.size(), Objective::score, {}, 0.0, 0.0};
    for (std::size_t s = 0; s < subsets.size(); ++s) {
      for (std::size_t i = 0; i < AA_COUNT; ++i) {
        if ((subsets[s] >> i & 1) != 0) {
          best.row[i] = static_cast<std::int32_t>(s);
        }
      }
    }
    best.value = eval_partition(best.row, tables.f, tables.b);
    result.push_back(best);
  }
  return result;
}

// The search on the 20 letters, once per set of tables and kernel; the
// portable kernel runs on every machine, its widest blocks among them.
const std::vector<ScoredPartition>& searched(
    const std::string& name, const Tables& tables,
    Kernel kernel = Kernel::automatic) {
  static std::map<std::pair<std::string, Kernel>, std::vector<ScoredPartition>>
      done;
  const auto key = std::pair{name, kernel};
  auto found = done.find(key);
  if (found == done.end()) {
    found =
        done.emplace(key,
                     kernel == Kernel::automatic
                         ? best_score_partitions(tables, SubsetChoice::all())
                         : scored(detail::best_partitions_of_first(
                                      AA_COUNT, tables.f, tables.b, {}, kernel),
                                  tables))
            .first;
  }
  return found->second;
}

constexpr double SLACK = 1e-12;

TEST(ForEachPartition, CountsAreStirlingNumbers) {
  // S(20, 2) = 2^19 - 1, S(20, 19) = C(20, 2), S(20, 18) = C(20, 3) +
  // 3 C(20, 4), and the Bell number B(10) = 115975.
  const auto count = [](std::size_t letters, std::size_t subsets) {
    std::size_t n = 0;
    for_each_partition(letters, subsets, [&](const PartitionRow&) { ++n; });
    return n;
  };
  EXPECT_EQ(count(20, 2), 524287u);
  EXPECT_EQ(count(20, 19), 190u);
  EXPECT_EQ(count(20, 18), 1140u + 3 * 4845u);
  std::size_t bell = 0;
  for (std::size_t k = 1; k <= 10; ++k) bell += count(10, k);
  EXPECT_EQ(bell, 115975u);
}

struct EnumerationCase {
  std::string name;
  friend void PrintTo(const EnumerationCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::function<Tables()> tables;
  std::size_t subsets;
};

class AgainstEnumeration : public ::testing::TestWithParam<EnumerationCase> {};

// Every partition into k subsets is scored; the search must give the best,
// and as the best stands clear of the rest, the same partition. Both
// kernels: the portable one on every machine.
TEST_P(AgainstEnumeration, BestOfAllPartitions) {
  const EnumerationCase& c = GetParam();
  const Tables tables = c.tables();
  const std::string table_name = c.name.substr(0, c.name.find('_'));
  const Enumerated all = enumerate(AA_COUNT, c.subsets, tables);
  ASSERT_GT(all.best - all.runner_up, SLACK) << "the best is not clear";
  for (const auto kernel : {Kernel::automatic, Kernel::portable}) {
    SCOPED_TRACE(kernel == Kernel::automatic ? "automatic kernel"
                                             : "portable kernel");
    const ScoredPartition& found =
        searched(table_name, tables, kernel).at(c.subsets - 1);
    EXPECT_EQ(found.subsets, c.subsets);
    EXPECT_GE(found.value, all.best - SLACK);
    EXPECT_EQ(found.row, all.row);
    EXPECT_EQ(found.value, eval_partition(found.row, tables.f, tables.b));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AgainstEnumeration,
    ::testing::ValuesIn(std::vector<EnumerationCase>{
        {"blosum62_2", blosum62, 2},
        {"blosum62_18", blosum62, 18},
        {"blosum62_19", blosum62, 19},
        {"random1_2", [] { return random_tables(1); }, 2},
        {"random1_18", [] { return random_tables(1); }, 18},
        {"random1_19", [] { return random_tables(1); }, 19},
        {"random2_2", [] { return random_tables(2); }, 2},
        {"random2_19", [] { return random_tables(2); }, 19},
    }),
    [](const auto& test_case) { return test_case.param.name; });

// With only the first ten letters weighing anything, the others can go
// anywhere without changing the score, and can fill up to ten subsets of
// their own: the best into k subsets is the best of the ten letters into j,
// for any j from k - 10 to k. All 115,975 partitions of ten letters are
// scored for it.
TEST(TenWeightedLetters, EveryNumberOfSubsets) {
  for (const std::uint32_t seed : {3u, 4u}) {
    const Tables tables = random_tables(seed, 10);
    std::vector<double> best_of_ten(11, -INFINITY);
    for (std::size_t j = 1; j <= 10; ++j) {
      best_of_ten[j] = enumerate(10, j, tables).best;
    }
    const auto found = best_score_partitions(tables, SubsetChoice::all());
    ASSERT_EQ(found.size(), AA_COUNT);
    for (std::size_t k = 1; k <= AA_COUNT; ++k) {
      double expected = -INFINITY;
      for (std::size_t j = k > 10 ? k - 10 : 1;
           j <= std::min<std::size_t>(k, 10); ++j) {
        expected = std::max(expected, best_of_ten[j]);
      }
      const ScoredPartition& result = found[k - 1];
      EXPECT_EQ(result.subsets, k);
      EXPECT_EQ(max_partition(result.row) + 1, static_cast<std::int32_t>(k));
      EXPECT_NEAR(result.value, expected, SLACK)
          << "seed " << seed << ", k " << k;
    }
  }
}

// The same on a letter set of ten: every partition of it, for every k.
TEST(FirstTenLetters, SameAsEnumeration) {
  const Tables tables = random_tables(5, 10);
  const auto found =
      detail::best_partitions_of_first(10, tables.f, tables.b, {});
  ASSERT_EQ(found.partitions.size(), 10u);
  for (std::size_t k = 1; k <= 10; ++k) {
    const Enumerated all = enumerate(10, k, tables);
    std::vector<std::uint32_t> expected(k);
    for (std::size_t i = 0; i < 10; ++i) {
      expected[static_cast<std::size_t>(all.row[i])] |= std::uint32_t{1} << i;
    }
    EXPECT_EQ(found.partitions[k - 1], expected) << "k " << k;
    EXPECT_NEAR(found.values[k - 1], all.best, SLACK) << "k " << k;
  }
}

// The same with constraints: only the partitions that keep them are
// scored; a k that none reaches has no partition.
TEST(FirstTenLetters, ConstraintsAsEnumeration) {
  const Tables tables = random_tables(12, 10);
  for (const test::Rules& rules :
       {test::Rules{"C", {"ARN", "QE"}, 4}, test::Rules{"DQ", {"EG"}, 2},
        test::Rules{"", {}, 1}}) {
    const auto found = detail::best_partitions_of_first(
        10, tables.f, tables.b, test::constrained(rules));
    for (std::size_t k = 1; k <= 10; ++k) {
      SCOPED_TRACE("apart " + std::string(rules.apart) + ", k " +
                   std::to_string(k));
      const test::BestKept expected =
          test::best_keeping(10, k, rules, [&](const PartitionRow& row) {
            return eval_partition(row, tables.f, tables.b);
          });
      EXPECT_EQ(found.partitions[k - 1], expected.subsets);
      if (expected.subsets.empty()) {
        EXPECT_EQ(found.values[k - 1], -INFINITY);
      } else {
        EXPECT_NEAR(found.values[k - 1], expected.value, SLACK);
      }
    }
  }
}

// A and R alone weigh anything, and together less than apart: every k from
// 2 on scores ln 2 however the 18 other letters go. The tie rule keeps the
// first subsets as small as they can be, so the last one takes the rest.
TEST(TieRule, LettersWithoutWeightGoLast) {
  const Tables tables = test::a_and_r_apart();
  const auto found = best_score_partitions(tables, SubsetChoice::all());
  EXPECT_EQ(found[0].row, row_of({}));
  EXPECT_EQ(found[0].value, 0.0);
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

TEST(Threads, SameResultForAnyCount) {
  const auto& all_cores = searched("blosum62", blosum62());
  for (const unsigned threads : {1u, 2u, 3u}) {
    EXPECT_TRUE(same_results(
        best_score_partitions(blosum62_tables(), SubsetChoice::all(),
                              test::on_threads(threads)),
        all_cores))
        << threads << " threads";
  }
}

// Both inner loops give the same values and partitions to the bit, ties
// included, on sets large enough for the work to be cut into chunks and for
// the widest blocks of levels (parts of 16 letters and more).
TEST(Kernels, PortableLoopAgrees) {
  if (!detail::has_avx2()) {
    GTEST_SKIP() << "no AVX2 on this processor: the automatic kernel is the "
                    "portable one, and there is nothing to compare";
  }
  Tables tied = random_tables(6, 12);
  for (const Tables& tables : {random_tables(7), tied}) {
    for (const unsigned threads : {1u, 4u}) {
      const SearchOptions options = test::on_threads(threads);
      const auto fast = detail::best_partitions_of_first(
          18, tables.f, tables.b, options, Kernel::automatic);
      const auto portable = detail::best_partitions_of_first(
          18, tables.f, tables.b, options, Kernel::portable);
      EXPECT_EQ(fast.partitions, portable.partitions);
      ASSERT_EQ(fast.values.size(), portable.values.size());
      for (std::size_t k = 0; k < fast.values.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.values[k]),
                  std::bit_cast<std::uint64_t>(portable.values[k]));
      }
    }
  }
}

TEST(Progress, RisesToOneOnTheCallingThread) {
  for (const unsigned threads : {1u, 4u}) {
    std::vector<double> seen;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    const SearchOptions options = test::on_threads(threads, [&](double done) {
      elsewhere |= std::this_thread::get_id() != caller;
      seen.push_back(done);
    });
    const Tables tables = random_tables(8);
    detail::best_partitions_of_first(18, tables.f, tables.b, options);
    ASSERT_GT(seen.size(), 10u);
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0);
  }
}

// The one entry runs the objective's own search for the k wanted, and
// names the objective in every result.
TEST(Entry, EachObjectiveItsOwnSearch) {
  const auto score =
      best_partitions(blosum62_tables(), {}, SubsetChoice{2, 13});
  const auto& all = searched("blosum62", blosum62());
  ASSERT_EQ(score.size(), 2u);
  EXPECT_TRUE(same_results(score, {all[1], all[12]}));
  EXPECT_EQ(score[0].objective, Objective::score);

  const Goal information{Objective::information, {}};
  const auto found =
      best_partitions(blosum62_tables(), information, SubsetChoice{3});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].objective, Objective::information);
  EXPECT_EQ(found[0].row,
            best_information_partitions(blosum62_tables(), {3}).at(0).row);

  // W = 2 and C = 0.01 make the limit 0.1: the chance of the 20 letters
  // alone is 0.058, so 20 is within it, 2 subsets (at least 0.5) is not.
  const Goal seeds{Objective::seeds, {2, 0.01}};
  EXPECT_EQ(seeds.budget.chance_limit(), 0.1);
  const auto seeded =
      best_partitions(blosum62_tables(), seeds, SubsetChoice{2, 20});
  ASSERT_EQ(seeded.size(), 1u);
  EXPECT_EQ(seeded[0].subsets, 20u);
  EXPECT_EQ(seeded[0].objective, Objective::seeds);
  EXPECT_EQ(seeded[0].row, singletons());
  const SeedProbabilities p =
      seed_probabilities(singletons(), BLOSUM_FIJ, BLOSUM_BIJ);
  EXPECT_EQ(seeded[0].value, p.match);
  EXPECT_EQ(seeded[0].chance, p.chance);

  EXPECT_TRUE(
      best_partitions(blosum62_tables(), seeds, SubsetChoice{}).empty());
  EXPECT_EQ(objective_name(Objective::seeds), "seeds");
}

struct BudgetCase {
  unsigned weight;
  double chance;
  bool taken;
};

// A weight from 1 to 32 and a chance inside (0, 1), at both ends.
TEST(Entry, BudgetRange) {
  for (const BudgetCase& c : std::vector<BudgetCase>{
           {1, 0.5, true},
           {MOST_SEED_WEIGHT, 0.5, true},
           {0, 0.5, false},
           {MOST_SEED_WEIGHT + 1, 0.5, false},
           {4, std::nextafter(1.0, 0.0), true},
           {4, std::numeric_limits<double>::denorm_min(), true},
           {4, 1.0, false},
           {4, 0.0, false},
           {4, NAN, false},
       }) {
    SCOPED_TRACE(std::to_string(c.weight) + " " + std::to_string(c.chance));
    const Goal goal{Objective::seeds, {c.weight, c.chance}};
    if (c.taken) {
      EXPECT_NO_THROW(check_goal(goal));
    } else {
      EXPECT_THROW(check_goal(goal), Error);
      EXPECT_THROW(best_partitions(blosum62_tables(), goal, SubsetChoice{20}),
                   Error);
    }
  }
  // The budget is read under seeds only.
  EXPECT_NO_THROW(check_goal({Objective::score, {0, 2.0}}));
}

struct GoalCase {
  Objective objective;
  std::optional<unsigned> weight;
  std::optional<double> chance;
  std::string refusal;  // empty: taken
};

// The budget goes with the seeds objective, whole, and with no other: the
// first part at fault named, in the caller's words.
TEST(GoalOf, TheBudgetWithSeedsAloneAndWhole) {
  const GoalNames names{"--weight", "--chance", "--objective seeds"};
  for (const GoalCase& c : std::vector<GoalCase>{
           {Objective::score, {}, {}, ""},
           {Objective::information, {}, {}, ""},
           {Objective::seeds, 8, 1e-6, ""},
           {Objective::score, 8, {}, "--weight needs --objective seeds"},
           {Objective::information, 8, 1e-6,
            "--weight needs --objective seeds"},
           {Objective::score, {}, 1e-6, "--chance needs --objective seeds"},
           {Objective::seeds, {}, {}, "--objective seeds needs --weight"},
           {Objective::seeds, {}, 1e-6, "--objective seeds needs --weight"},
           {Objective::seeds, 8, {}, "--objective seeds needs --chance"},
       }) {
    SCOPED_TRACE(std::string(objective_name(c.objective)) + " " +
                 std::to_string(c.weight.value_or(0)) + " " +
                 std::to_string(c.chance.value_or(0)));
    if (c.refusal.empty()) {
      const Goal goal = goal_of(c.objective, c.weight, c.chance, names);
      EXPECT_EQ(goal.objective, c.objective);
      if (c.weight) {
        EXPECT_EQ(goal.budget.weight, *c.weight);
        EXPECT_EQ(goal.budget.chance, *c.chance);
      }
    } else {
      EXPECT_ERROR(GoalError, goal_of(c.objective, c.weight, c.chance, names),
                   c.refusal);
    }
  }
  // Then the budget's ranges, as check_goal holds them.
  EXPECT_THROW(goal_of(Objective::seeds, 0, 0.5, names), ArgumentError);
  EXPECT_THROW(goal_of(Objective::seeds, 8, 1.0, names), ArgumentError);
}

TEST(LetterSets, OneToTwenty) {
  EXPECT_THROW(detail::best_partitions_of_first(0, BLOSUM_FIJ, BLOSUM_BIJ, {}),
               Error);
  EXPECT_THROW(detail::best_partitions_of_first(21, BLOSUM_FIJ, BLOSUM_BIJ, {}),
               Error);
  const auto one =
      detail::best_partitions_of_first(1, BLOSUM_FIJ, BLOSUM_BIJ, {});
  ASSERT_EQ(one.partitions.size(), 1u);
  EXPECT_EQ(one.partitions[0], std::vector<std::uint32_t>{1});
  const double a = BLOSUM_FIJ[0];
  EXPECT_DOUBLE_EQ(one.values[0], a * std::log(a / BLOSUM_BIJ[0]));
}

}  // namespace
}  // namespace raa
