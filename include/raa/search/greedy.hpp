#pragma once

#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/subset_choice.hpp>
#include <raa/search/search.hpp>

namespace raa {

// The greedy merge, the way most published alphabets were made: from the
// finest partition the constraints allow (every letter alone, but the
// groups kept together, which start whole), merge at each step the two
// subsets whose union the constraints allow and gives the partition with
// the highest value under the objective (value_under), down to one subset
// or until no merge is left; under seeds, only merges whose partition has a
// chance within the budget's limit are taken, and the chain starts only
// when the finest partition is within it. Returns the chain in increasing
// k, the k it reached only; each partition is the one after it with two
// subsets merged; of the chain, the partitions whose k `subsets` holds.
// Ties of equal values go to the first pair of subsets in normalized order:
// the lower-numbered first subset, then the lower-numbered second one. The
// constraints are those of `options`; the merge runs on the calling thread
// alone. Throws as best_partitions does for constraints or a budget it
// cannot take.
std::vector<ScoredPartition> greedy_partitions(
    const PairTables& tables, const Goal& goal, const SubsetChoice& subsets,
    const SearchOptions& options = {});

}  // namespace raa
