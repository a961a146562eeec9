#pragma once

// The exact search for seeds written plainly from its definition, as the
// yardstick of search/seeds_search.hpp: one letter after the other in AA
// order, each into a subset already open or a new one, a node dropped when
// its chance is over the limit (placing letters only adds chance) or when
// its match with every pair still open added cannot reach the best found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <raa/data/amino_acids.hpp>

namespace raa::plain {

struct SeedsBest {
  bool finished = false;  // false when the node budget ran out first
  bool found = false;     // false when no partition is within the limit
  std::vector<std::uint32_t> subsets;  // bit i for AA[i], normalized order
  double match = 0;
  double chance = 0;
  std::uint64_t nodes = 0;
};

// The partition of the first `letters` letters into k subsets with the
// highest match among those of chance at most `limit`, match and chance
// summed over the cells row by row; ties by the subsets read as numbers,
// the smallest first. Gives up after
// `most_nodes` nodes.
SeedsBest best_seed_partition(std::size_t letters, std::size_t k,
                              const std::array<double, PAIR_COUNT>& f_table,
                              const std::array<double, PAIR_COUNT>& b_table,
                              double limit,
                              std::uint64_t most_nodes = UINT64_MAX);

}  // namespace raa::plain
