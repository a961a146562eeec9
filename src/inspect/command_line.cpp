/*
 * Runs the raa-inspect command from its arguments to its exit status. run_inspect hands parse to
 * start_tool, which leaves a filled Options object or ends the run with help, version or an error.
 * The pair tables are then loaded, the file is inspected, and one of three outputs is printed: a
 * single matrix, the classes, or the table of partitions. Each output is flushed before the
 * truncation warning goes to err, so a failed write is reported in its place. Under --strict,
 * notes turn an otherwise successful run into status 1.
 */
#include "inspect/command_line.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/class_report.hpp"
#include "inspect/line_report.hpp"
#include "inspect/tool_start.hpp"
#include "partitions/error.hpp"
#include "partitions/evaluation.hpp"
#include "partitions/reader.hpp"

namespace raa {
namespace {

constexpr int EXIT_NOTES = 1;

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program << " [--strict] [--tables FILE] Alphabet.file\n"
      << " * usage " << program << " --classes [--tables FILE] Alphabet.file\n"
      << " * usage " << program << " --matrix N Alphabet.file\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Prints one tab-separated row per partition of Alphabet.file:\n"
         "line, name, subsets, score, partition and notes.\n"
         "  --strict       exit with status 1 when any line has a note\n"
         "  --tables FILE  score with the pair frequencies or counts of FILE,\n"
         "                 a lower triangle or a square (see raa-inspect(1))\n"
         "  --classes      print the pair classes of raa-condense's option\n"
         "                 line: flags, pairs and sums\n"
         "  --matrix N     print only the same-subset matrix of partition N\n"
         "                 (1 for the first line)\n"
         "  -h, --help     print this help\n"
         "  --version      print the version\n";
}

struct Options {
  bool strict = false;
  bool classes = false;
  std::optional<std::size_t> matrix;  // the partition number, from 1
  // Kept because a number too large for size_t is clamped in `matrix`, while the range message has
  // to show the digits the user typed.
  std::string matrix_text;            // as it was given
  std::optional<std::string> tables;
  std::string file;
};

// A string of decimal digits; numbers too large for size_t become its
// largest value, which is out of range for any file.
std::optional<std::size_t> partition_number(std::string_view text) {
  // from_chars would leave the number at 0 for an empty text, so "--matrix=" would pass for
  // partition 0. The digit check also refuses "-1" and "3x", while "007" gives 7.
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
  return number;
}

// CLI11 takes the words apart (options anywhere, "--option=value", "--"
// before a file that begins with a hyphen-minus); the checks and their
// messages are this tool's own. It keeps every value given, so that an
// option given twice is told apart.
Start parse(int argc, const char* const* argv, Options& options) {
  CLI::App app;
  // Removes CLI11's built-in help flag, whose names would collide with the plain flag added below.
  app.set_help_flag();
  // Unknown words are collected in remaining() instead of making CLI11 throw, so the loop below
  // can name them in this tool's own message.
  app.allow_extras();
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_flag("--strict", options.strict);
  app.add_flag("--classes", options.classes);
  const auto value_option = [&app](const std::string& name) {
    return app.add_option(name)->expected(1)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
  };
  const CLI::Option* matrix = value_option("--matrix");
  const CLI::Option* tables = value_option("--tables");
  app.add_option("files", files);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    // Only an option that needs a value, given last, leaves one missing.
    const std::string_view last = argv[argc - 1];
    if (last.starts_with("--tables")) throw UsageError{"--tables needs a file"};
    throw UsageError{"--matrix needs a partition number"};
  } catch (const CLI::ParseError& e) {
    // The handler for the base class has to come second: placed first, it would also take
    // ArgumentMismatch.
    throw UsageError{e.what()};
  }
  // Tested before the remaining checks, so "--help --bogus" still prints the help, without any
  // file. Help wins when both flags are given.
  if (help) return Start::help;
  if (version) return Start::version;
  for (const std::string& extra : app.remaining()) {
    // CLI11 passes on the "--" that ends the options.
    if (extra != "--") throw UsageError{"unknown option " + extra};
  }
  if (matrix->count() > 1) throw UsageError{"--matrix is given twice"};
  if (matrix->count() == 1) {
    const std::string& value = matrix->results().front();
    options.matrix = partition_number(value);
    options.matrix_text = value;
    if (!options.matrix) {
      throw UsageError{"--matrix needs a partition number, not '" + value +
                       "'"};
    }
  }
  if (tables->count() > 1) throw UsageError{"--tables is given twice"};
  if (tables->count() == 1) options.tables = tables->results().front();
  const auto exclusive = [](bool a, bool b, std::string_view both) {
    if (a && b)
      throw UsageError{std::string(both) + " cannot be used together"};
  };
  // A --matrix run uses neither the notes nor the tables, and a --classes run ignores the notes,
  // so these pairs would leave an option without effect or ask for two outputs. --tables with
  // --classes stays allowed, since print_classes takes the tables.
  const bool has_matrix = options.matrix.has_value();
  exclusive(options.strict, has_matrix, "--strict and --matrix");
  exclusive(options.classes, has_matrix, "--classes and --matrix");
  exclusive(options.tables.has_value(), has_matrix, "--tables and --matrix");
  exclusive(options.strict, options.classes, "--strict and --classes");
  if (files.empty()) throw UsageError{"no alphabet file is given"};
  if (files.size() > 1) throw UsageError{"only one alphabet file is read"};
  options.file = files.front();
  return Start::run;
}

