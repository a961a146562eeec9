#pragma once

// The information search's inner steps, open to the tests that hold them to
// enumeration and to the benchmarks; not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>

#include "search/bound_search.hpp"

namespace raa::detail {

// The search on the first `letters` letters of AA (1 to 20), for tests that
// check it against enumeration on small letter sets and for the benchmarks,
// for the k of `subsets` (each at most `letters`, or ArgumentError), each a
// query of the result: the values are information. A k that no partition
// of the constraints meets is left out.
BoundResult best_information_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SubsetChoice& subsets,
    const SearchOptions& options = {});

// The bound the search puts on a node, for tests: the node has the subsets
// `fixed` (sets of letters, bit i for AA[i]) and must make `more` subsets
// of the letters `free`. Every weighted letter among the first `letters` is
// in exactly one of them; the fixed subsets are in the order the search
// makes them, each holding the first weighted letter (in AA order) not in
// those before it.
double information_bound(std::size_t letters,
                         const std::array<double, PAIR_COUNT>& f_table,
                         const std::array<double, PAIR_COUNT>& b_table,
                         const std::vector<std::uint32_t>& fixed,
                         std::uint32_t free, std::size_t more);

}  // namespace raa::detail
