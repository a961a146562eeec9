#pragma once

// raa-search's run with the exact searches given, for the fuzz target of the
// command lines, which puts quick stand-ins in their place: the searches
// take seconds, and have fuzz targets of their own. Not installed.
#include <array>
#include <cstddef>
#include <functional>
#include <ostream>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/search/search.hpp>

namespace raa::detail {

struct Searches {
  // As best_partitions.
  std::function<std::vector<ScoredPartition>(
      const std::array<double, PAIR_COUNT>&,
      const std::array<double, PAIR_COUNT>&, const SearchOptions&)>
      score;
  // As best_information_partitions.
  std::function<std::vector<ScoredPartition>(
      const PairTables&, const SearchOptions&, const std::vector<std::size_t>&)>
      information;
};

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal,
               const Searches& searches);

}  // namespace raa::detail
