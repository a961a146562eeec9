/*
 * Handles a command line of exactly one argument: help, version, or the report of an alphabet
 * file. A wrong argument count is answered with the usage text on the error stream before argv[1]
 * is touched. The rest runs inside run_reporting_errors, whose result becomes the exit status, and
 * each successful path flushes the output before it returns 0.
 */
#include "command_line.hpp"

#include <string_view>

#include <raa/condense/report.hpp>
#include <raa/data/version.hpp>
#include <raa/partitions/reader.hpp>

#include "cli/tool_start.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program << " Alphabet.file\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << " * usage " << program << " --help | --version\n"
      << "Prints the partitions of Alphabet.file as read and normalized, and\n"
         "the option line of their pair classes for the downstream program.\n"
         "  --help     print this help\n"
         "  --version  print the version\n"
         "Any other argument is the file: a file named --help is read as\n"
         "./--help.\n";
}

}  // namespace

int run_condense(int argc, const char* const* argv, std::ostream& out,
                 std::ostream& err) {
  const std::string_view program = argc > 0 ? argv[0] : "raa-condense";
  if (argc != 2) {
    print_usage(program, err);
    return EXIT_USAGE;
  }
  const std::string_view argument = argv[1];
  return run_reporting_errors(err, [&] {
    if (argument == "--help" || argument == "--version") {
      if (argument == "--help") {
        print_help(program, out);
      } else {
        out << "raa-condense " << VERSION << '\n';
      }
      flush_output(out);
      return 0;
    }
    const ReadResult read = print_report(argv[1], out);
    flush_output(out);
    // The warning waits until the report is written and flushed, and a truncated file still ends
    // with status 0.
    if (read.truncated) {
      report_warning(err, truncation_warning(argv[1]));
    }
    return 0;
  });
}

}  // namespace raa
