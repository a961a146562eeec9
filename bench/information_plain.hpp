#pragma once

// The information and its exact search written plainly from their
// definitions, as the yardstick of search/information_search.hpp: the
// information of a partition from its cells, and a branch and bound that
// places one letter after the other in AA order with the refinement bound
// alone (merging subsets never raises the information, so no completion of
// a node exceeds the node with every free letter in a subset of its own).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <raa/data/amino_acids.hpp>

namespace raa::plain {

// The information of a row whose labels run from 0 to groups - 1 on the
// first `letters` letters: the cells summed pair by pair in AA order, their
// terms F ln(F / B) for F > 0 and B > 0 added from the smallest.
double information(const std::array<int, AA_COUNT>& row, std::size_t letters,
                   std::size_t groups,
                   const std::array<double, PAIR_COUNT>& f_table,
                   const std::array<double, PAIR_COUNT>& b_table);

struct Best {
  bool finished = false;  // false when the node budget ran out first
  std::vector<std::uint32_t> subsets;  // bit i for AA[i], normalized order
  double value = 0;
  std::uint64_t nodes = 0;
};

// The best partition of the first `letters` letters into k subsets, ties by
// the subsets in normalized order read as numbers, the smallest first; gives
// up after `most_nodes` nodes.
Best best_information_partition(std::size_t letters, std::size_t k,
                                const std::array<double, PAIR_COUNT>& f_table,
                                const std::array<double, PAIR_COUNT>& b_table,
                                std::uint64_t most_nodes = UINT64_MAX);

}  // namespace raa::plain
