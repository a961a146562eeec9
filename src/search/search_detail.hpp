#pragma once

// The score search's inner steps, open to the tests that hold them to
// enumeration and to the benchmarks; not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>

#include "base/cpu.hpp"

namespace raa::detail {

// What one subset adds to the score, f ln(f / b) when both sums are
// positive, for every set of the first `letters` letters of the tables, in
// the sets of search/subset_program.hpp (the first letter the top bit);
// NONE for a set the constraints do not allow.
std::vector<double> subset_terms(std::size_t letters,
                                 const std::array<double, PAIR_COUNT>& f_table,
                                 const std::array<double, PAIR_COUNT>& b_table,
                                 unsigned threads,
                                 const Constraints& constraints = {});

// The search on the first `letters` letters of AA only (1 to 20), for tests
// that check it against enumeration on small letter sets, and the way into
// the portable inner loop on any machine. Partition k-1 of the result has k
// subsets, each a set of letters with bit i for AA[i], in normalized order;
// `values` holds the scores as the search computes them. A k that no
// partition of allowed subsets reaches has no subsets and the value NONE.
struct LetterSetResult {
  std::vector<std::vector<std::uint32_t>> partitions;
  std::vector<double> values;
};
LetterSetResult best_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const SearchOptions& options = {}, Kernel kernel = Kernel::automatic);

// The numbers of subsets 1 to `letters`, for the searches on the first
// letters only.
SubsetChoice first_counts(std::size_t letters);

// The k of `subsets`, each at most `letters`; throws ArgumentError, naming
// the search, for a larger one.
std::vector<std::size_t> counts_within(std::size_t letters,
                                       const SubsetChoice& subsets,
                                       std::string_view search);

}  // namespace raa::detail
