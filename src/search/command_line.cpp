/*
 * Turns the command line into one run of the search and prints its outcome. parse fills Options
 * and rejects bad usage before a file is opened; run_search then loads the tables, reads the
 * alphabet file if one is compared, computes greedy or best partitions, and hands them to one of
 * two printers. The choice of subset numbers acts on printing alone, so the search covers the same
 * sizes whatever was asked. Usage mistakes travel as UsageError, later failures as Error, which
 * becomes a message and EXIT_FAILED.
 */
#include "search/command_line.hpp"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inspect/line_report.hpp"
#include "inspect/tool_start.hpp"
#include "partitions/error.hpp"
#include "partitions/evaluation.hpp"
#include "partitions/reader.hpp"
#include "search/greedy.hpp"
#include "search/progress_line.hpp"
#include "search/search.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program
      << " [--subsets LIST] [--greedy] [--alphabet] [--tables FILE]"
         " [--threads N]\n"
      << " * usage " << program
      << " --compare Alphabet.file [--tables FILE] [--threads N]\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Prints, for every number of subsets k from 1 to 20, the partition\n"
         "of the 20 amino acids into k subsets with the highest score, as a\n"
         "tab-separated table: subsets, score and partition.\n"
         "  --subsets LIST  only these numbers of subsets: 4, 2,4,8 or 2-8\n"
         "  --greedy        the chain of greedy merges instead of the best\n"
         "  --alphabet      an alphabet file instead of the table, one line\n"
         "                  per partition, named bestK (greedyK)\n"
         "  --compare FILE  each partition of an alphabet file against the\n"
         "                  best one of its size: score, best score, gap\n"
         "  --tables FILE   score with the pair frequencies or counts of "
         "FILE,\n"
         "                  a lower triangle or a square (see raa-search(1))\n"
         "  --threads N     worker threads (default: one per core); the\n"
         "                  output is the same for every N\n"
         "  -h, --help      print this help\n"
         "  --version       print the version\n";
}

