#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/reduce/reduced_matrix.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

#include "cli/command_line.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  const std::string alphabet =
      "(--alphabet TEXT | --alphabet-file FILE [--line N])";
  out << " * usage " << program << ' ' << alphabet << " [FASTA...]\n"
      << " * usage " << program << ' ' << alphabet << " --map\n"
      << " * usage " << program << ' ' << alphabet
      << " --score-matrix [--tables FILE] [--background B] [--scale S]\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Writes FASTA (standard input when no file or '-' is given; gzip\n"
         "recognised by its magic bytes) with every residue replaced by its\n"
         "group's representative, the first letter of the group in\n"
         "ARNDCQEGHILKMFPSTWYV order; header lines and line breaks as they\n"
         "are, lower case kept (see raa-reduce(1)).\n"
         "  --alphabet TEXT       the alphabet, read as a line of an alphabet\n"
         "                        file: 'AST RQEK ND C G H ILMV FY P W'\n"
         "  --alphabet-file FILE  the alphabet on line N of FILE\n"
         "  --line N              that line, from 1 (default 1)\n"
         "  --map                 print the 26 letters and what each becomes,\n"
         "                        tab-separated\n"
         "  --score-matrix        print the reduced score matrix, NCBI form\n"
         "  --tables FILE         its tables: pair frequencies or counts, or\n"
         "                        a score matrix (see raa-inspect(1)); -\n"
         "                        reads standard input (default: BLOSUM62's)\n"
         "  --background B        the letter frequencies the tables are read\n"
         "                        with: robinson, blosum62, implied (a score\n"
         "                        matrix's own, its default) or a FILE of\n"
         "                        LETTER FREQUENCY lines\n"
         "  --scale S             its scores in 1/S bit units (default 2)\n"
         "  -h, --help            print this help\n"
         "  --version             print the version\n";
}

struct Options {
  std::optional<std::string> alphabet;
  std::optional<std::string> alphabet_file;
  std::optional<std::string> line_text;
  std::size_t line = 1;
  bool map = false;
  bool score_matrix = false;
  TablesChoice tables;
  std::optional<std::string> scale_text;
  double scale = DEFAULT_SCALE;
  std::vector<std::string> files;
};

// A line number from 1; too large a number becomes the largest size_t,
// which is out of range for any file.
std::optional<std::size_t> line_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::size_t number = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::size_t>::max();
  }
  if (number == 0) return std::nullopt;
  return number;
}

std::optional<double> positive_number(std::string_view text) {
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value) || !(value > 0)) {
    return std::nullopt;
  }
  return value;
}

Start parse(int argc, const char* const* argv, Options& options) {
  CommandLine line;
  CLI::Option* alphabet =
      line.value("--alphabet", options.alphabet, "the text of an alphabet");
  CLI::Option* alphabet_file =
      line.value("--alphabet-file", options.alphabet_file, "a file");
  line.checked(
      "--line", options.line_text, "a line number", "a line number from 1",
      [](const std::string& text) { return line_number(text).has_value(); });
  CLI::Option* map = line.flag("--map", options.map);
  CLI::Option* score_matrix = line.flag("--score-matrix", options.score_matrix);
  const TablesOptions tables = add_tables_option(line, options.tables);
  line.checked("--scale", options.scale_text, "a positive number",
               "a positive number", [](const std::string& text) {
                 return positive_number(text).has_value();
               });
  line.positionals(options.files);
  line.exclusive(alphabet, alphabet_file);
  line.exclusive(map, score_matrix);
  const Start start = line.parse(argc, argv);
  if (start != Start::run) return start;
  if (!options.alphabet && !options.alphabet_file) {
    throw UsageError{"no alphabet is given (--alphabet or --alphabet-file)"};
  }
  if (options.line_text) {
    if (!options.alphabet_file)
      throw UsageError{"--line needs --alphabet-file"};
    options.line = *line_number(*options.line_text);
  }
  for (const auto& [given, name] :
       {std::pair{tables.tables->count() > 0, "--tables"},
        std::pair{tables.background->count() > 0, "--background"},
        std::pair{options.scale_text.has_value(), "--scale"}}) {
    if (given && !options.score_matrix) {
      throw UsageError{std::string(name) + " needs --score-matrix"};
    }
  }
  if (options.scale_text) options.scale = *positive_number(*options.scale_text);
  if ((options.map || options.score_matrix) && !options.files.empty()) {
    throw UsageError{std::string(options.map ? "--map" : "--score-matrix") +
                     " reads no FASTA file, but " + options.files.front() +
                     " is given"};
  }
  const auto& text = options.alphabet;
  if (text && text->find('\n') != std::string::npos &&
      text->find('\n') + 1 != text->size()) {
    throw UsageError{"--alphabet takes one line, not several"};
  }
  return Start::run;
}

