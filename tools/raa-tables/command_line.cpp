#include "command_line.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/tool_start.hpp"
#include "from_alignments.hpp"
#include "from_tables.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program << " [--background NAME|FILE] TABLES\n"
      << " * usage " << program
      << " [--identity T | --no-clustering] [--pseudocount W] [--counts]"
         " ALIGNMENT...\n"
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
         "Or counts the aligned pairs of ALIGNMENT files (Stockholm or\n"
         "aligned FASTA, gzip or not, - for standard input) as BLOSUM's\n"
         "were counted, and writes their frequencies in the same form:\n"
         "  --identity T     cluster sequences of T% identity or more\n"
         "                   (single linkage; 62 by default)\n"
         "  --no-clustering  every sequence a cluster of its own\n"
         "  --pseudocount W  add W to each of the 400 ordered weights\n"
         "  --counts         write the weights, not the frequencies\n"
         "  -h, --help       print this help\n"
         "  --version        print the version\n";
}

// A decimal number as std::from_chars reads it, finite, from `low` to
// `high`.
std::optional<double> number(std::string_view text, double low, double high) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return {};
  if (!(value >= low && value <= high)) return {};
  return value == 0 ? 0.0 : value;
}

// Each way of making tables adds its options beside the common ones and
// checks its inputs; a file of tables is one input.
Start parse(int argc, const char* const* argv, TablesToolOptions& options) {
  CommandLine line;
  CLI::Option* background =
      line.value("--background", options.background, "a name or a file");
  line.positionals(options.inputs);
  std::optional<std::string> identity;
  std::optional<std::string> pseudocount;
  bool no_clustering = false;
  CLI::Option* identity_option = line.checked(
      "--identity", identity, "a percentage", "a percentage from 0 to 100",
      [](const std::string& t) { return number(t, 0, 100).has_value(); });
  CLI::Option* clustering_option = line.flag("--no-clustering", no_clustering);
  CLI::Option* pseudocount_option =
      line.checked("--pseudocount", pseudocount, "a number",
                   "a number from 0 to 1e300", [](const std::string& t) {
                     return number(t, 0, MAX_PSEUDOCOUNT).has_value();
                   });
  CLI::Option* counts_option = line.flag("--counts", options.counts);
  line.exclusive(identity_option, clustering_option);
  for (CLI::Option* option : {identity_option, clustering_option,
                              pseudocount_option, counts_option}) {
    line.exclusive(background, option);
  }
  const Start start = line.parse(argc, argv);
  if (start != Start::run) return start;
  if (options.inputs.empty()) {
    throw UsageError{"no tables file or alignment is given"};
  }
  if (identity) options.identity = *number(*identity, 0, 100);
  options.clustering = !no_clustering;
  if (pseudocount) {
    options.pseudocount = *number(*pseudocount, 0, MAX_PSEUDOCOUNT);
  }
  options.alignments_asked = identity || no_clustering || pseudocount ||
                             options.counts || options.inputs.size() > 1;
  if (options.background && options.inputs.size() > 1) {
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
        if (options.alignments_asked) {
          write_tables_of_alignments(options, out);
        } else {
          // One input: what it holds tells the way.
          write_tables_of_input(options, out);
        }
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
