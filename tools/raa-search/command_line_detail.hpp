#pragma once

// raa-search's run with the exact searches given, for the fuzz target of the
// command lines, which puts quick stand-ins in their place: the searches
// take seconds, and have fuzz targets of their own. Not installed.
#include <functional>
#include <ostream>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/search.hpp>

namespace raa::detail {

struct Searches {
  // As best_partitions.
  std::function<std::vector<ScoredPartition>(const PairTables&, const Goal&,
                                             const SubsetChoice&,
                                             const SearchOptions&)>
      best;
  // As compare_partitions.
  std::function<std::vector<Comparison>(const std::vector<PartitionRow>&,
                                        const PairTables&, Objective,
                                        const SearchOptions&)>
      compare;
};

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal,
               const Searches& searches);

}  // namespace raa::detail
