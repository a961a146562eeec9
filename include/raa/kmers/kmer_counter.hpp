#pragma once

// The features of one sequence at a time.
//
// Contract: a sequence is the bytes given to add(), in any number of
// pieces, less the blanks (space, tab, CR, LF, VT, FF), which are layout;
// every other byte is a residue, a position of the sequence, and its
// `length` counts them all. A residue lies in the group that raa-reduce
// maps it to (FeatureLayout::group_map: lower case as upper case, B, Z and
// J in the group of their two letters where both share one, U as C, O as
// K) or in none (X, *, digits, any other byte). A k-mer is K consecutive
// residues each in a group, so none spans a residue in no group; a pair of
// gap g is two residues g positions apart, each in a group, whatever lies
// between them. The gaps of aligned sequences, '-' and '.', are no
// residues: add() stops at the first. A block's total is the number of
// k-mers or pairs it counted, and a frequency is the float nearest to
// count / total as a double gives it, 0 where the total is 0. Counts are
// 32-bit: a sequence longer than MAX_SEQUENCE residues is refused. Memory
// holds the counts of one sequence and a few pieces of its residues, not
// the sequence.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include <raa/kmers/features.hpp>

namespace raa {

inline constexpr std::uint64_t MAX_SEQUENCE =
    std::numeric_limits<std::uint32_t>::max();

// Which form of its counts a row gives: every column, or the columns that
// are not 0 in ascending order as well.
enum class RowForm { dense, sparse };

struct FeatureRow {
  std::uint64_t length = 0;
  std::span<const std::uint64_t> totals;   // one a block
  std::span<const std::uint32_t> counts;   // one a column
  std::span<const std::uint32_t> columns;  // RowForm::sparse: those above 0
};

// count / total as a double, rounded to the nearest float; 0 for total 0.
inline float frequency(std::uint64_t count, std::uint64_t total) {
  return total == 0 ? 0.0F
                    : static_cast<float>(static_cast<double>(count) /
                                         static_cast<double>(total));
}

// Why add() stopped before the end of its bytes.
enum class Stop { none, gap, too_long };

struct Added {
  Stop stop = Stop::none;
  std::size_t at = 0;  // the offset of the byte it stopped at
};

class KmerCounter {
 public:
  KmerCounter(const FeatureLayout& layout, RowForm form);

  // Starts a sequence.
  void begin();
  // Adds the next bytes of the sequence, up to the first gap, or to the
  // residue that makes it longer than MAX_SEQUENCE.
  Added add(std::string_view bytes);
  // The sequence's row, valid until the next begin().
  const FeatureRow& end();

  const FeatureLayout& layout() const { return layout_; }

 private:
  void count_residues(bool last);
  void add_residue_bytes(const char* p, std::size_t n);

  const FeatureLayout& layout_;
  RowForm form_;
  std::vector<std::uint32_t> counts_;
  std::vector<std::uint32_t> touched_;  // RowForm::sparse: columns above 0
  std::vector<std::uint64_t> bitmap_;   // and the same as bits
  std::vector<std::uint64_t> totals_;
  std::vector<char> residues_;  // the context, then new residues
  std::size_t context_ = 0;     // residues_ before the new ones
  std::vector<std::uint8_t> groups_;
  std::uint64_t length_ = 0;
  FeatureRow row_;
};

}  // namespace raa
