#include <algorithm>
#include <stdexcept>

#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/seeds_search.hpp>

#include "search/seeds_search_detail.hpp"

namespace raa {

std::vector<Comparison> compare_partitions(
    const std::vector<PartitionRow>& rows, const PairTables& tables,
    Objective objective, const SearchOptions& options) {
  if (options.constraints.any()) {
    throw ArgumentError(
        "compare_partitions: each partition is held to the best of its size "
        "without constraints");
  }
  std::vector<Comparison> compared;
  for (PartitionRow row : rows) {
    normalize(row);
    Comparison c;
    c.row = row;
    c.subsets = static_cast<std::size_t>(max_partition(row)) + 1;
    if (objective == Objective::seeds) {
      const SeedProbabilities own = seed_probabilities(row, tables.f, tables.b);
      c.value = own.match;
      c.chance = own.chance;
    } else {
      c.value = value_under(objective, row, tables);
    }
    compared.push_back(c);
  }
  std::vector<ScoredPartition> found;
  if (objective == Objective::seeds) {
    // Each row within its own chance: it meets the limit itself, so every
    // query has an answer.
    std::vector<detail::SeedQuery> queries;
    for (const Comparison& c : compared) {
      queries.push_back({c.subsets, c.chance});
    }
    found = detail::seed_partitions(tables, queries, options);
    if (found.size() != compared.size()) {
      throw std::logic_error("compare: a partition beyond its own chance");
    }
    for (std::size_t i = 0; i < compared.size(); ++i) {
      compared[i].best = found[i];
    }
  } else {
    SubsetChoice wanted;
    for (const Comparison& c : compared) wanted.add(c.subsets);
    found = best_partitions(tables, {objective, {}}, wanted, options);
    for (Comparison& c : compared) {
      c.best = *std::find_if(
          found.begin(), found.end(),
          [&](const ScoredPartition& p) { return p.subsets == c.subsets; });
    }
  }
  for (Comparison& c : compared) {
    // The score's best is best to within the rounding of sums taken in
    // another order: a row that ties with it has no gap, not a negative one.
    c.gap = c.best.value - c.value;
    if (c.gap < 0 && c.gap > -1e-12) c.gap = 0;
  }
  return compared;
}

}  // namespace raa
