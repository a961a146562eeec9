/*
 * Reads partitions from a path or a stream, normalizes them, prints them, and ends with the option
 * line that condensate works out from the BLOSUM pair tables; both public overloads end in the
 * same local function.
 */
#include <raa/condense/condense.hpp>
#include <raa/condense/report.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/io/file_input.hpp>

namespace raa {
namespace {

ReadResult report(std::istream& in, std::string_view name, std::ostream& out) {
  PartitionTable table{};
  const ReadResult read = read_partitions(in, table, &out, name);
  // Done before both uses below, so the printed list and the classes come from the same rows.
  for (std::size_t p = 0; p < read.count; ++p) normalize(table[p]);
  out << "* PRINTED (normalized) : \n";
  for (std::size_t p = 0; p < read.count; ++p) display_partition(table[p], out);
  out << "* COMMAND LINE : \n";
  condensate(read.count, table, BLOSUM_FIJ, BLOSUM_BIJ, out);
  return read;
}

}  // namespace

ReadResult print_report(const std::string& path, std::ostream& out) {
  // Its one file as given: no standard input, no gzip, one open message.
  InputFile file(path, LITERAL_INPUT);
  return report(file.stream(), path, out);
}

ReadResult print_report(std::istream& in, std::ostream& out) {
  return report(in, "-", out);
}

}  // namespace raa
