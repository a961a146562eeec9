#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inspect/line_report.hpp"
#include "inspect/tool_start.hpp"
#include "io/block_input.hpp"
#include "partitions/error.hpp"
#include "partitions/reader.hpp"
#include "reduce/fasta_reducer.hpp"
#include "reduce/letter_map.hpp"
#include "reduce/reduced_matrix.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  const std::string alphabet =
      "(--alphabet TEXT | --alphabet-file FILE [--line N])";
  out << " * usage " << program << ' ' << alphabet << " [FASTA...]\n"
      << " * usage " << program << ' ' << alphabet << " --map\n"
      << " * usage " << program << ' ' << alphabet
      << " --score-matrix [--tables FILE] [--scale S]\n"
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
         "  --tables FILE         its pair frequencies or counts, as in\n"
         "                        raa-inspect(1) (default: BLOSUM62's)\n"
         "  --scale S             its scores in 1/S bit units (default 2)\n"
         "  -h, --help            print this help\n"
         "  --version             print the version\n";
}

struct Options {
  std::optional<std::string> alphabet;
  std::optional<std::string> alphabet_file;
  std::size_t line = 1;
  std::string line_text = "1";
  bool map = false;
  bool score_matrix = false;
  std::optional<std::string> tables;
  double scale = DEFAULT_SCALE;
  std::string scale_text;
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

// CLI11 takes the words apart; the checks and their messages are this
// tool's own, worded as the other tools'. Every value given is kept, so that
// an option given twice is told apart.
Start parse(int argc, const char* const* argv, Options& options) {
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_flag("--map", options.map);
  app.add_flag("--score-matrix", options.score_matrix);
  const std::array<std::pair<std::string_view, std::string_view>, 5> needs = {{
      {"--alphabet-file", "a file"},
      {"--alphabet", "the text of an alphabet"},
      {"--line", "a line number"},
      {"--tables", "a file"},
      {"--scale", "a positive number"},
  }};
  std::array<const CLI::Option*, needs.size()> values;
  for (std::size_t i = 0; i < needs.size(); ++i) {
    values[i] = app.add_option(std::string(needs[i].first))
                    ->expected(1)
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }
  app.add_option("files", options.files);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // Only an option that needs a value, given last, leaves one missing.
    const std::string_view last = argv[argc - 1];
    for (const auto& [name, what] : needs) {
      if (last.starts_with(name)) {
        throw UsageError{std::string(name) + " needs " + std::string(what)};
      }
    }
    throw UsageError{e.what()};
  } catch (const CLI::ParseError& e) {
    throw UsageError{e.what()};
  }
  if (help) return Start::help;
  if (version) return Start::version;
  for (const std::string& extra : app.remaining()) {
    // CLI11 passes on the "--" that ends the options.
    if (extra != "--") throw UsageError{"unknown option " + extra};
  }
  std::array<std::optional<std::string>, needs.size()> given;
  for (std::size_t i = 0; i < needs.size(); ++i) {
    if (values[i]->count() > 1) {
      throw UsageError{std::string(needs[i].first) + " is given twice"};
    }
    if (values[i]->count() == 1) given[i] = values[i]->results().front();
  }
  const auto& [alphabet_file, alphabet, line, tables, scale] = given;
  options.alphabet = alphabet;
  options.alphabet_file = alphabet_file;
  options.tables = tables;
  if (alphabet && alphabet_file) {
    throw UsageError{"--alphabet and --alphabet-file cannot be used together"};
  }
  if (!alphabet && !alphabet_file) {
    throw UsageError{"no alphabet is given (--alphabet or --alphabet-file)"};
  }
  if (line) {
    if (!alphabet_file) throw UsageError{"--line needs --alphabet-file"};
    const auto number = line_number(*line);
    if (!number) {
      throw UsageError{"--line needs a line number from 1, not '" + *line +
                       "'"};
    }
    options.line = *number;
    options.line_text = *line;
  }
  if (options.map && options.score_matrix) {
    throw UsageError{"--map and --score-matrix cannot be used together"};
  }
  for (const auto& [option, name] : {std::pair{tables.has_value(), "--tables"},
                                     std::pair{scale.has_value(), "--scale"}}) {
    if (option && !options.score_matrix) {
      throw UsageError{std::string(name) + " needs --score-matrix"};
    }
  }
  if (scale) {
    const auto value = positive_number(*scale);
    if (!value) {
      throw UsageError{"--scale needs a positive number, not '" + *scale + "'"};
    }
    options.scale = *value;
    options.scale_text = *scale;
  }
  if ((options.map || options.score_matrix) && !options.files.empty()) {
    throw UsageError{std::string(options.map ? "--map" : "--score-matrix") +
                     " reads no FASTA file, but " + options.files.front() +
                     " is given"};
  }
  if (alphabet && alphabet->find('\n') != std::string::npos &&
      alphabet->find('\n') + 1 != alphabet->size()) {
    throw UsageError{"--alphabet takes one line, not several"};
  }
  return Start::run;
}

