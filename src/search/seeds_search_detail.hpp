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

namespace raa::detail {

// The search on the first `letters` letters of AA (1 to 20): for every
// query a partition of them meets, in the order of the queries, the query,
// the partition (subsets, each a set of letters with bit i for AA[i], in
// normalized order), its match and chance as seed_probabilities gives
// them, and the nodes the branch and bound visited for it. `lambdas`, when
// given, replaces the multipliers of the bound: 0 first, then any finite
// ones not below 0.
struct SeedsResult {
  std::vector<SeedQuery> queries;
  std::vector<std::vector<std::uint32_t>> partitions;
  std::vector<double> match;
  std::vector<double> chance;
  std::vector<std::uint64_t> nodes;
};
SeedsResult best_seed_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const std::vector<SeedQuery>& queries, const SearchOptions& options = {},
    const Constraints& constraints = {},
    const std::vector<double>& lambdas = {});

}  // namespace raa::detail
