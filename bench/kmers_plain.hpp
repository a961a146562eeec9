#pragma once

// The reduced k-mer features written out plainly, as the yardstick of the
// counter's benchmark and agreement test: the residues of the whole
// sequence at once, each reduced as raa-reduce's plain rendering reduces
// it, every k-mer and pair looked at window by window and named as a
// string, its column found by its name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <raa/partitions/partition.hpp>

namespace raa::plain {

struct KmerRow {
  std::vector<std::uint32_t> counts;  // every column of every alphabet
  std::uint64_t length = 0;
  std::vector<std::uint64_t> totals;  // one a block
};

// The columns: each alphabet in turn, its lengths ascending then its gaps
// ascending, each block's names in the order of their representatives
// along AA. `lengths` and `gaps` are sorted, each once.
KmerRow kmer_row(std::string_view sequence,
                 const std::vector<PartitionRow>& alphabets,
                 const std::vector<unsigned>& lengths,
                 const std::vector<unsigned>& gaps);

}  // namespace raa::plain
