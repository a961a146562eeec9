#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/condense/class_report.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>

#include "cli/command_line.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

constexpr int EXIT_NOTES = 1;

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program
      << " [--strict] [--tables FILE] [--background B] Alphabet.file\n"
      << " * usage " << program
      << " --classes [--tables FILE] [--background B] Alphabet.file\n"
      << " * usage " << program << " --matrix N Alphabet.file\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Prints one tab-separated row per partition of Alphabet.file:\n"
         "line, name, subsets, score, information, partition and notes.\n"
         "  --strict        exit with status 1 when any line has a note\n"
         "  --tables FILE   score with the pair frequencies or counts of\n"
         "                  FILE, a lower triangle or a square, or with a\n"
         "                  score matrix (see raa-inspect(1)); - reads\n"
         "                  standard input\n"
         "  --background B  the letter frequencies the tables are read\n"
         "                  with: robinson, blosum62, implied (a score\n"
         "                  matrix's own, its default) or a FILE of\n"
         "                  LETTER FREQUENCY lines\n"
         "  --classes       print the pair classes of raa-condense's\n"
         "                  option line: flags, pairs and sums\n"
         "  --matrix N      print only the same-subset matrix of\n"
         "                  partition N (1 for the first line)\n"
         "  -h, --help      print this help\n"
         "  --version       print the version\n";
}

struct Options {
  bool strict = false;
  bool classes = false;
  std::optional<std::string> matrix;  // the partition number, from 1
  TablesChoice tables;
  std::string file;
};

// A string of decimal digits; numbers too large for size_t become its
// largest value, which is out of range for any file.
std::size_t partition_number(std::string_view text) {
  std::size_t number = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::size_t>::max();
  }
  return number;
}

bool all_digits(const std::string& text) {
  return !text.empty() &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

Start parse(int argc, const char* const* argv, Options& options) {
  CommandLine line;
  std::vector<std::string> files;
  CLI::Option* strict = line.flag("--strict", options.strict);
  CLI::Option* classes = line.flag("--classes", options.classes);
  CLI::Option* matrix =
      line.checked("--matrix", options.matrix, "a partition number",
                   "a partition number", all_digits);
  const TablesOptions tables = add_tables_option(line, options.tables);
  line.positionals(files);
  line.exclusive(strict, matrix);
  line.exclusive(classes, matrix);
  line.exclusive(tables.tables, matrix);
  line.exclusive(strict, classes);
  line.exclusive(tables.background, matrix);
  const Start start = line.parse(argc, argv);
  if (start != Start::run) return start;
  if (files.empty()) throw UsageError{"no alphabet file is given"};
  if (files.size() > 1) throw UsageError{"only one alphabet file is read"};
  options.file = files.front();
  return Start::run;
}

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
  const auto parse_words = [&] { return parse(argc, argv, options); };
  return run_tool(
      argc, argv, text, parse_words,
      [&] {
        // The tables first: a bad one is reported before the file is read.
        const PairTables tables = chosen_tables(options.tables);
        const Inspection inspection = inspect_partitions(options.file);
        // Like raa-condense, warn once the output is out.
        const auto warn = [&] {
          if (inspection.truncated)
            err << truncation_warning(options.file) << '\n';
        };
        if (options.matrix) {
          const std::size_t n = partition_number(*options.matrix);
          const std::size_t count = inspection.lines.size();
          if (n == 0 || n > count) {
            warn();
            err << " ERROR : --matrix " << *options.matrix
                << " is out of range for " << options.file;
            if (count == 0) {
              err << ", which has no partition\n";
            } else {
              err << " (partitions 1 to " << count << ")\n";
            }
            return EXIT_USAGE;
          }
          display_subset_matching_matrix(inspection.lines[n - 1].partition,
                                         out);
          out << '\n';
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
        return options.strict && has_notes(inspection) ? EXIT_NOTES : 0;
      },
      out, err);
}

}  // namespace raa
