/*
 * Declares the options of raa-tables and sends the run down one of two ways. The check registered
 * by declare sets alignments_asked when the command line alone shows that the inputs are
 * alignments; run_tables_tool then calls write_tables_of_alignments, and otherwise
 * write_tables_of_input, which looks into the single input to decide. The check has to run before
 * that choice, and it also guarantees at least one input, which write_tables_of_input relies on.
 */
#include "command_line.hpp"

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"
#include "from_alignments.hpp"
#include "from_tables.hpp"

namespace raa {
namespace {

// Each way of making tables has its options: a file of tables is one input,
// the options of counting make the inputs alignments.
void declare(CommandLine& line, TablesToolOptions& options) {
  Option* background = add_background_option(line, options.background);
  line.positionals(options.inputs);
  line.section(
      "Or counts the aligned pairs of ALIGNMENT files (Stockholm or aligned "
      "FASTA, gzip or not, - for standard input) as BLOSUM's were counted, "
      "and writes their frequencies in the same form:");
  const CountingOptions counting = add_counting_options(line, options.counting);
  Option* counts = line.flag("--counts", options.counts,
                             "write the weights, not the frequencies");
  // --background concerns tables and the others concern alignments, so each of them is barred from
  // appearing with it.
  for (const Option* option :
       {counting.identity, counting.no_clustering, counting.pseudocount,
        counting.lowercase, counts}) {
    line.exclusive(background, option);
  }
  line.check([&options, counting, counts] {
    if (options.inputs.empty()) {
      throw ToolError::usage("no tables file or alignment is given");
    }
    // One file without a counting option leaves this false, and its content decides later; two
    // files, or one with --counts, make it true.
    options.alignments_asked =
        counting.any_given() || counts->given() || options.inputs.size() > 1;
    // The exclusions above cover options only, so --background with several inputs has to be
    // refused here.
    if (options.background && options.inputs.size() > 1) {
      throw ToolError::usage("only one tables file is read");
    }
    // Standard input can be read only once, so the background and the inputs are checked as one
    // list. The pointers refer to strings in options, which stay put during the check.
    std::vector<std::pair<std::string, const std::string*>> inputs;
    if (options.background)
      inputs.emplace_back("--background", &*options.background);
    for (const std::string& input : options.inputs) {
      inputs.emplace_back("the file -", &input);
    }
    check_one_standard_input(inputs);
  });
  line.usage("[--background] TABLES");
  line.usage(counting.usage + " [--counts] ALIGNMENT...");
}

}  // namespace

int run_tables_tool(int argc, const char* const* argv, std::ostream& out,
                    std::ostream& err) {
  TablesToolOptions options;
  CommandLine line(
      "raa-tables",
      "Writes the pair tables of TABLES, a score matrix or a table of pair "
      "frequencies or counts, as the lower triangle that --tables reads, "
      "after '#' lines: the source, the background and its frequencies, the "
      "relative entropy, and for a score matrix lambda and the expected "
      "score. TABLES - reads standard input.");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        if (options.alignments_asked) {
          write_tables_of_alignments(options, out, err);
        } else {
          // One input: what it holds tells the way.
          write_tables_of_input(options, out, err);
        }
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
