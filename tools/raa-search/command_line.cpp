#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/chosen.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/progress_line.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

struct Options {
  SubsetChoice subsets{};
  Objective objective = Objective::score;
  bool greedy = false;
  bool alphabet = false;
  std::optional<unsigned> threads;
  TablesChoice tables;
  std::optional<std::string> compare;
  // As given.
  std::optional<std::string> subsets_text;
  std::optional<std::string> objective_text;
};

void declare(CommandLine& line, Options& options) {
  Option* subsets_option = line.checked(
      "--subsets LIST", options.subsets_text, "a list of numbers of subsets",
      "numbers from 1 to 20, as in 4, 2,4,8 or 2-8",
      [](const std::string& text) { return subsets_list(text).has_value(); },
      "only these numbers of subsets, each once and in increasing order: 4, "
      "2,4,8 or 2-8");
  Option* greedy = line.flag("--greedy", options.greedy,
                             "the chain of greedy merges instead of the best");
  Option* alphabet = line.flag("--alphabet", options.alphabet,
                               "an alphabet file instead of the table, one "
                               "line per partition, named bestK (greedyK)");
  line.choice("--objective O", options.objective_text, {"score", "information"},
              "what is maximized: score (the pairs inside the subsets, the "
              "default) or information (the relative entropy of the whole "
              "reduced table)");
  Option* compare = line.text(
      "--compare Alphabet.file", options.compare, "an alphabet file",
      "each partition of an alphabet file against the best one of its size: "
      "score, information, best, gap, best partition and the notes of "
      "raa-inspect");
  const TablesOptions tables = add_tables_options(line, options.tables);
  add_threads_option(line, options.threads);
  line.unexpected([](const std::string& word) {
    return "unexpected argument " + word +
           " (an alphabet file goes after --compare)";
  });
  line.exclusive(compare, subsets_option);
  line.exclusive(compare, greedy);
  line.exclusive(compare, alphabet);
  line.check([&options] {
    const TablesChoice& t = options.tables;
    check_one_standard_input(
        {{"--compare", options.compare ? &*options.compare : nullptr},
         {"--tables", t.file ? &*t.file : nullptr},
         {"--background", t.background ? &*t.background : nullptr}});
    if (options.subsets_text) {
      options.subsets = *subsets_list(*options.subsets_text);
    } else {
      options.subsets.fill(true);
    }
    if (options.objective_text == "information") {
      options.objective = Objective::information;
    }
  });
  line.usage("[--subsets] [--greedy] [--alphabet] [--objective] " +
             tables.usage + " [--threads]");
  line.usage("--compare [--objective] " + tables.usage + " [--threads]");
}

// The value of a partition under the objective.
double value_of(Objective objective, const PartitionRow& row,
                const PairTables& tables) {
  return objective == Objective::score ? eval_partition(row, tables.f, tables.b)
                                       : information(row, tables.f, tables.b);
}

void print_results(const std::vector<ScoredPartition>& results,
                   const Options& options, std::ostream& out) {
  if (!options.alphabet) {
    out << "subsets\t"
        << (options.objective == Objective::score ? "score" : "information")
        << "\tpartition\n";
  }
  for (const ScoredPartition& result : chosen(results, options.subsets)) {
    if (options.alphabet) {
      out << (options.greedy ? "greedy" : "best") << result.subsets << ' '
          << subsets_text(result.row) << '\n';
      continue;
    }
    out << result.subsets << '\t' << score_text(result.score) << '\t'
        << subsets_text(result.row) << '\n';
  }
}

// Each line of the file beside the best partition of its size under the
// objective: its score and information, the best value and the gap.
void print_comparison(const Inspection& inspection,
                      const std::vector<ScoredPartition>& best,
                      const PairTables& tables, Objective objective,
                      std::ostream& out) {
  out << "line\tname\tsubsets\tscore\tinformation\tbest\tgap\tbest-"
         "partition\tnotes\n";
  for (const LineReport& line : inspection.lines) {
    const auto subsets = static_cast<std::size_t>(subset_count(line.partition));
    const auto optimum = std::find_if(
        best.begin(), best.end(),
        [&](const ScoredPartition& p) { return p.subsets == subsets; });
    const double score = eval_partition(line.partition, tables.f, tables.b);
    const double info = information(line.partition, tables.f, tables.b);
    // The best is best to within the rounding of sums taken in another
    // order: a line that ties with it has no gap, not a negative one.
    double gap = optimum->score - value_of(objective, line.partition, tables);
    if (gap < 0 && gap > -1e-12) gap = 0;
    out << line.line << '\t' << visible(line.name) << '\t' << subsets << '\t'
        << score_text(score) << '\t' << score_text(info) << '\t'
        << score_text(optimum->score) << '\t' << score_text(gap) << '\t'
        << subsets_text(optimum->row) << '\t' << notes(line) << '\n';
  }
}

// The numbers of subsets to search: those asked for, or those of the lines
// to compare.
std::vector<std::size_t> searched_subsets(
    const Options& options, const std::optional<Inspection>& inspection) {
  SubsetChoice wanted = options.subsets;
  if (inspection) {
    wanted.fill(false);
    for (const LineReport& line : inspection->lines) {
      wanted[static_cast<std::size_t>(subset_count(line.partition))] = true;
    }
  }
  return chosen_counts(wanted);
}

}  // namespace

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal) {
  Options options;
  CommandLine line("raa-search",
                   "Prints, for every number of subsets k from 1 to 20, the "
                   "partition of the 20 amino acids into k subsets with the "
                   "highest score, as a tab-separated table: subsets, score "
                   "and partition.");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // The tables first, then the alphabet file: a bad one of either is
        // reported before the search starts.
        const PairTables tables = chosen_tables(options.tables, err).tables;
        std::optional<Inspection> inspection;
        if (options.compare) inspection = inspect_partitions(*options.compare);

        std::vector<ScoredPartition> results;
        if (options.greedy) {
          results = greedy_partitions(tables.f, tables.b, options.objective);
        } else {
          std::optional<ProgressLine> progress;
          SearchOptions search{options.threads.value_or(0), {}};
          if (err_is_terminal) {
            progress.emplace(err, "raa-search");
            search.progress = std::ref(*progress);
          }
          if (options.objective == Objective::score) {
            results = best_partitions(tables.f, tables.b, search);
          } else {
            // The information search takes seconds a k: only the k needed.
            const std::vector<std::size_t> subsets =
                searched_subsets(options, inspection);
            if (!subsets.empty()) {
              results = best_information_partitions(tables, search, subsets);
            }
          }
        }
        if (inspection) {
          print_comparison(*inspection, results, tables, options.objective,
                           out);
        } else {
          print_results(results, options, out);
        }
        flush_output(out);
        // Like raa-condense, warn once the output is out.
        if (inspection && inspection->truncated) {
          report_warning(err, truncation_warning(*options.compare));
        }
        return 0;
      },
      out, err);
}

}  // namespace raa
