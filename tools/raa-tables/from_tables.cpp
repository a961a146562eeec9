/*
 * Reads a file of pair tables or a score matrix and writes it back as pair tables under comment
 * lines that describe it. write_tables_of_stream loads the whole input before it writes, so a bad
 * file leaves `out` empty.
 */
#include "from_tables.hpp"

#include <raa/alignments/alignment_tables.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/table_writer.hpp>

#include "comments.hpp"

namespace raa {

std::vector<std::string> table_comments(const LoadedTables& loaded,
                                        const std::string& source) {
  const bool matrix = loaded.kind == TableKind::score_matrix;
  std::vector<std::string> lines;
  lines.push_back(
      "source: " + source +
      (matrix ? " (score matrix)" : " (pair frequencies or counts)"));
  // An empty background name means the frequencies were taken from the table itself, and the line
  // says so in words.
  add_background_lines(lines,
                       loaded.background.empty()
                           ? "the table's own letter frequencies"
                           : loaded.background,
                       loaded.frequencies);
  // loaded.matrix is dereferenced only for a score matrix; a table of frequencies or counts has
  // neither lambda nor expected score to show.
  if (matrix) {
    lines.push_back("lambda: " + shortest_text(loaded.matrix->lambda) +
                    " nats per unit of score");
  }
  add_entropy_line(lines, loaded.entropy);
  if (matrix) {
    lines.push_back("expected score: " +
                    shortest_text(loaded.matrix->expected_score));
  }
  return lines;
}

void write_tables_of_stream(const TablesToolOptions& options, std::istream& in,
                            const std::string& name, std::ostream& out) {
  // Left empty without --background, which leaves the choice of background to read_tables.
  std::optional<Background> background;
  if (options.background) background = Background::named(*options.background);
  // raa-tables counts alignments too: a file of another kind is told so.
  const LoadedTables loaded =
      read_tables(in, name, background, INPUT_TABLES_READ);
  write_pair_tables(loaded.tables, table_comments(loaded, name), out);
}

}  // namespace raa
