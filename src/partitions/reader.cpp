/*
 * Reads alphabet text into a PartitionTable, from a stream, a path or a single line. Every route
 * ends in the stream overload, where scan_lines drives a RowFiller, and RowFiller calls
 * next_subset after each token that named a letter.
 */
#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/writer.hpp>
#include <raa/partitions/reader.hpp>

#include "partitions/reader_detail.hpp"

namespace raa {

std::int32_t detail::next_subset(PartitionRow& row, std::int32_t subset,
                                 std::int32_t limit) {
  // Adding 1 at the default limit would overflow. Renumbering by rank frees numbers instead:
  // labels 0, 2 and 5 become 0, 1 and 2, and 3 is returned.
  if (subset < limit) return subset + 1;
  PartitionRow sorted = row;
  std::sort(sorted.begin(), sorted.end());
  const auto distinct = std::unique(sorted.begin(), sorted.end());
  for (auto& label : row) {
    label = static_cast<std::int32_t>(
        std::lower_bound(sorted.begin(), distinct, label) - sorted.begin());
  }
  return static_cast<std::int32_t>(distinct - sorted.begin());
}

// Letters that a line does not name keep the label the table already held, so callers pass a
// zeroed table.
ReadResult read_partitions(std::istream& in, PartitionTable& table,
                           std::ostream* echo, std::string_view name) {
  std::optional<Writer> writer;
  if (echo != nullptr) {
    writer.emplace(*echo);
    writer->write("* READ : \n");
  }
  detail::RowFiller filler(table, writer ? &*writer : nullptr);
  const detail::ScanResult scan = detail::scan_lines(in, name, filler);
  if (writer) writer->flush();
  return {scan.lines, scan.truncated};
}

std::string truncation_warning(std::string_view name) {
  const std::string limit = std::to_string(MAX_PARTITIONS);
  return std::string(name) + " has more than " + limit +
         " lines; only the first " + limit + " are read";
}

ReadResult read_partitions(const std::string& path, PartitionTable& table,
                           std::ostream* echo) {
  InputFile file(path);
  return read_partitions(file.stream(), table, echo, file.name());
}

PartitionRow parse_partition(std::string_view text) {
  const std::size_t newline = text.find('\n');
  // A newline as the last byte is accepted: "AC\n" passes and "AC\nD" throws. Empty text passes
  // too and gives a row of zeros.
  if (newline != std::string_view::npos && newline + 1 != text.size()) {
    throw ArgumentError(
        "a partition is one line of an alphabet file; this text has a "
        "newline before its end");
  }
  std::istringstream in{std::string(text)};
  PartitionTable table{};
  read_partitions(in, table, nullptr);
  return table[0];
}

}  // namespace raa
