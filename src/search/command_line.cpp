#include "search/command_line.hpp"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/blosum62.hpp"
#include "inspect/line_report.hpp"
#include "partitions/error.hpp"
#include "search/greedy.hpp"
#include "search/progress_line.hpp"
#include "search/search.hpp"

#ifndef RAA_VERSION
#error "RAA_VERSION must be defined by the build"
#endif

namespace raa {
namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 255;

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program
      << " [--subsets LIST] [--greedy] [--alphabet] [--threads N]\n"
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
         "  --threads N     worker threads (default: one per core); the\n"
         "                  output is the same for every N\n"
         "  -h, --help      print this help\n"
         "  --version       print the version\n";
}

// Thrown for a command line that cannot be run; the usage follows the reason.
struct UsageError {
  std::string reason;
};

// A whole number from `low` to `high` written in decimal digits alone.
std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high) {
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
  const UsageError error{
      "--subsets needs numbers from 1 to 20, as in 4, 2,4,8 or 2-8, not '" +
      std::string(text) + "'"};
  std::array<bool, AA_COUNT + 1> wanted{};
  constexpr auto most = static_cast<unsigned>(AA_COUNT);
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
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
  std::array<bool, AA_COUNT + 1> subsets{};
  bool greedy = false;
  bool alphabet = false;
  unsigned threads = 0;
};

enum class Action { search, help, version };

Action parse(int argc, const char* const* argv, Options& options) {
  CLI::App app{"", "raa-search"};
  std::optional<std::string> subsets;
  std::optional<std::string> threads;
  bool version = false;
  app.set_help_flag("-h,--help");
  app.add_option("--subsets", subsets)
      ->type_name("LIST")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  app.add_flag("--greedy", options.greedy);
  app.add_flag("--alphabet", options.alphabet);
  app.add_option("--threads", threads)
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  app.add_flag("--version", version);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Action::help;
  } catch (const CLI::ParseError& e) {
    throw UsageError{e.what()};
  }
  if (version) return Action::version;
  if (subsets) {
    options.subsets = subsets_list(*subsets);
  } else {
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
  return Action::search;
}

void flush(std::ostream& out) {
  out.flush();
  if (!out.good()) throw WriteError();
}

void print_results(const std::vector<ScoredPartition>& results,
                   const Options& options, std::ostream& out) {
  if (!options.alphabet) out << "subsets\tscore\tpartition\n";
  for (const ScoredPartition& result : results) {
    if (!options.subsets[result.subsets]) continue;
    if (options.alphabet) {
      out << (options.greedy ? "greedy" : "best") << result.subsets << ' '
          << subsets_text(result.row) << '\n';
      continue;
    }
    std::array<char, 64> score;
    std::snprintf(score.data(), score.size(), "%.6f", result.score);
    out << result.subsets << '\t' << score.data() << '\t'
        << subsets_text(result.row) << '\n';
  }
}

}  // namespace

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal) {
  const std::string_view program = argc > 0 ? argv[0] : "raa-search";
  Options options;
  try {
    switch (parse(argc, argv, options)) {
      case Action::help:
        print_help(program, out);
        flush(out);
        return 0;
      case Action::version:
        out << "raa-search " << RAA_VERSION << '\n';
        flush(out);
        return 0;
      case Action::search:
        break;
    }
  } catch (const UsageError& e) {
    err << " ERROR : " << e.reason << '\n';
    print_usage(program, err);
    return EXIT_USAGE;
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }

  try {
    std::vector<ScoredPartition> results;
    if (options.greedy) {
      results = greedy_partitions(BLOSUM_FIJ, BLOSUM_BIJ);
    } else {
      std::optional<ProgressLine> progress;
      SearchOptions search{options.threads, {}};
      if (err_is_terminal) {
        progress.emplace(err);
        search.progress = std::ref(*progress);
      }
      results = best_partitions(BLOSUM_FIJ, BLOSUM_BIJ, search);
    }
    print_results(results, options, out);
    flush(out);
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
  return 0;
}

}  // namespace raa
