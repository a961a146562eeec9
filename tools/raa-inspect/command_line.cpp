/*
 * Parses the raa-inspect command line and prints one of three views of an alphabet file: a row per
 * partition, the pair classes, or one partition's matrix. The declared options write straight into
 * one Options object, which the action given to run_tool then reads. That action loads the tables,
 * inspects the file, prints and flushes, and only then warns of truncation. With --strict, notes
 * on any line turn a complete, printed report into exit status 1.
 */
#include "command_line.hpp"

#include <optional>
#include <string>
#include <vector>

#include <raa/condense/class_report.hpp>
#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

constexpr int EXIT_NOTES = 1;

// Filled in through references held by the command line, so it has to outlive parsing and the
// action.
struct Options {
  bool strict = false;
  bool classes = false;
  LineOfFile matrix;  // the partition whose matrix to print
  TablesChoice tables;
  std::vector<std::string> files;
};

// Of the three modes, --matrix excludes every other option declared here, while --classes still
// accepts the table options and excludes --strict. The handles returned for the options exist to
// state these exclusions.
void declare(CommandLine& line, Options& options) {
  Option* strict = line.flag("--strict", options.strict,
                             "exit with status 1 when any line has a note");
  const TablesOptions tables = add_tables_options(line, options.tables);
  Option* classes = line.flag("--classes", options.classes,
                              "print the pair classes of raa-condense's "
                              "option line: flags, pairs and sums");
  Option* matrix = line.line_of_file(
      "--matrix N", options.matrix, "a partition number",
      "print only the same-subset matrix of partition N (1 for the first "
      "line)");
  line.positionals(options.files);
  line.exclusive(strict, matrix);
  line.exclusive(classes, matrix);
  line.exclusive(tables.tables, matrix);
  line.exclusive(strict, classes);
  line.exclusive(tables.background, matrix);
  line.check([&options] {
    if (options.files.empty()) {
      throw ToolError::usage("no alphabet file is given");
    }
    if (options.files.size() > 1) {
      throw ToolError::usage("only one alphabet file is read");
    }
    // An option that was not given is passed as a null pointer; the others point into options, so
    // nothing is copied.
    const TablesChoice& t = options.tables;
    check_one_standard_input(
        {{"the alphabet file", &options.files.front()},
         {"--tables", t.file ? &*t.file : nullptr},
         {"--background", t.background ? &*t.background : nullptr}});
  });
  line.usage("[--strict] " + tables.usage + " Alphabet.file");
  line.usage("--classes " + tables.usage + " Alphabet.file");
  line.usage("--matrix Alphabet.file");
}

// Counts lines, not notes: a line with three notes adds 1, as the negated clean() converts to 0 or
// 1.
std::size_t lines_with_notes(const Inspection& inspection) {
  std::size_t count = 0;
  for (const LineReport& line : inspection.lines) count += !line.clean();
  return count;
}

}  // namespace

int run_inspect(int argc, const char* const* argv, std::ostream& out,
                std::ostream& err) {
  Options options;
  CommandLine line("raa-inspect",
                   "Prints one tab-separated row per partition of "
                   "Alphabet.file: line, name, subsets, score, information, "
                   "partition and notes.");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // front() relies on the check in declare, which rejects an empty list and a second file.
        const std::string& file = options.files.front();
        // The tables first: a bad one is reported before the file is read.
        const PairTables tables = chosen_tables(options.tables, err).tables;
        const Inspection inspection = inspect_alphabet_file(file);
        // Like raa-condense, warn once the output is out.
        const auto warn = [&] {
          if (inspection.truncated) {
            report_warning(err, truncation_warning(file));
          }
        };
        if (options.matrix.given()) {
          std::size_t n = 0;
          try {
            // Gives a position counted from 0 for the lines vector, so partition 1 is lines[0]. A
            // number that is refused throws, and the truncation warning then goes out ahead of the
            // error.
            n = options.matrix.index(inspection.lines.size(), file);
          } catch (const ToolError&) {
            warn();
            throw;
          }
          display_subset_matching_matrix(inspection.lines[n].partition, out);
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
        const std::size_t noted = lines_with_notes(inspection);
        // With 1 noted line of 3 the message reads "1 of the 3 lines of" the file "has notes", and
        // the status is 1; without --strict the same file gives 0.
        if (!options.strict || noted == 0) return 0;
        // The status alone would leave a pipeline's log without a word.
        report_error(err, "--strict: " + std::to_string(noted) + " of the " +
                              std::to_string(inspection.lines.size()) +
                              " lines of " + file +
                              (noted == 1 ? " has notes" : " have notes"));
        return EXIT_NOTES;
      },
      out, err);
}

}  // namespace raa
