#pragma once

// Partitions held against the best of their own size, as raa-search
// --compare and Python's compare_partitions give them: how far a published
// alphabet is from the best the search finds.

#include <cstddef>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/search.hpp>

namespace raa {

struct Comparison {
  PartitionRow row{};       // the partition compared, normalized
  std::size_t subsets = 0;  // its number of subsets
  double value = 0.0;       // its value under the objective, value_under's
  double chance = 0.0;      // under seeds, its chance; 0 otherwise
  ScoredPartition best;     // the best partition of its size
  double gap = 0.0;         // best.value - value
};

// For every row (labels from 0), in their order, the row beside the best
// partition of its number of subsets under the objective: the exact search
// of best_partitions, each k once; under seeds, the best whose chance is at
// most the row's own, so that an index of the same cost for any seed
// weight would find `gap` more of the matches. The gap is never below 0 but
// by the rounding of the score's search, which adds its sums in its own
// order: a row within 1e-12 above its best has a gap of 0. The options'
// threads and progress are the search's; constraints are refused
// (ArgumentError), as the best of a size is sought without them. Throws as
// best_partitions does.
std::vector<Comparison> compare_partitions(
    const std::vector<PartitionRow>& rows, const PairTables& tables,
    Objective objective, const SearchOptions& options = {});

}  // namespace raa
