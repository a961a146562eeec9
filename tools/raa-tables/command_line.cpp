#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <string_view>

#include "from_tables.hpp"
#include "inspect/tool_start.hpp"
#include "partitions/error.hpp"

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

// The options every way of making tables takes: every value is kept, so
// that an option given twice is told apart.
const CLI::Option* add_common_options(CLI::App& app, TablesOptions& options) {
  app.add_option("inputs", options.inputs);
  return app.add_option("--background")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// CLI11 takes the words apart; the checks and their messages are worded as
// the other tools' are.
Start parse(int argc, const char* const* argv, TablesOptions& options) {
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  const CLI::Option* background = add_common_options(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    // Only an option that needs a value, given last, leaves one missing.
    throw UsageError{"--background needs a name or a file"};
  } catch (const CLI::ParseError& e) {
    throw UsageError{e.what()};
  }
  if (help) return Start::help;
  if (version) return Start::version;
  for (const std::string& extra : app.remaining()) {
    // CLI11 passes on the "--" that ends the options.
    if (extra != "--") throw UsageError{"unknown option " + extra};
  }
  if (background->count() > 1) {
    throw UsageError{"--background is given twice"};
  }
  if (background->count() == 1) {
    options.background = background->results().front();
  }
  if (options.inputs.empty()) throw UsageError{"no tables file is given"};
  if (options.inputs.size() > 1) {
    throw UsageError{"only one tables file is read"};
  }
  return Start::run;
}

}  // namespace

int run_tables_tool(int argc, const char* const* argv, std::ostream& out,
                    std::ostream& err) {
  TablesOptions options;
  const ToolText text{"raa-tables", print_usage, print_help};
  if (const auto status = start_tool(
          argc, argv, text, [&] { return parse(argc, argv, options); }, out,
          err)) {
    return *status;
  }
  try {
    write_tables_of_file(options, out);
    flush_output(out);
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
  return 0;
}

}  // namespace raa
