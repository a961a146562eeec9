#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/search.hpp>

// The numbers of subsets a caller asks for, as raa-search --subsets and the
// Python module's subsets= choose them from a search's results.
namespace raa {

// Entry k is set when results of k subsets are kept, k from 1 to 20; entry 0
// is never read.
using SubsetChoice = std::array<bool, AA_COUNT + 1>;

// The numbers of subsets chosen, in increasing order: those a search that
// takes a list of them (best_information_partitions) is to find.
std::vector<std::size_t> chosen_counts(const SubsetChoice& subsets);

// The results whose number of subsets is chosen, in their order.
std::vector<ScoredPartition> chosen(const std::vector<ScoredPartition>& results,
                                    const SubsetChoice& subsets);

}  // namespace raa