// The row of the chosen line; nothing when the line is out of range, after
// the message is written. A line that is no clean partition (a letter not
// named, named twice, ...) is read as raa-condense reads it, with a warning
// that gives raa-inspect's notes, so that no grouping is guessed silently.
std::optional<PartitionRow> chosen_row(const Options& options,
                                       std::ostream& err) {
  std::optional<LineReport> chosen;
  if (options.alphabet) {
    std::istringstream line(*options.alphabet);
    Inspection inspection = inspect_partitions(line);
    // An empty text is a line too: the partition of one subset.
    if (inspection.lines.empty()) {
      chosen.emplace().empty = true;
    } else {
      chosen = inspection.lines.front();
    }
  } else {
    const std::string& file = *options.alphabet_file;
    const Inspection inspection = inspect_partitions(file);
    const std::size_t count = inspection.lines.size();
    if (options.line > count) {
      if (inspection.truncated) err << truncation_warning(file) << '\n';
      err << " ERROR : --line " << options.line_text.value_or("1")
          << " is out of range for " << file;
      if (count == 0) {
        err << ", which has no partition\n";
      } else {
        err << " (partitions 1 to " << count << ")\n";
      }
      return std::nullopt;
    }
    chosen = inspection.lines[options.line - 1];
  }
  // Which partition this line is, not which line it equals elsewhere.
  chosen->same_as = 0;
  if (!chosen->clean()) {
    err << " WARNING : the alphabet is no clean partition: " << notes(*chosen)
        << " (see raa-inspect(1))\n";
  }
  return chosen->partition;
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

int write_score_matrix(const Options& options, const PairTables& tables,
                       const PartitionRow& row, std::ostream& out,
                       std::ostream& err) {
  ReducedMatrix matrix;
  try {
    matrix = reduced_matrix(row, tables, options.scale);
  } catch (const std::out_of_range&) {
    err << " ERROR : --scale " << *options.scale_text
        << " gives scores beyond the range of a 32-bit integer\n";
    return EXIT_USAGE;
  } catch (const std::invalid_argument&) {
    // A positive scale, parsed as such, that leaves lambda infinite.
    err << " ERROR : --scale " << *options.scale_text
        << " gives a lambda, ln(2)/S, beyond the range of a double\n";
    return EXIT_USAGE;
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
  return 0;
}

}  // namespace

int run_reduce(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err) {
  Options options;
  const ToolText text{"raa-reduce", print_usage, print_help};
  const auto parse_words = [&] { return parse(argc, argv, options); };
  return run_tool(
      argc, argv, text, parse_words,
      [&] {
        // The tables first: a bad one is reported before anything else is
        // read.
        std::optional<PairTables> tables;
        if (options.score_matrix) tables = chosen_tables(options.tables);
        const std::optional<PartitionRow> row = chosen_row(options, err);
        if (!row) return EXIT_USAGE;
        const LetterMap letters = letter_map(*row);
        if (options.map) {
          print_letter_map(letters, out);
        } else if (options.score_matrix) {
          const int status =
              write_score_matrix(options, *tables, *row, out, err);
          if (status != 0) return status;
        } else {
          write_fasta(options, byte_map(letters), out);
        }
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
