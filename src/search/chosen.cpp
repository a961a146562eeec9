#include "search/chosen.hpp"

namespace raa {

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
