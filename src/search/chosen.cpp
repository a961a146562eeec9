/*
 * Reads a choice of subset numbers in two ways: as an ascending list of the chosen numbers, and as
 * a filter that keeps matching results in their given order.
 */
#include <raa/search/chosen.hpp>

namespace raa {

std::vector<std::size_t> chosen_counts(const SubsetChoice& subsets) {
  std::vector<std::size_t> counts;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) {
    if (subsets[k]) counts.push_back(k);
  }
  return counts;
}

std::vector<ScoredPartition> chosen(const std::vector<ScoredPartition>& results,
                                    const SubsetChoice& subsets) {
  std::vector<ScoredPartition> kept;
  for (const ScoredPartition& result : results) {
    if (result.subsets <= AA_COUNT && subsets[result.subsets]) {
      kept.push_back(result);
    }
  }
  return kept;
}

}  // namespace raa