// One line that is not clean is enough; an inspection without lines has no notes.
bool has_notes(const Inspection& inspection) {
  for (const LineReport& line : inspection.lines) {
    if (!line.clean()) return true;
  }
  return false;
}

}  // namespace

int run_inspect(int argc, const char* const* argv, std::ostream& out,
                std::ostream& err) {
  Options options;
  const ToolText text{"raa-inspect", print_usage, print_help};
  // parse runs inside this call and fills `options` through the reference. A returned status ends
  // the run; without one, every check in parse has passed.
  if (const auto status = start_tool(
          argc, argv, text, [&] { return parse(argc, argv, options); }, out,
          err)) {
    return *status;
  }

  try {
    // The tables first: a bad one is reported before the file is read.
    const PairTables tables = chosen_tables(options.tables);
    const Inspection inspection = inspect_partitions(options.file);
    // Like raa-condense, warn once the output is out.
    const auto warn = [&] {
      if (inspection.truncated) err << truncation_warning(options.file) << '\n';
    };
    if (options.matrix) {
      const std::size_t n = *options.matrix;
      const std::size_t count = inspection.lines.size();
      // Zero gets through partition_number and must stop here, or n - 1 below would wrap around.
      // With three lines, 1 to 3 pass and 3 selects lines[2]; with none, every number is refused.
      if (n == 0 || n > count) {
        // Nothing is written to out on this path, so the warning can go straight ahead of the
        // range error.
        warn();
        err << " ERROR : --matrix " << options.matrix_text
            << " is out of range for " << options.file;
        if (count == 0) {
          err << ", which has no partition\n";
        } else {
          err << " (partitions 1 to " << count << ")\n";
        }
        return EXIT_USAGE;
      }
      display_subset_matching_matrix(inspection.lines[n - 1].partition, out);
      out << '\n';
      // Throws when the output could not be written; the handler below then returns EXIT_FAILED,
      // and the warning is skipped.
      flush_output(out);
      warn();
      return 0;
    }
    if (options.classes) {
      print_classes(inspection, tables, out);
      flush_output(out);
      warn();
      return 0;
    }
    print_table(inspection, tables, out);
    flush_output(out);
    warn();
    // Notes change only the status: the table and the warning are already out by now.
    return options.strict && has_notes(inspection) ? EXIT_NOTES : 0;
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace raa
