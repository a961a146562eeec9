// The greedy chains, under the score and the information, against the
// exact searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>

#include "partition_enumeration.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::merges_two;
using test::random_tables;
using test::row_of;
using test::singletons;
using test::Tables;

constexpr double SLACK = 1e-12;

const Tables& blosum62() {
  static const Tables tables{BLOSUM_FIJ, BLOSUM_BIJ};
  return tables;
}

// The partition of `found` with k subsets.
const ScoredPartition& with_subsets(const std::vector<ScoredPartition>& found,
                                    std::size_t k) {
  const auto at = std::find_if(found.begin(), found.end(),
                               [&](const auto& p) { return p.subsets == k; });
  if (at == found.end()) throw std::out_of_range("no such k");
  return *at;
}

TEST(Greedy, NestedChainNeverAboveTheBest) {
  for (const auto& [name, tables] : std::vector<std::pair<std::string, Tables>>{
           {"blosum62", blosum62()}, {"random1", random_tables(1)}}) {
    const auto chain = greedy_partitions(tables, {}, SubsetChoice::all());
    const auto best = best_score_partitions(tables, SubsetChoice::all());
    ASSERT_EQ(chain.size(), AA_COUNT);
    EXPECT_EQ(chain.back().row, singletons());
    for (std::size_t k = 1; k <= AA_COUNT; ++k) {
      const ScoredPartition& link = chain[k - 1];
      EXPECT_EQ(link.subsets, k);
      EXPECT_EQ(link.value, eval_partition(link.row, tables.f, tables.b));
      EXPECT_GE(best[k - 1].value, link.value - SLACK) << name << " k " << k;
      if (k < AA_COUNT) {
        EXPECT_TRUE(merges_two(chain[k].row, link.row)) << name << " k " << k;
      }
    }
  }
  // The k asked for alone, from the same chain.
  const auto chain = greedy_partitions(blosum62(), {}, SubsetChoice::all());
  const auto some = greedy_partitions(blosum62(), {}, {17, 2});
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[0].row, chain[1].row);
  EXPECT_EQ(some[1].row, chain[16].row);
}

// From the twenty letters alone, the first merge is the pair that gains
// most, I with V; on the built-in tables the chain then falls short of the
// best partition of two subsets, which enumeration shows to be hp2's.
TEST(Greedy, FirstMergeAndShortfallOnBlosum62) {
  const auto chain =
      greedy_partitions(blosum62_tables(), {}, SubsetChoice::all());
  PartitionRow iv = singletons();
  iv[static_cast<std::size_t>(letter_index('V'))] =
      iv[static_cast<std::size_t>(letter_index('I'))];
  normalize(iv);
  EXPECT_EQ(chain[18].row, iv);
  const auto hp2 = row_of({{"CILMFWYV", 1}});
  EXPECT_EQ(best_score_partitions(blosum62_tables(), {2})[0].row, hp2);
  EXPECT_LT(chain[1].value, eval_partition(hp2, BLOSUM_FIJ, BLOSUM_BIJ) - 0.01);
}

TEST(InformationGreedy, NestedChainNeverAboveTheBest) {
  for (const auto& [name, tables] : std::vector<std::pair<std::string, Tables>>{
           {"blosum62", blosum62()}, {"random1", random_tables(1)}}) {
    const auto chain = greedy_partitions(tables, {Objective::information, {}},
                                         SubsetChoice::all());
    // The whole table on the built-in ones; k = 2, 18 and 19 on random ones,
    // for which the middle k take seconds.
    const auto best = best_information_partitions(
        tables,
        name == "blosum62" ? SubsetChoice::all() : SubsetChoice{2, 18, 19});
    ASSERT_EQ(chain.size(), AA_COUNT);
    EXPECT_EQ(chain.back().row, singletons());
    for (std::size_t k = 1; k <= AA_COUNT; ++k) {
      const ScoredPartition& link = chain[k - 1];
      EXPECT_EQ(link.subsets, k);
      EXPECT_EQ(link.value, information(link.row, tables.f, tables.b));
      if (name == "blosum62" || k == 2 || k == 18 || k == 19) {
        EXPECT_GE(with_subsets(best, k).value, link.value)
            << name << " k " << k;
      }
      if (k < AA_COUNT) {
        EXPECT_TRUE(merges_two(chain[k].row, link.row)) << name << " k " << k;
      }
    }
  }
}