// A whole number from `low` to `high` written in decimal digits alone.
std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high) {
  // Nine digits at most keep the value below 10^9, so the unsigned arithmetic cannot wrap; leading
  // zeros pass, and "007" gives 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = 10 * value + static_cast<unsigned>(c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "4", "2,4,8", "2-8" or a mix such as "2-4,10": which of the numbers of
// subsets 1 to 20 to print.
std::array<bool, AA_COUNT + 1> subsets_list(std::string_view text) {
  // Built once, with the whole list rather than the faulty item, because every malformed form
  // below ends in the same message.
  const UsageError error{
      "--subsets needs numbers from 1 to 20, as in 4, 2,4,8 or 2-8, not '" +
      std::string(text) + "'"};
  std::array<bool, AA_COUNT + 1> wanted{};
  constexpr auto most = static_cast<unsigned>(AA_COUNT);
  // Each turn takes the item up to the next comma. For "2-4,10" the first turn marks 2, 3 and 4,
  // the second marks 10 and stops. Overlapping items merely mark a number again.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma the length computed here is huge, and substr cuts it to the end of
    // the text. An empty item, as in "4," or ",4", fails in whole_number.
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    // A second dash, as in "2-3-4", stays in the upper part and is refused there as a non-digit;
    // an open range such as "2-" fails on its empty half.
    const auto first = whole_number(item.substr(0, dash), 1, most);
    const auto last = dash == std::string_view::npos
                          ? first
                          : whole_number(item.substr(dash + 1), 1, most);
    if (!first || !last || *first > *last) throw error;
    for (unsigned k = *first; k <= *last; ++k) wanted[k] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return wanted;
}

struct Options {
  // Indexed by the number of subsets itself, hence one element more than AA_COUNT; print_results
  // looks up each result's size here.
  std::array<bool, AA_COUNT + 1> subsets{};
  bool greedy = false;
  bool alphabet = false;
  // Remains 0 when --threads is absent, a value the option itself refuses, so 0 can only mean that
  // no number was asked for.
  unsigned threads = 0;
  std::optional<std::string> tables;
  std::optional<std::string> compare;
};

// CLI11 takes the words apart; the checks and their messages are this
// tool's own, worded as raa-inspect's. Every value given is kept, so that an
// option given twice is told apart.
Start parse(int argc, const char* const* argv, Options& options) {
  CLI::App app;
  // Removes CLI11's built-in help flag, which would throw from within parse; -h is then an
  // ordinary flag reported through the returned Start.
  app.set_help_flag();
  // Unknown words are collected in remaining() instead of raising CLI11's own error, so they can
  // be named in this tool's wording below.
  app.allow_extras();
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_flag("--greedy", options.greedy);
  app.add_flag("--alphabet", options.alphabet);
  const auto value_option = [&app](const std::string& name) {
    return app.add_option(name)->expected(1)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
  };
  // The order here is a contract: values and given share its indices, and the structured binding
  // further down names the four entries by position.
  const std::array<std::pair<std::string_view, std::string_view>, 4> needs = {{
      {"--subsets", "a list of numbers of subsets"},
      {"--threads", "a number of threads"},
      {"--tables", "a file"},
      {"--compare", "an alphabet file"},
  }};
  std::array<const CLI::Option*, needs.size()> values;
  for (std::size_t i = 0; i < needs.size(); ++i) {
    values[i] = value_option(std::string(needs[i].first));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // Only an option that needs a value, given last, leaves one missing.
    const std::string_view last = argv[argc - 1];
    // ArgumentMismatch is itself a ParseError, so its handler has to come first for the option's
    // name to reach the message. If the last word matches no entry, CLI11's text is used.
    for (const auto& [name, what] : needs) {
      if (last.starts_with(name)) {
        throw UsageError{std::string(name) + " needs " + std::string(what)};
      }
    }
    throw UsageError{e.what()};
  } catch (const CLI::ParseError& e) {
    throw UsageError{e.what()};
  }
  // Help and version are answered before stray words and option values are checked, so "--help
  // --subsets 99" still prints the help. With both flags, help wins.
  if (help) return Start::help;
  if (version) return Start::version;
  // The first leftover word ends the parse; a leading dash decides whether it is called an option
  // or an argument.
  for (const std::string& extra : app.remaining()) {
    if (extra.starts_with("-")) throw UsageError{"unknown option " + extra};
    throw UsageError{"unexpected argument " + extra +
                     " (an alphabet file goes after --compare)"};
  }
  std::array<std::optional<std::string>, needs.size()> given;
  for (std::size_t i = 0; i < needs.size(); ++i) {
    // TakeAll makes count() the number of values seen, so a repeated option shows up as 2 or more
    // even when both values are equal.
    if (values[i]->count() > 1) {
      throw UsageError{std::string(needs[i].first) + " is given twice"};
    }
    if (values[i]->count() == 1) given[i] = values[i]->results().front();
  }
  const auto& [subsets, threads, tables, compare] = given;
  options.tables = tables;
  options.compare = compare;
  // A comparison needs the best partition of every size, in its own table layout, so options that
  // change the sizes, the method or the layout are refused. The first conflict in this order is
  // the one reported.
  if (compare) {
    for (const auto& [other, name] :
         {std::pair{subsets.has_value(), "--subsets"},
          std::pair{options.greedy, "--greedy"},
          std::pair{options.alphabet, "--alphabet"}}) {
      if (other) {
        throw UsageError{std::string("--compare and ") + name +
                         " cannot be used together"};
      }
    }
  }
  if (subsets) {
    options.subsets = subsets_list(*subsets);
  } else {
    // No list means every size is printed.
    options.subsets.fill(true);
  }
  if (threads) {
    const auto count = whole_number(*threads, 1, 4096);
    if (!count) {
      throw UsageError{"--threads needs a whole number from 1 to 4096, not '" +
                       *threads + "'"};
    }
    options.threads = *count;
  }
  return Start::run;
}

void print_results(const std::vector<ScoredPartition>& results,
                   const Options& options, std::ostream& out) {
  // An alphabet file has no header; only the table gets one.
  if (!options.alphabet) out << "subsets\tscore\tpartition\n";
  for (const ScoredPartition& result : results) {
    // The results may hold sizes nobody asked for, since neither search is told about the list.
    if (!options.subsets[result.subsets]) continue;
    if (options.alphabet) {
      // Names the line by method and size, such as best4 or greedy4.
      out << (options.greedy ? "greedy" : "best") << result.subsets << ' '
          << subsets_text(result.row) << '\n';
      continue;
    }
    out << result.subsets << '\t' << score_text(result.score) << '\t'
        << subsets_text(result.row) << '\n';
  }
}

// Each line of the file beside the best partition of its size.
void print_comparison(const Inspection& inspection,
                      const std::vector<ScoredPartition>& best,
                      const PairTables& tables, std::ostream& out) {
  out << "line\tname\tsubsets\tscore\tbest\tgap\tbest-partition\n";
  for (const LineReport& line : inspection.lines) {
    const auto subsets = static_cast<std::size_t>(subset_count(line.partition));
    // Relies on the results running from 1 subset upwards without a hole, so that the best
    // partition into k subsets sits at index k - 1.
    const ScoredPartition& optimum = best[subsets - 1];
    const double score = eval_partition(line.partition, tables.f, tables.b);
    // The best is best to within the rounding of sums taken in another
    // order: a line that ties with it has no gap, not a negative one.
    double gap = optimum.score - score;
    // A difference of -3e-15 is printed as 0, while -0.01 stays negative and visible, as rounding
    // cannot explain it.
    if (gap < 0 && gap > -1e-12) gap = 0;
    out << line.line << '\t' << visible(line.name) << '\t' << subsets << '\t'
        << score_text(score) << '\t' << score_text(optimum.score) << '\t'
        << score_text(gap) << '\t' << subsets_text(optimum.row) << '\n';
  }
}

}  // namespace

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal) {
  Options options;
  const ToolText text{"raa-search", print_usage, print_help};
  // A status returned here ends the run at once; without one, options has been filled and the work
  // goes on.
  if (const auto status = start_tool(
          argc, argv, text, [&] { return parse(argc, argv, options); }, out,
          err)) {
    return *status;
  }

  try {
    // The tables first, then the alphabet file: a bad one of either is
    // reported before the search starts.
    const PairTables tables = chosen_tables(options.tables);
    std::optional<Inspection> inspection;
    if (options.compare) inspection = inspect_partitions(*options.compare);

    std::vector<ScoredPartition> results;
    if (options.greedy) {
      // The greedy chain takes neither the thread count nor a progress callback.
      results = greedy_partitions(tables.f, tables.b);
    } else {
      // Lives only to the end of this branch, so the progress line is destroyed before any result
      // is printed.
      std::optional<ProgressLine> progress;
      SearchOptions search{options.threads, {}};
      if (err_is_terminal) {
        progress.emplace(err);
        // Passed by reference so the search reports to this very object, not to a copy; it is
        // declared ahead of the call and outlives it.
        search.progress = std::ref(*progress);
      }
      results = best_partitions(tables.f, tables.b, search);
    }
    if (inspection) {
      // parse has refused --greedy beside --compare, so these results come from best_partitions,
      // as the gap requires.
      print_comparison(*inspection, results, tables, out);
    } else {
      print_results(results, options, out);
    }
    // Flushing inside the try block lets an Error raised here reach the same handler as the
    // others, and puts the results ahead of the warning.
    flush_output(out);
    // Like raa-condense, warn once the output is out.
    if (inspection && inspection->truncated) {
      // Truncation is only a warning: the exit status remains 0.
      err << truncation_warning(*options.compare) << '\n';
    }
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
  return 0;
}

}  // namespace raa
