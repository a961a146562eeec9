// Partitions against the best of their size, in stages: each row
// normalized and valued under the objective; the best of each row's size,
// by the exact search (or, for the command-line fuzz target, a stand-in);
// the gap of each, never below 0 by the rounding of the score's search.
#include <algorithm>
#include <stdexcept>

#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/seeds_search.hpp>

#include "search/compare_detail.hpp"
#include "search/seeds_search_detail.hpp"

namespace raa {
namespace {

// The best of each row's size by the exact search: under seeds, each row
// within its own chance, which it meets itself, so every query has an
// answer.
std::vector<ScoredPartition> best_of_each(
    const std::vector<Comparison>& compared, const PairTables& tables,
    Objective objective, const SearchOptions& options) {
  std::vector<ScoredPartition> best;
  if (objective == Objective::seeds) {
    std::vector<detail::SeedQuery> queries;
    for (const Comparison& c : compared) {
      queries.push_back({c.subsets, c.chance});
    }
    best = detail::seed_partitions(tables, queries, options);
    if (best.size() != compared.size()) {
      throw std::logic_error("compare: a partition beyond its own chance");
    }
    return best;
  }
  SubsetChoice wanted;
  for (const Comparison& c : compared) wanted.add(c.subsets);
  const std::vector<ScoredPartition> found =
      best_partitions(tables, {objective, {}}, wanted, options);
  for (const Comparison& c : compared) {
    best.push_back(*std::find_if(
        found.begin(), found.end(),
        [&](const ScoredPartition& p) { return p.subsets == c.subsets; }));
  }
  return best;
}

}  // namespace

std::vector<Comparison> detail::compare_partitions(
    const std::vector<PartitionRow>& rows, const PairTables& tables,
    Objective objective, const BestOfEach& best) {
  std::vector<Comparison> compared;
  for (PartitionRow row : rows) {
    normalize(row);
    Comparison c;
    c.row = row;
    c.subsets = static_cast<std::size_t>(max_partition(row)) + 1;
    if (objective == Objective::seeds) {
      const SeedProbabilities own = seed_probabilities(row, tables);
      c.value = own.match;
      c.chance = own.chance;
    } else {
      c.value = value_under(objective, row, tables);
    }
    compared.push_back(c);
  }
  const std::vector<ScoredPartition> found = best(compared);
  for (std::size_t i = 0; i < compared.size(); ++i) {
    Comparison& c = compared[i];
    c.best = found.at(i);
    // The score's best is best to within the rounding of sums taken in
    // another order: a row that ties with it has no gap, not a negative one.
    c.gap = c.best.value - c.value;
    if (c.gap < 0 && c.gap > -1e-12) c.gap = 0;
  }
  return compared;
}

std::vector<Comparison> compare_partitions(
    const std::vector<PartitionRow>& rows, const PairTables& tables,
    Objective objective, const SearchOptions& options) {
  if (options.constraints.any()) {
    throw ArgumentError(
        "compare_partitions: each partition is held to the best of its size "
        "without constraints");
  }
  return detail::compare_partitions(
      rows, tables, objective, [&](const std::vector<Comparison>& compared) {
        return best_of_each(compared, tables, objective, options);
      });
}

}  // namespace raa
