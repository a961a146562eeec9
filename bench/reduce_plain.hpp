#pragma once

// The FASTA reducer written out plainly, as the yardstick of its benchmark
// and agreement test: one byte at a time, each letter's group looked up in
// the partition row itself, the line structure followed byte by byte.

#include <cstddef>
#include <string>
#include <string_view>

#include <raa/partitions/partition.hpp>

namespace raa::plain {

// What byte c becomes under `row`, from the rules alone.
char reduce_byte(char c, const PartitionRow& row);

struct ReducedFasta {
  std::string text;        // the reduced text, when error_line is 0
  std::size_t error_line;  // the line that breaks the rule, from 1, or 0
};

// The whole text reduced, or the line where text other than blank lines
// comes before the first header.
ReducedFasta reduce_fasta(std::string_view text, const PartitionRow& row);

}  // namespace raa::plain
