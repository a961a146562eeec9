#include "command_line.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <raa/io/text.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/seed.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"
#include "seeds_table.hpp"

namespace raa {
namespace {

struct Options {
  AlphabetChoice alphabet;
  std::vector<std::string> seed_texts;
  std::vector<Seed> seeds;
  std::optional<double> chance;
  std::optional<unsigned> patterns;
  std::optional<unsigned> length;
  bool by_identity = false;
  TablesChoice tables;
  std::optional<unsigned> threads;
  std::vector<std::string> alignments;
};

void declare(CommandLine& line, Options& options) {
  const AlphabetOptions alphabet =
      add_alphabet_options(line, options.alphabet, FileLines::every);
  Option* seed = line.texts(
      "--seed PATTERN", options.seed_texts, "a pattern of 1 and 0",
      "a seed, 1 where the residues must fall in one group and 0 where they "
      "are free, first and last 1 (1111, 1101011): span up to 32, at most 16 "
      "0s; repeat it for several");
  Option* chance = line.real(
      "--chance C", options.chance, {0, 1, End::open, End::open}, "a chance",
      "in place of --seed, the chance hits a placement pair may have (1e-7): "
      "each alphabet gets the contiguous seed of the smallest weight w with "
      "s^w <= C");
  Option* patterns = line.whole(
      "--patterns SPAN", options.patterns, 1, MAX_SEED_SPAN, "a span",
      "with --chance, the best pattern of that weight with a span up to SPAN "
      "(1 to 32) by the model sensitivity, every one of them tried");
  line.whole("--length L", options.length, 1, MAX_REGION_LENGTH,
             "a number of columns",
             "the ungapped homologous region of the model, 1 to 100000 "
             "columns (default 64)");
  Option* by_identity =
      line.flag("--by-identity", options.by_identity,
                "the counts on the alignments by identity decile of the "
                "pairs, a row each: 0-10 to 90-100");
  // --lowercase reads the alignments given as files, and --tables when it
  // names alignments.
  const TablesOptions tables = add_tables_options(
      line, options.tables, LowercaseFor::tables_and_alignments);
  const Option* lowercase = tables.counting.lowercase;
  add_threads_option(line, options.threads);
  line.positionals(options.alignments);
  line.exclusive(seed, chance);
  line.needs(patterns, chance);
  line.check([&options, by_identity, lowercase] {
    if (options.seed_texts.empty() && !options.chance) {
      throw ToolError::usage("no seed is given (--seed or --chance)");
    }
    for (const std::string& text : options.seed_texts) {
      try {
        options.seeds.push_back(parse_seed(text));
      } catch (const std::invalid_argument& e) {
        throw ToolError::usage("--seed '" + visible(text) + "': " + e.what());
      }
      if (std::count(options.seed_texts.begin(), options.seed_texts.end(),
                     text) > 1) {
        throw ToolError::usage("--seed " + text + " is given twice");
      }
    }
    const std::size_t length = options.length.value_or(DEFAULT_REGION_LENGTH);
    for (const Seed& s : options.seeds) {
      if (s.span > length) {
        throw ToolError::usage("--length " + std::to_string(length) +
                               " is below the span " + std::to_string(s.span) +
                               " of --seed " + s.text());
      }
    }
    if (options.patterns && *options.patterns > length) {
      throw ToolError::usage("--patterns " + std::to_string(*options.patterns) +
                             " spans more than --length " +
                             std::to_string(length));
    }
    if (options.alignments.empty() && by_identity->given()) {
      throw ToolError::usage("--by-identity needs an alignment file");
    }
    if (options.alignments.empty() && !options.tables.file &&
        lowercase->given()) {
      throw ToolError::usage("--lowercase needs an alignment file or --tables");
    }
    options.tables.lowercase_elsewhere = !options.alignments.empty();
  });
  const std::string common = "[--length] " + tables.usage +
                             " [--threads] [--by-identity] [ALIGNMENT...]";
  line.usage(alphabet.usage + " --seed... " + common);
  line.usage(alphabet.usage + " --chance [--patterns] " + common);
}

std::vector<AlphabetLine> alphabet_lines(const Options& options,
                                         std::ostream& err) {
  const ChosenAlphabets chosen = chosen_alphabets(options.alphabet, err);
  if (chosen.truncated) {
    report_warning(err, truncation_warning(*options.alphabet.file));
  }
  std::vector<AlphabetLine> lines;
  for (const LineReport& report : chosen.lines) {
    const std::string which =
        options.alphabet.text
            ? "the alphabet " + quote(*options.alphabet.text)
            : "line " + std::to_string(report.line) +
                  (report.name.empty() ? ""
                                       : " (" + visible(report.name) + ")") +
                  " of " + *options.alphabet.file;
    // A line that names no letter would put every residue in one group, as
    // raa-reduce refuses it.
    try {
      check_reduces(report, which);
    } catch (const EmptyAlphabetError& error) {
      throw ToolError::refused(error.what());
    }
    warn_if_not_clean(err, report, which);
    lines.push_back({report.line, report.name, report.partition});
  }
  return lines;
}

}  // namespace

int run_seeds(int argc, const char* const* argv, std::ostream& out,
              std::ostream& err) {
  Options options;
  CommandLine line(
      "raa-seeds",
      "Prints, for every alphabet line and seed, what the seed gives a k-mer "
      "search: the alphabet's match and chance probabilities p and s under "
      "the tables, the chance hits s^w of a placement, and the exact model "
      "sensitivity in an ungapped homologous region; with alignments "
      "(Stockholm or aligned FASTA, gzip recognised, - for standard input), "
      "the pairs of their sequences the seed finds and its hits between "
      "them. A tab-separated table (see raa-seeds(1)).");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // The tables first: a bad one is reported before anything else is
        // read.
        const PairTables tables = chosen_tables(options.tables, err).tables;
        SeedsOptions run;
        run.alphabets = alphabet_lines(options, err);
        run.seeds = options.seeds;
        run.budget = options.chance;
        if (options.patterns) run.pattern_span = *options.patterns;
        run.length = options.length.value_or(DEFAULT_REGION_LENGTH);
        run.threads = options.threads.value_or(0);
        if (run.threads == 0) {
          run.threads = std::max(1U, std::thread::hardware_concurrency());
        }
        run.alignments = options.alignments;
        run.by_identity = options.by_identity;
        run.lowercase = chosen_counting(options.tables.counting).lowercase;
        write_seeds_table(run, tables, out, err);
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
