#include "command_line.hpp"

#include <string_view>

#include "cli/command_line.hpp"
#include "cli/tool_start.hpp"
#include "from_tables.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program << " [--background NAME|FILE] TABLES\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Writes the pair tables of TABLES, a score matrix or a table of\n"
         "pair frequencies or counts, as the lower triangle that --tables\n"
         "reads, after '#' lines: the source, the background and its\n"
         "frequencies, the relative entropy, and for a score matrix lambda\n"
         "and the expected score. TABLES - reads standard input.\n"
         "  --background B  the letter frequencies: robinson, blosum62,\n"
         "                  implied (a matrix's own, the default for one)\n"
         "                  or a FILE of 20 lines LETTER FREQUENCY; for a\n"
         "                  table, in place of its own\n"
         "  -h, --help      print this help\n"
         "  --version       print the version\n";
}

// The options every way of making tables takes.
void add_common_options(CommandLine& line, TablesToolOptions& options) {
  line.value("--background", options.background, "a name or a file");
  line.positionals(options.inputs);
}

// Each way of making tables adds its options beside the common ones and
// checks its inputs; a file of tables is one input.
Start parse(int argc, const char* const* argv, TablesToolOptions& options) {
  CommandLine line;
  add_common_options(line, options);
  const Start start = line.parse(argc, argv);
  if (start != Start::run) return start;
  if (options.inputs.empty()) throw UsageError{"no tables file is given"};
  if (options.inputs.size() > 1) {
    throw UsageError{"only one tables file is read"};
  }
  return Start::run;
}

}  // namespace

int run_tables_tool(int argc, const char* const* argv, std::ostream& out,
                    std::ostream& err) {
  TablesToolOptions options;
  const ToolText text{"raa-tables", print_usage, print_help};
  const auto parse_words = [&] { return parse(argc, argv, options); };
  return run_tool(
      argc, argv, text, parse_words,
      [&] {
        // The tables of a file; counting alignments is the other way.
        write_tables_of_file(options, out);
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
