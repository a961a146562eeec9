#include "command_line.hpp"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/reduce/reduced_matrix.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

struct Options {
  AlphabetChoice alphabet;
  bool map = false;
  bool score_matrix = false;
  TablesChoice tables;
  std::optional<double> scale;
  std::vector<std::string> files;
};

void declare(CommandLine& line, Options& options) {
  const AlphabetOptions alphabet =
      add_alphabet_options(line, options.alphabet, FileLines::first);
  Option* map =
      line.flag("--map", options.map,
                "print the 26 letters and what each becomes, tab-separated");
  Option* score_matrix = line.flag("--score-matrix", options.score_matrix,
                                   "print the reduced score matrix, NCBI form");
  const TablesOptions tables = add_tables_options(line, options.tables);
  Option* scale =
      line.real("--scale S", options.scale, {0.1, 1e6}, "a number",
                "its scores in 1/S bit units, from 0.1 to 1000000 (default 2)");
  line.positionals(options.files);
  line.exclusive(map, score_matrix);
  for (const Option* option : {tables.tables, tables.background, scale}) {
    line.needs(option, score_matrix);
  }
  line.check([&options] {
    if ((options.map || options.score_matrix) && !options.files.empty()) {
      throw ToolError::usage(
          std::string(options.map ? "--map" : "--score-matrix") +
          " reads no FASTA file, but " + options.files.front() + " is given");
    }
  });
  line.usage(alphabet.usage + " [FASTA...]");
  line.usage(alphabet.usage + " --map");
  line.usage(alphabet.usage + " --score-matrix " + tables.usage + " [--scale]");
}

// The row of the chosen line. A line that is no clean partition (a letter
// not named, named twice, ...) is read as raa-condense reads it, with a
// warning that gives raa-inspect's notes, so that no grouping is guessed
// silently.
PartitionRow chosen_row(const Options& options, std::ostream& err) {
  const LineReport chosen =
      chosen_alphabets(options.alphabet, err).lines.front();
  if (!chosen.clean()) {
    report_warning(err, "the alphabet is no clean partition: " + notes(chosen) +
                            " (see raa-inspect(1))");
  }
  return chosen.partition;
}

void write_fasta(const Options& options, const ByteMap& map,
                 std::ostream& out) {
  const std::vector<std::string> stdin_only{"-"};
  const auto& files = options.files.empty() ? stdin_only : options.files;
  bool inside_line = false;
  for (const std::string& file : files) {
    // A file opens only when its turn comes, as with cat.
    InputFile input(file, {.dash_is_standard_input = true, .gzip = true});
    // The next file's first line must not join the last one of this file.
    if (inside_line) out.put('\n');
    inside_line = reduce_fasta(input, map, out);
  }
}

void write_score_matrix(const Options& options, const PairTables& tables,
                        const PartitionRow& row, std::ostream& out) {
  ReducedMatrix matrix;
  const double scale = options.scale.value_or(DEFAULT_SCALE);
  try {
    matrix = reduced_matrix(row, tables, scale);
  } catch (const std::out_of_range&) {
    throw ToolError::refused("--scale " + shortest_text(scale) +
                             " gives scores beyond the range of a 32-bit "
                             "integer");
  }
  PartitionRow normalized = row;
  normalize(normalized);
  const std::string alphabet = subsets_text(normalized);
  std::optional<Background> background;
  if (options.tables.background) {
    background = Background::named(*options.tables.background);
  }
  const std::string source = tables_source(options.tables.file, background);
  print_reduced_matrix(matrix, {alphabet, source}, out);
}

}  // namespace

int run_reduce(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err) {
  Options options;
  CommandLine line(
      "raa-reduce",
      "Writes FASTA (standard input when no file or '-' is given; gzip "
      "recognised by its magic bytes) with every residue replaced by its "
      "group's representative, the first letter of the group in "
      "ARNDCQEGHILKMFPSTWYV order; header lines and line breaks as they are, "
      "lower case kept (see raa-reduce(1)).");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // The tables first: a bad one is reported before anything else is
        // read.
        std::optional<PairTables> tables;
        if (options.score_matrix) tables = chosen_tables(options.tables);
        const PartitionRow row = chosen_row(options, err);
        const LetterMap letters = letter_map(row);
        if (options.map) {
          print_letter_map(letters, out);
        } else if (options.score_matrix) {
          write_score_matrix(options, *tables, row, out);
        } else {
          write_fasta(options, byte_map(letters), out);
        }
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
