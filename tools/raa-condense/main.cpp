// raa-condense: condenses the amino-acid pairs of a file of reduced alphabets
// into pair classes and prints the option line for the downstream program.
#include <iostream>
#include <string_view>

#include <raa/condense/report.hpp>
#include <raa/data/version.hpp>
#include <raa/partitions/reader.hpp>

#include "cli/tool_start.hpp"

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

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::string_view program = argc > 0 ? argv[0] : "raa-condense";
  if (argc != 2) {
    print_usage(program, std::cerr);
    return raa::EXIT_USAGE;
  }
  const std::string_view argument = argv[1];
  return raa::run_reporting_errors(std::cerr, [&] {
    if (argument == "--help" || argument == "--version") {
      if (argument == "--help") {
        print_help(program, std::cout);
      } else {
        std::cout << "raa-condense " << raa::VERSION << '\n';
      }
      raa::flush_output(std::cout);
      return 0;
    }
    const raa::ReadResult read = raa::print_report(argv[1]);
    raa::flush_output(std::cout);
    if (read.truncated) {
      raa::report_warning(std::cerr, raa::truncation_warning(argv[1]));
    }
    return 0;
  });
}
