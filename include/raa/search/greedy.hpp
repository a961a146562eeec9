#pragma once

#include <array>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/search.hpp>

namespace raa {

// The greedy merge, the way most published alphabets were made: from the 20
// one-letter subsets, merge at each step the two subsets whose union gives
// the partition with the highest value under the objective (eval_partition
// for the score, information for the information), down to one subset.
// Returns the chain for k from 1 to 20, in that order; each partition is the
// one after it with two subsets merged. Ties of equal values go to the first
// pair of subsets in normalized order: the lower-numbered first subset, then
// the lower-numbered second one.
std::vector<ScoredPartition> greedy_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    Objective objective = Objective::score);

}  // namespace raa
