#pragma once

// The seeds search's inner steps, open to the tests that hold them to
// enumeration and to the benchmarks; not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>
#include <raa/search/seeds_search.hpp>

#include "search/bound_search.hpp"

namespace raa::detail {

// One partition sought: k subsets, a chance probability at most `limit`.
struct SeedQuery {
  std::size_t subsets = 0;
  double limit = 0.0;
};

// best_seed_partitions for queries of limits of their own, in their order,
// each left out where no partition meets it: compare_partitions holds each
// partition to its own chance. Throws ArgumentError for a k outside 1 to 20
// or a limit that is not a number, and as best_seed_partitions.
std::vector<ScoredPartition> seed_partitions(
    const PairTables& tables, const std::vector<SeedQuery>& queries,
    const SearchOptions& options);

// The search on the first `letters` letters of AA (1 to 20): for every
// query a partition of them meets, in the order of the queries, the best
// (the values the match, with the chance, as seed_probabilities gives
// them). `lambdas`, when given, replaces the multipliers of the bound: 0
// first, then any finite ones not below 0.
BoundResult best_seed_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const std::vector<SeedQuery>& queries, const SearchOptions& options = {},
    const std::vector<double>& lambdas = {});

}  // namespace raa::detail
