#include "command_line.hpp"

#include <algorithm>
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
  std::optional<unsigned> threads;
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
  Option* threads = add_threads_option(
      line, options.threads,
      "at most N threads for a plain file of FASTA, 1 to 4096, or 0 for the "
      "automatic choice (the default): up to four, no more than the cores; "
      "the output is the same for every N");
  line.positionals(options.files);
  line.exclusive(map, score_matrix);
  line.exclusive(threads, map);
  line.exclusive(threads, score_matrix);
  for (const Option* option : {tables.tables, tables.background, scale}) {
    line.needs(option, score_matrix);
  }
  line.check([&options] {
    if ((options.map || options.score_matrix) && !options.files.empty()) {
      throw ToolError::usage(
          std::string(options.map ? "--map" : "--score-matrix") +
          " reads no FASTA file, but " + options.files.front() + " is given");
    }
    // The FASTA comes from standard input when no file is given.
    static const std::string dash = "-";
    std::vector<std::pair<std::string, const std::string*>> inputs{
        {"--alphabet-file",
         options.alphabet.file ? &*options.alphabet.file : nullptr},
        {"--tables", options.tables.file ? &*options.tables.file : nullptr},
        {"--background",
         options.tables.background ? &*options.tables.background : nullptr}};
    const bool fasta_from_standard_input =
        options.files.empty() ||
        std::find(options.files.begin(), options.files.end(), dash) !=
            options.files.end();
    if (!options.map && !options.score_matrix && fasta_from_standard_input) {
      inputs.emplace_back("the FASTA", &dash);
    }
    check_one_standard_input(inputs);
  });
  line.usage(alphabet.usage + " [--threads] [FASTA...]");
  line.usage(alphabet.usage + " --map");
  line.usage(alphabet.usage + " --score-matrix " + tables.usage + " [--scale]");
}

// The row of the chosen line. A line that names none of the 20 letters
// would send every residue to A: it is refused. A line that is no clean
// partition (a letter not named, named twice, ...) is read as raa-condense
// reads it, with a warning that gives raa-inspect's notes, so that no
// grouping is guessed silently.
PartitionRow chosen_row(const Options& options, std::ostream& err) {
  const LineReport chosen =
      chosen_alphabets(options.alphabet, err).lines.front();
  try {
    check_reduces(chosen, options.alphabet.text
                              ? "the alphabet " + quote(*options.alphabet.text)
                              : "line " + std::to_string(chosen.line) + " of " +
                                    *options.alphabet.file);
  } catch (const EmptyAlphabetError& error) {
    throw ToolError::refused(error.what());
  }
  warn_if_not_clean(err, chosen, "the alphabet");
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
    inside_line =
        reduce_fasta(input, map, out, {.lanes = options.threads.value_or(0)});
  }
}

void write_score_matrix(const Options& options, const ChosenTables& tables,
                        const PartitionRow& row, std::ostream& out) {
  ReducedMatrix matrix;
  const double scale = options.scale.value_or(DEFAULT_SCALE);
  try {
    matrix = reduced_matrix(row, tables.tables, scale);
  } catch (const MatrixError& error) {
    // What the command line can mend is a usage error; what the tables
    // hold is one of its input.
    const std::string given = "--scale " + shortest_text(scale);
    switch (error.cause()) {
      case MatrixError::Cause::scale:
        // A positive scale, parsed as such, that leaves lambda infinite.
        throw ToolError::refused(
            given + " gives a lambda, ln(2)/S, beyond the range of a double");
      case MatrixError::Cause::out_of_range:
        throw ToolError::refused(
            given + " gives scores beyond the range of a 32-bit integer");
      case MatrixError::Cause::all_zero:
        throw ToolError::refused(given +
                                 " rounds every score of the 20 letters to 0");
      case MatrixError::Cause::one_group:
        throw ToolError::refused(error.what());
      default:
        throw;
    }
  }
  PartitionRow normalized = row;
  normalize(normalized);
  const std::string alphabet = subsets_text(normalized);
  print_reduced_matrix(matrix, {alphabet, tables.source}, out);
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
        std::optional<ChosenTables> tables;
        if (options.score_matrix) tables = chosen_tables(options.tables, err);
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
