#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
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
#include "cli/progress_line.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program
      << " [--subsets LIST] [--greedy] [--alphabet] [--objective O]"
         " [--tables FILE] [--background B] [--threads N]\n"
      << " * usage " << program
      << " --compare Alphabet.file [--objective O] [--tables FILE]"
         " [--background B] [--threads N]\n"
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
         "  --objective O   what is maximized: score (the pairs inside the\n"
         "                  subsets, the default) or information (the\n"
         "                  relative entropy of the whole reduced table)\n"
         "  --compare FILE  each partition of an alphabet file against the\n"
         "                  best one of its size: score, information, best,\n"
         "                  gap, best partition and the notes of raa-inspect\n"
         "  --tables FILE   score with the pair frequencies or counts of "
         "FILE,\n"
         "                  a lower triangle or a square, or with a score\n"
         "                  matrix (see raa-search(1)); - reads standard\n"
         "                  input\n"
         "  --background B  the letter frequencies the tables are read\n"
         "                  with: robinson, blosum62, implied (a score\n"
         "                  matrix's own, its default) or a FILE of\n"
         "                  LETTER FREQUENCY lines\n"
         "  --threads N     worker threads (default: one per core); the\n"
         "                  output is the same for every N\n"
         "  -h, --help      print this help\n"
         "  --version       print the version\n";
}

struct Options {
  SubsetChoice subsets{};
  Objective objective = Objective::score;
  bool greedy = false;
  bool alphabet = false;
  std::optional<unsigned> threads;
  TablesChoice tables;
  std::optional<std::string> compare;
};

Start parse(int argc, const char* const* argv, Options& options) {
  CommandLine line;
  std::optional<std::string> subsets;
  CLI::Option* greedy = line.flag("--greedy", options.greedy);
  CLI::Option* alphabet = line.flag("--alphabet", options.alphabet);
  CLI::Option* subsets_option = line.checked(
      "--subsets", subsets, "a list of numbers of subsets",
      "numbers from 1 to 20, as in 4, 2,4,8 or 2-8",
      [](const std::string& text) { return subsets_list(text).has_value(); });
  std::optional<std::string> objective;
  line.checked("--objective", objective, "score or information",
               "score or information", [](const std::string& text) {
                 return text == "score" || text == "information";
               });
  line.whole_number("--threads", options.threads, "a number of threads", 1,
                    MAX_THREADS);
  add_tables_option(line, options.tables);
  CLI::Option* compare =
      line.value("--compare", options.compare, "an alphabet file");
  line.unexpected([](const std::string& word) {
    return "unexpected argument " + word +
           " (an alphabet file goes after --compare)";
  });
  line.exclusive(compare, subsets_option);
  line.exclusive(compare, greedy);
  line.exclusive(compare, alphabet);
  const Start start = line.parse(argc, argv);
  if (start != Start::run) return start;
  if (subsets) {
    options.subsets = *subsets_list(*subsets);
  } else {
    options.subsets.fill(true);
  }
  if (objective == "information") options.objective = Objective::information;
  return Start::run;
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
  const ToolText text{"raa-search", print_usage, print_help};
  const auto parse_words = [&] { return parse(argc, argv, options); };
  return run_tool(
      argc, argv, text, parse_words,
      [&] {
        // The tables first, then the alphabet file: a bad one of either is
        // reported before the search starts.
        const PairTables tables = chosen_tables(options.tables);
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
          err << truncation_warning(*options.compare) << '\n';
        }
        return 0;
      },
      out, err);
}

}  // namespace raa
