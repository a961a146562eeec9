#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

// What a search maximizes: the score (eval_partition, the subsets' own
// pairs) or the information (information, every pair of subsets).
enum class Objective { score, information };

// A partition of the 20 letters, normalized, with its number of subsets and
// its value under the search's objective: eval_partition(row, f_table,
// b_table), as raa-inspect prints it, or information(row, f_table, b_table).
struct ScoredPartition {
  std::size_t subsets = 0;
  PartitionRow row{};
  double score = 0.0;
};

// The most worker threads a search is given, as raa-search --threads takes
// them.
inline constexpr unsigned MAX_THREADS = 4096;

struct SearchOptions {
  // Worker threads; 0 takes one per core. The result is the same for any
  // number.
  unsigned threads = 0;
  // Called now and then on the calling thread with the fraction of the work
  // done, from 0 to 1.
  std::function<void(double)> progress;
};

// The exact optimum: for every k from 1 to 20, in that order, a partition of
// the 20 letters into k subsets that scores highest. The score of a
// partition is eval_partition's: the sum over its subsets S of f ln(f / b),
// with f and b the sums of f_table and b_table over the ordered pairs of
// letters of S, for subsets where both are positive. Any finite tables are
// taken. The search adds its own terms in its own order, so that for tables
// of frequencies (entries from 0 to 1 that add up to about 1), no partition
// into k subsets scores higher than the one returned by more than 1e-12.
//
// Ties, as the search computes the scores (the terms added from the last
// subset to the first), go by the subsets in normalized order, each read as
// a number with bit i standing for AA[i]: the subset of A is the smallest
// that begins a best partition, and the rest is, by the same rule, a best
// partition of the other letters into k - 1 subsets. So the result does
// not depend on the thread count.
//
// The search is a dynamic program over the 2^20 letter sets: for every set
// of letters without A and every k, the best partition of that set into k
// subsets, built from the subset of its first letter and the best partition
// of what remains. Its tables take about 90 MB.
std::vector<ScoredPartition> best_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const SearchOptions& options = {});

}  // namespace raa
