#pragma once

// compare_partitions with the search of the best partitions given, for the
// command-line fuzz target, whose quick stand-ins take the place of the
// exact searches (which have fuzz targets of their own); not installed.
#include <functional>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/search.hpp>

namespace raa::detail {

// For the rows as compared (normalized, with their subsets, value and
// chance), in their order, the best partition of each one's size: under
// seeds, of a chance at most its own.
using BestOfEach = std::function<std::vector<ScoredPartition>(
    const std::vector<Comparison>& compared)>;

// compare_partitions, the best of each row found by `best`.
std::vector<Comparison> compare_partitions(
    const std::vector<PartitionRow>& rows, const PairTables& tables,
    Objective objective, const BestOfEach& best);

}  // namespace raa::detail
