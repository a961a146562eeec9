#pragma once

#include <cstddef>
#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

// The alphabet file: one partition a line, read in one pass however long
// the lines, at most MAX_PARTITIONS lines. Every reader of the format
// shares one scanner (partitions/reader_detail.hpp), so that they all see
// the same tokens and rows.
namespace raa {

// The characters that separate the subsets of a line.
inline constexpr std::string_view DELIMITERS = " \t,;.-";

struct ReadResult {
  std::size_t count = 0;   // partitions read into rows 0 to count-1
  bool truncated = false;  // the file has more lines than MAX_PARTITIONS
};

// Reads one partition per line into `table`, whose rows should be zero-filled:
// a letter that a line does not name keeps the value its entry had. Prints the
// "* READ : " section on `echo` unless it is null. `name` is used in messages.
ReadResult read_partitions(std::istream& in, PartitionTable& table,
                           std::ostream* echo = &std::cout,
                           std::string_view name = "-");

// The warning when `name` has more lines than MAX_PARTITIONS: "NAME has more
// than 256 lines; only the first 256 are read", which the tools write after
// " WARNING : ".
std::string truncation_warning(std::string_view name);

// Opens `path` and reads it as above. Throws OpenError when the path cannot be
// opened or read as a file, before anything is printed.
ReadResult read_partitions(const std::string& path, PartitionTable& table,
                           std::ostream* echo = &std::cout);

// The row of `text` read as one line of an alphabet file, labels as the
// reader gives them; a final newline may end it. Throws ArgumentError when
// a newline comes before the end, as the text would then be several lines.
PartitionRow parse_partition(std::string_view text);

}  // namespace raa
