/*
 * Writes f as a lower triangle under a header of the 20 letters, in the form read_pair_tables
 * takes; b is left out, since reading forms it again from f.
 */
#include <raa/io/text.hpp>
#include <raa/tables/table_writer.hpp>

namespace raa {

void write_pair_tables(const PairTables& tables,
                       std::span<const std::string> comments,
                       std::ostream& out) {
  for (const std::string& comment : comments) {
    out << (comment.empty() ? "#" : "# " + comment) << '\n';
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    out << AA[i] << (i + 1 < AA_COUNT ? ' ' : '\n');
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      out << shortest_text(tables.f[pair_index(i, j)]) << (j < i ? ' ' : '\n');
    }
  }
}

}  // namespace raa
