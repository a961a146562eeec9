#pragma once

// The subset dynamic program both exact searches stand on: given a term for
// every set of letters, the best sum of terms over the partitions of a set
// into j subsets, for every set of the letters after the first and every j.
//
// Letter sets here are numbers whose bit letters - 1 - i stands for letter i
// of the caller's order, so that the first letter is the top bit and the
// sets without it are the numbers below 2^(letters - 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include <raa/data/amino_acids.hpp>

#include "base/cpu.hpp"

namespace raa::detail {

using Set = std::uint32_t;

// No partition: the value of a level that cannot be reached.
inline constexpr double NONE = -std::numeric_limits<double>::infinity();

// The best sums of one letter set: level[j] for a partition into j subsets,
// NONE where there is none. A set without the first letter has at most 19
// letters, so levels 0 to 19 are enough.
struct alignas(32) Levels {
  std::array<double, AA_COUNT> level;
};

// For every set of the letters after the first (2^(letters - 1) of them),
// best[set].level[j] = the greatest sum of terms[S] over the subsets S of a
// partition of `set` into j subsets, NONE if it has fewer than j letters;
// level[0] is 0 for the empty set and NONE for the others. `terms` holds
// 2^letters values, one per set, all finite; `letters` runs from 1 to 20.
//
// Each maximum is over the same sums, each added as
// terms[first subset] + best[rest] from the last subset to the first, so
// the values are the same bits whatever the thread count or the kernel.
// `progress`, when set, is called on the calling thread with the fraction
// of the work done. The table takes 160 bytes a set, 84 MB for 20 letters.
std::unique_ptr<Levels[]> best_partition_sums(
    std::size_t letters, const double* terms, unsigned threads,
    Kernel kernel = Kernel::automatic,
    const std::function<void(double)>& progress = {});

}  // namespace raa::detail
