#pragma once

// Pair weights counted from alignments in the manner of BLOSUM (Henikoff &
// Henikoff 1992), for tables of pair frequencies:
//
// - Clustering: in each alignment, sequences are joined by single linkage;
//   two are linked when their identity is at least T percent. The identity
//   of two sequences is the number of columns where both hold the same one
//   of the 20 letters AA, over the number of columns where both hold one of
//   the 20 (0 when there is none). Without clustering every sequence is a
//   cluster of its own.
// - Counting: in every column, every two sequences of different clusters,
//   with letters x and y both among the 20, add 1 / (n_a n_b) to the pair
//   (x, y) and the same to (y, x), n_a and n_b the sizes of their clusters;
//   so a pair x, x adds twice to (x, x). Lower case counts as upper case;
//   gaps and every other byte count nothing.
// - Weights add up over alignments and over files; a pseudocount adds to
//   each of the 400 ordered weights.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>

namespace raa {

inline constexpr double DEFAULT_IDENTITY = 62;
// The largest pseudocount raa-tables and the Python module take: with 400
// of them the sum of the weights stays finite.
inline constexpr double MAX_PSEUDOCOUNT = 1e300;

struct Clustering {
  bool enabled = true;
  double identity = DEFAULT_IDENTITY;  // percent, from 0 to 100
};

// The cluster of each row of the alignment, numbered 0, 1, ... in the order
// of their first rows. Throws std::invalid_argument when clustering is
// enabled and the identity is not within [0, 100].
std::vector<std::uint32_t> cluster_rows(const Alignment& alignment,
                                        const Clustering& clustering);

// The weights an alignment adds to the 400 ordered pairs, index
// pair_index(x, y), when its rows fall into `clusters` (one label a row,
// labels below the row count): symmetric, and 0 exactly for the pairs that no
// two sequences of different clusters hold. Throws std::invalid_argument
// when `clusters` does not fit the alignment.
std::array<double, PAIR_COUNT> pair_weights(
    const Alignment& alignment, std::span<const std::uint32_t> clusters);

struct CountTotals {
  std::size_t files = 0;
  std::size_t alignments = 0;
  std::size_t sequences = 0;
  std::size_t clusters = 0;
  std::size_t columns = 0;
  // Alignments that add no weight to any pair: one cluster, say.
  std::size_t alignments_without_pairs = 0;
};

// Counts the alignments of any number of files into one set of weights.
class PairCounter {
 public:
  // Throws std::invalid_argument as cluster_rows does.
  explicit PairCounter(const Clustering& clustering = {});

  // Every alignment of the stream (AlignmentReader), as one file; `name`
  // stands for it in messages. Throws what the reader throws.
  void add_file(std::istream& in, std::string_view name);
  // One alignment, from no file.
  void add(const Alignment& alignment);

  const CountTotals& totals() const { return totals_; }
  // The 400 ordered weights as counted, symmetric.
  const std::array<double, PAIR_COUNT>& weights() const { return weights_; }
  // Their sum.
  double total_weight() const;

  // The weights with `pseudocount` added to each. Throws AlignmentError,
  // at the end of the last file read, when no pair was counted in any
  // alignment (whatever the pseudocount), and std::invalid_argument for a
  // pseudocount that is negative or not finite.
  std::array<double, PAIR_COUNT> weights_with(double pseudocount) const;
  // Those weights over their sum, made to add up to 1 exactly where the
  // weight of V with V can take up the rounding (unit_sum): the
  // frequencies to write out.
  std::array<double, PAIR_COUNT> frequencies(double pseudocount) const;
  // The tables those frequencies read back as (scaled_tables).
  PairTables tables(double pseudocount) const;

 private:
  Clustering clustering_;
  CountTotals totals_;
  std::array<double, PAIR_COUNT> weights_{};
  std::string last_name_;  // of the last file, for the message of no pairs
  std::size_t last_line_ = 0;
};

}  // namespace raa