// On the built-in tables the greedy merge under the information reaches
// the field's well-known alphabet of twelve groups, which is also the best
// of that size; with fewer subsets it falls short of the best, as at 2,
// whose best is hp2.
TEST(InformationGreedy, TwelveGroupsOnBlosum62) {
  const auto chain = greedy_partitions(
      blosum62_tables(), {Objective::information, {}}, SubsetChoice::all());
  const PartitionRow twelve = row_of({{"AST", 0},
                                      {"KR", 1},
                                      {"DN", 2},
                                      {"C", 3},
                                      {"EQ", 4},
                                      {"G", 5},
                                      {"H", 6},
                                      {"IV", 7},
                                      {"LM", 8},
                                      {"FY", 9},
                                      {"P", 10},
                                      {"W", 11}});
  EXPECT_EQ(chain[11].row, twelve);
  const auto best =
      best_information_partitions(blosum62_tables(), SubsetChoice::all());
  EXPECT_EQ(best[11].row, twelve);
  EXPECT_EQ(best[1].row, row_of({{"CMFILVWY", 1}}));
  EXPECT_LT(chain[1].value, best[1].value - 0.01);
}

// Under constraints the chain starts from the finest partition they allow
// (ILMV whole, so 17 subsets) and takes only merges they allow; each link
// keeps them, as the letters show, and stays below the exact best under
// the same constraints.
TEST(Greedy, ConstraintsHoldAlongTheChain) {
  const test::Rules rules{"CW", {"ILMV"}, 5};
  const SearchOptions options = test::constrained(rules);
  const auto chain =
      greedy_partitions(blosum62_tables(), {}, SubsetChoice::all(), options);
  const auto best =
      best_score_partitions(blosum62_tables(), SubsetChoice::all(), options);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.back().subsets, 17u);
  EXPECT_EQ(chain.back().row, [] {
    PartitionRow row = singletons();
    for (const char c : std::string_view("LMV")) {
      row[static_cast<std::size_t>(letter_index(c))] = letter_index('I');
    }
    normalize(row);
    return row;
  }());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const ScoredPartition& link = chain[i];
    SCOPED_TRACE("k " + std::to_string(link.subsets));
    EXPECT_TRUE(test::keeps(rules, link.row, AA_COUNT));
    EXPECT_GE(with_subsets(best, link.subsets).value, link.value - SLACK);
    if (i + 1 < chain.size()) {
      EXPECT_EQ(chain[i + 1].subsets, link.subsets + 1);
      EXPECT_TRUE(merges_two(chain[i + 1].row, link.row));
    }
  }
  // C and W alone, and no subset above five letters: six subsets is the
  // fewest (the 18 other letters in 5 + 5 + 5 + 3 at best), which the
  // exact search reaches; the merge may stop before, with merges left that
  // no longer fit.
  EXPECT_EQ(best.front().subsets, 6u);
  EXPECT_GE(chain.front().subsets, 6u);
}

// Under seeds, each link is within the budget and the chain stops where no
// merge is: each link stays below the exact best within the same limit.
TEST(SeedsGreedy, WithinTheBudget) {
  const Goal goal{Objective::seeds, {8, 1e-6}};
  const double limit = goal.budget.chance_limit();
  const auto chain =
      greedy_partitions(blosum62_tables(), goal, SubsetChoice::all());
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.back().row, singletons());
  SubsetChoice wanted;
  for (const ScoredPartition& link : chain) wanted.add(link.subsets);
  const auto best = best_partitions(blosum62_tables(), goal, wanted);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const ScoredPartition& link = chain[i];
    SCOPED_TRACE("k " + std::to_string(link.subsets));
    const SeedProbabilities own =
        seed_probabilities(link.row, BLOSUM_FIJ, BLOSUM_BIJ);
    EXPECT_EQ(link.objective, Objective::seeds);
    EXPECT_EQ(link.value, own.match);
    EXPECT_EQ(link.chance, own.chance);
    EXPECT_LE(link.chance, limit);
    EXPECT_GE(with_subsets(best, link.subsets).value, link.value);
    if (i + 1 < chain.size()) {
      EXPECT_TRUE(merges_two(chain[i + 1].row, link.row));
    }
  }
  // A budget the twenty letters alone exceed makes no chain.
  EXPECT_TRUE(greedy_partitions(blosum62_tables(),
                                {Objective::seeds, {2, 1e-4}},
                                SubsetChoice::all())
                  .empty());
}

}  // namespace
}  // namespace raa