// The row of the chosen line; nothing when the line is out of range, after
// the message is written.
std::optional<PartitionRow> chosen_row(const Options& options,
                                       std::ostream& err) {
  if (options.alphabet) return parse_partition(*options.alphabet);
  const std::string& file = *options.alphabet_file;
  PartitionTable table{};
  const ReadResult read = read_partitions(file, table, nullptr);
  if (options.line <= read.count) return table[options.line - 1];
  if (read.truncated) err << truncation_warning(file) << '\n';
  err << " ERROR : --line " << options.line_text << " is out of range for "
      << file;
  if (read.count == 0) {
    err << ", which has no partition\n";
  } else {
    err << " (partitions 1 to " << read.count << ")\n";
  }
  return std::nullopt;
}

void write_fasta(const Options& options, const ByteMap& map,
                 std::ostream& out) {
  const std::vector<std::string> stdin_only{"-"};
  const auto& files = options.files.empty() ? stdin_only : options.files;
  bool inside_line = false;
  for (const std::string& file : files) {
    // A file opens only when its turn comes, as with cat.
    BlockInput input(file);
    // The next file's first line must not join the last one of this file.
    if (inside_line) out.put('\n');
    inside_line = reduce_fasta(input, map, out);
  }
}

}  // namespace

int run_reduce(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err) {
  Options options;
  const ToolText text{"raa-reduce", print_usage, print_help};
  if (const auto status = start_tool(
          argc, argv, text, [&] { return parse(argc, argv, options); }, out,
          err)) {
    return *status;
  }

  try {
    // The tables first: a bad one is reported before anything else is read.
    std::optional<PairTables> tables;
    if (options.score_matrix) tables = chosen_tables(options.tables);
    const std::optional<PartitionRow> row = chosen_row(options, err);
    if (!row) return EXIT_USAGE;
    const LetterMap letters = letter_map(*row);
    if (options.map) {
      print_letter_map(letters, out);
    } else if (options.score_matrix) {
      ReducedMatrix matrix;
      try {
        matrix = reduced_matrix(*row, *tables, options.scale);
      } catch (const std::out_of_range&) {
        err << " ERROR : --scale " << options.scale_text
            << " gives scores beyond the range of a 32-bit integer\n";
        return EXIT_USAGE;
      }
      PartitionRow normalized = *row;
      normalize(normalized);
      const std::string alphabet = subsets_text(normalized);
      const std::string source =
          options.tables ? *options.tables : "BLOSUM62, built in";
      print_reduced_matrix(matrix, {alphabet, source}, out);
    } else {
      write_fasta(options, byte_map(letters), out);
    }
    flush_output(out);
    return 0;
  } catch (const Error& e) {
    // What was reduced before the failure goes out before the message.
    out.flush();
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace raa
