/*
 * Finds the best partitions of the 20 amino acids into k subsets, or sets the partitions of an
 * alphabet file against them, and prints the outcome. Option texts are bound to Options, and a
 * check turns them into the subset numbers, goal and constraints that the search takes; then the
 * tables are loaded, one search runs and its results are printed. The functions for the best
 * partitions and for the comparison are passed in by the public entry point, while the greedy one
 * is called directly. Warnings of an unmet budget or a truncated file wait until the output is
 * flushed.
 */
#include "command_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/data/version.hpp>
#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/search.hpp>
#include <raa/search/unmet_budget.hpp>
#include <raa/seeds/scheme.hpp>
#include <raa/seeds/seed.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/progress_line.hpp"
#include "cli/tool_start.hpp"
#include "command_line_detail.hpp"

namespace raa {
namespace {

// The first group is what the search and the printing use; the fields after "As given" are raw
// option values. The check in declare derives subsets, goal and constraints from them, so those
// three hold their defaults until it has run. write_scheme and pattern are not converted there:
// the function write_scheme uses them as they stand.
struct Options {
  SubsetChoice subsets;
  Goal goal;
  Constraints constraints;
  bool greedy = false;
  bool as_alphabets = false;
  bool best = false;
  std::optional<unsigned> threads;
  TablesChoice tables;
  std::optional<std::string> compare;
  LinePick compare_lines;
  // As given.
  std::optional<std::string> subsets_text;
  std::optional<std::string> objective_text;
  std::optional<unsigned> weight;
  std::optional<double> chance;
  std::optional<std::string> apart;
  std::vector<std::string> together;
  std::optional<unsigned> max_size;
  std::optional<std::string> write_scheme;
  std::optional<std::string> pattern;
};

// What a text of letters must be, as the help and the usage errors say it:
// "amino-acid letters in upper case, as in CW".
std::string letters_wanted(const LettersRule& rule) {
  return std::string(rule.what) + ", as in " + std::string(rule.example);
}

// A text with a form of its own is tested by its option's checker and converted only in the check
// below, so the conversions there dereference their results without a test. The lambdas kept by
// line refer to options, which must therefore outlive it.
void declare(CommandLine& line, Options& options) {
  Option* subsets_option = line.checked(
      "--subsets LIST", options.subsets_text, "a list of numbers of subsets",
      "numbers from 1 to 20, as in 4, 2,4,8 or 2-8",
      [](const std::string& text) { return subsets_list(text).has_value(); },
      "only these numbers of subsets, a set in any order: 4, 2,4,8 or 2-8");
  Option* greedy = line.flag("--greedy", options.greedy,
                             "the chain of greedy merges instead of the best");
  Option* as_alphabets = line.flag(
      "--as-alphabet-file", options.as_alphabets,
      "an alphabet file instead of the table, one line per partition, named "
      "after the search, the objective and k: best_score8, greedy_score8, "
      "best_seeds8_w4_c1em05 (see raa-search(1))");
  // Its name until 2.0.0, when the alphabet options of every tool took
  // --alphabet for the text of an alphabet.
  line.alias("--alphabet", as_alphabets, "3.0.0");
  Option* best = line.flag("--best", options.best,
                           "only the row of the number of subsets whose "
                           "partition is worth most");
  Option* objective = line.choice(
      "--objective O", options.objective_text,
      {"score", "information", "seeds"},
      "what is maximized: score (the pairs inside the subsets, the default), "
      "information (the relative entropy of the whole reduced table) or "
      "seeds (the match of a seed within a chance budget)");
  Option* weight = line.whole(
      "--weight W", options.weight, 1, MOST_SEED_WEIGHT, "a seed weight",
      "with --objective seeds, the positions a seed matches, 1 to 32");
  // Both ends are open: a chance of 0 or 1 is not accepted. With --weight 4 and --chance 0.0001
  // the bound on a partition's chance is 0.0001^(1/4) = 0.1, and a partition at the bound makes
  // 0.1^4 = 0.0001 chance hits.
  Option* chance = line.real(
      "--chance C", options.chance, {0, 1, End::open, End::open}, "a chance",
      "with --objective seeds, the chance hits a placement pair may make: a "
      "partition's chance s is at most C^(1/W)");
  Option* apart = line.checked(
      "--apart LETTERS", options.apart, "letters",
      letters_wanted(APART_LETTERS),
      [](const std::string& text) {
        return letters_of(text, APART_LETTERS).has_value();
      },
      "each of these letters alone in its subset");
  Option* together = line.texts(
      "--together GROUP", options.together, "letters",
      letters_wanted(GROUP_LETTERS),
      [](const std::string& text) {
        return letters_of(text, GROUP_LETTERS).has_value();
      },
      "these letters in one subset; given again, another group");
  Option* max_size =
      line.whole("--max-size N", options.max_size, 1, AA_COUNT,
                 "a number of letters", "no subset of more than N letters");
  Option* compare = line.text(
      "--compare Alphabet.file", options.compare, "an alphabet file",
      "each partition of an alphabet file against the best one of its size "
      "(under seeds, of a chance at most its own), named after the "
      "objective, with the partitions and the notes of raa-inspect");
  add_line_pick_options(line, options.compare_lines, compare, FileLines::every);
  Option* write_scheme = line.text(
      "--write-scheme FILE", options.write_scheme, "a file",
      "write the one partition of the results (--best, or --subsets K) to "
      "FILE as a LAST seed file (lastdb -u FILE), its 1 the partition, with "
      "the pattern of --pattern");
  Option* pattern = line.checked(
      "--pattern PATTERN", options.pattern, "a pattern of 1 and 0",
      "a pattern of 1 and 0, first and last 1, span up to 32",
      [](const std::string& text) {
        // parse_seed reports a bad pattern by throwing, which becomes false here so that the text
        // is refused like that of any other option. write_scheme parses the same text again later
        // and can count on it being valid.
        try {
          parse_seed(text);
          return true;
        } catch (const SeedError&) {
          return false;
        }
      },
      "with --write-scheme, the seed's pattern: 1 (LAST repeats it) by "
      "default, the contiguous seed of --weight under --objective seeds");
  line.needs(pattern, write_scheme);
  const TablesOptions tables = add_tables_options(line, options.tables);
  add_threads_option(line, options.threads);
  // The tool declares no positional arguments, so a stray word ends here. After --alphabet 'AST
  // RQEK' the flag is set and the text is left over, which is how the first message recognises the
  // old use.
  line.unexpected([as_alphabets](const std::string& word) {
    // The flag's old name, given as if it took the text of an alphabet.
    if (as_alphabets->given()) {
      return "unexpected argument " + word +
             " (--as-alphabet-file, once --alphabet, takes no value; to "
             "compare an alphabet with the best: echo 'AST RQEK ...' | "
             "raa-search --compare -)";
    }
    return "unexpected argument " + word +
           " (an alphabet file goes after --compare)";
  });
  for (const Option* other :
       {subsets_option, greedy, as_alphabets, best, weight, chance, apart,
        together, max_size, write_scheme}) {
    line.exclusive(compare, other);
  }
  // Turns the texts into what the search takes, once the options are read. A GoalError or
  // ConstraintsError becomes a usage error here, before the body in run_search loads the tables.
  line.check([&options, objective, weight, chance, compare] {
    const TablesChoice& t = options.tables;
    check_one_standard_input(
        {{"--compare", options.compare ? &*options.compare : nullptr},
         {"--tables", t.file ? &*t.file : nullptr},
         {"--background", t.background ? &*t.background : nullptr}});
    if (options.subsets_text) {
      options.subsets = *subsets_list(*options.subsets_text);
    } else {
      options.subsets = SubsetChoice::all();
    }
    Objective chosen = Objective::score;
    if (options.objective_text == "information") {
      chosen = Objective::information;
    } else if (options.objective_text == "seeds") {
      chosen = Objective::seeds;
    }
    // --compare holds each line to its own chance: no budget, as no budget
    // option goes with it.
    if (compare->given()) {
      options.goal.objective = chosen;
    } else {
      const std::string seeds = objective->name() + " seeds";
      try {
        options.goal = goal_of(chosen, options.weight, options.chance,
                               {weight->name(), chance->name(), seeds});
      } catch (const GoalError& error) {
        throw ToolError::usage(error.what());
      }
    }
    Constraints& constraints = options.constraints;
    if (options.apart) {
      constraints.apart = *letters_of(*options.apart, APART_LETTERS);
    }
    for (const std::string& group : options.together) {
      constraints.together.push_back(*letters_of(group, GROUP_LETTERS));
    }
    if (options.max_size) constraints.max_size = *options.max_size;
    try {
      // Called for its exception alone: the result is dropped, and constraints it rejects become a
      // usage error before any search starts.
      joined_groups(constraints);
    } catch (const ConstraintsError& error) {
      throw ToolError::usage(error.what());
    }
  });
  line.usage(
      "[--subsets] [--greedy] [--as-alphabet-file] [--best] [--objective] "
      "[--weight --chance] [--apart] [--together]... [--max-size] "
      "[--write-scheme [--pattern]] " +
      tables.usage + " [--threads]");
  line.usage("--compare [--line | --name] [--objective] " + tables.usage +
             " [--threads]");
}

// s^W, as raa-seeds writes the chance hits of a seed.
std::string hits_text(double chance, unsigned weight) {
  // A chance of 0.1 at weight 4 gives 0.0001 hits, the figure that --chance bounds.
  return exponent_text(std::pow(chance, static_cast<double>(weight)));
}

// The name of the alphabet line of k subsets: the search, the objective and
// k, and for seeds the budget ("best_seeds8_w4_c1em05"). A name is read
// back as the tokens without an upper-case amino-acid letter, cut at the
// delimiters " \t,;.-": the chance's point is written p and its minus m.
std::string alphabet_name(const Options& options, std::size_t k) {
  const Goal& goal = options.goal;
  std::string name = std::string(options.greedy ? "greedy_" : "best_") +
                     std::string(objective_name(goal.objective)) +
                     std::to_string(k);
  if (goal.objective != Objective::seeds) return name;
  std::string chance = shortest_text(goal.budget.chance);
  // A chance written 0.25 becomes 0p25, so 8 subsets at weight 4 are named best_seeds8_w4_c0p25.
  // Both replacements are needed, since a chance in exponent form may hold a minus as well as a
  // point.
  std::replace(chance.begin(), chance.end(), '.', 'p');
  std::replace(chance.begin(), chance.end(), '-', 'm');
  return name + "_w" + std::to_string(goal.budget.weight) + "_c" + chance;
}

// The result of k subsets, if any was found.
const ScoredPartition* with_subsets(const std::vector<ScoredPartition>& results,
                                    std::size_t k) {
  // The pointer goes into results, so it holds only while that vector is unchanged; null means
  // that it has no partition of k subsets.
  const auto at =
      std::find_if(results.begin(), results.end(),
                   [&](const ScoredPartition& r) { return r.subsets == k; });
  return at == results.end() ? nullptr : &*at;
}

// The row of each k wanted, in increasing order; a k that nothing meets
// (the constraints, or the budget under seeds) is a row of "-", left out of
// an alphabet file. With --best, the row of the highest value alone, the
// fewest subsets among equals.
// The one row's partition as the 1 of a LAST seed file, with the pattern
// of --pattern: refused, before the table is written, for a search of
// several rows or none.
void write_scheme(const std::vector<ScoredPartition>& results,
                  const std::vector<std::size_t>& rows,
                  const Options& options) {
  const ScoredPartition* r =
      rows.size() == 1 ? with_subsets(results, rows[0]) : nullptr;
  // rows counts the numbers asked for, not the partitions found: --subsets 4,8 is refused even if
  // only one of them has a result. With --best it is empty when the search found nothing, and the
  // message then gives 0.
  if (rows.size() != 1) {
    throw ToolError::refused(
        "--write-scheme writes one partition, and the search gives " +
        std::to_string(rows.size()) + ": pick one with --subsets K or --best");
  }
  if (r == nullptr) {
    throw ToolError::refused("--write-scheme: no partition of " +
                             std::to_string(rows[0]) +
                             " subsets meets the search's constraints and "
                             "budget");
  }
  const bool seeds = options.goal.objective == Objective::seeds;
  // With no --pattern and a seed weight of 4 this is "1111"; under the other objectives it is a
  // single "1".
  const std::string pattern = options.pattern.value_or(
      std::string(seeds ? options.goal.budget.weight : 1, '1'));
  const Scheme scheme = scheme_of(r->row, parse_seed(pattern));
  // Opening truncates whatever has this name, so the refusals and the parsing of the pattern come
  // first.
  std::ofstream file(*options.write_scheme);
  if (!file) {
    throw ToolError::failed("cannot open " + *options.write_scheme +
                            " (writing mode)");
  }
  write_last_scheme(
      scheme, file,
      {"raa-search " + std::string(VERSION) + ": the best " +
       std::string(objective_name(options.goal.objective)) + " of " +
       std::to_string(r->subsets) + " subsets, seed " + pattern});
  // Closing flushes what is still buffered, so the test must follow it: a full disk may show only
  // now.
  file.close();
  if (!file)
    throw ToolError::failed("cannot write to " + *options.write_scheme);
}

// Chooses the rows, writes the seed file if one is asked for, then prints either a table or
// alphabet lines. Without --best the numbers of subsets come from the options and not from
// results, so a k without a result still has its turn: a row of dashes in the table, no line in an
// alphabet file.
void print_results(const std::vector<ScoredPartition>& results,
                   const Options& options, std::ostream& out) {
  const Goal& goal = options.goal;
  const bool seeds = goal.objective == Objective::seeds;
  std::vector<std::size_t> rows = options.subsets.counts();
  // The strict > keeps the first of equal values. With values 5, 7.5 and 7.5 for 3, 4 and 5
  // subsets, 4 is taken at its turn and 5 does not replace it, so rows becomes just 4. Numbers
  // without a result are passed over, and rows ends empty if none has one.
  if (options.best) {
    const ScoredPartition* top = nullptr;
    for (const std::size_t k : rows) {
      const ScoredPartition* r = with_subsets(results, k);
      if (r != nullptr && (top == nullptr || r->value > top->value)) top = r;
    }
    rows.clear();
    if (top != nullptr) rows.push_back(top->subsets);
  }
  // Comes before the first byte of output, so that a refusal leaves nothing half printed.
  if (options.write_scheme) write_scheme(results, rows, options);
  if (!options.as_alphabets) {
    if (options.constraints.any()) {
      out << "# constraints: " << constraints_text(options.constraints) << '\n';
    }
    out << (seeds ? "subsets\tmatch\tchance\tchance_hits\tpartition\n"
                  : "subsets\t" + std::string(objective_name(goal.objective)) +
                        "\tpartition\n");
  }
  for (const std::size_t k : rows) {
    const ScoredPartition* r = with_subsets(results, k);
    if (options.as_alphabets) {
      if (r == nullptr) continue;
      out << alphabet_name(options, k) << ' ' << subsets_text(r->row) << '\n';
    } else if (r == nullptr) {
      // The dashes fill every column after the number: four under seeds, two otherwise, as the
      // header has them.
      out << k << (seeds ? "\t-\t-\t-\t-\n" : "\t-\t-\n");
    } else if (seeds) {
      out << k << '\t' << score_text(r->value) << '\t' << score_text(r->chance)
          << '\t' << hits_text(r->chance, goal.budget.weight) << '\t'
          << subsets_text(r->row) << '\n';
    } else {
      out << k << '\t' << score_text(r->value) << '\t' << subsets_text(r->row)
          << '\n';
    }
  }
}

// Each line of the file beside the best partition of its size, the columns
// of the objective's value named after it: under the score or the
// information both values, else the match and the chance; then the line's
// partition, the best value, the gap, the best partition and the notes of
// raa-inspect.
void print_comparison(const Inspection& inspection,
                      const std::vector<Comparison>& compared,
                      const PairTables& tables, Objective objective,
                      std::ostream& out) {
  const bool seeds = objective == Objective::seeds;
  const std::string value =
      seeds ? "match" : std::string(objective_name(objective));
  out << "line\tname\tsubsets\t"
      << (seeds ? "match\tchance" : "score\tinformation")
      << "\tpartition\tbest_" << value << "\tgap_" << value
      << "\tbest_partition\tnotes\n";
  // compared[i] is the result for inspection.lines[i]: the caller builds the rows in the order of
  // the lines, and the comparison must return its results in that order and no more of them.
  for (std::size_t i = 0; i < compared.size(); ++i) {
    const LineReport& line = inspection.lines[i];
    const Comparison& c = compared[i];
    out << line.line << '\t' << visible(line.name) << '\t' << c.subsets << '\t';
    if (seeds) {
      out << score_text(c.value) << '\t' << score_text(c.chance);
    } else {
      // Both values are worked out here from the row, whichever of the two is the objective; the
      // best value and the gap come ready made from the comparison.
      out << score_text(eval_partition(c.row, tables.f, tables.b)) << '\t'
          << score_text(information(c.row, tables.f, tables.b));
    }
    out << '\t' << subsets_text(line.partition) << '\t'
        << (seeds ? score_text(c.best.value) : score_text(c.best.value)) << '\t'
        << (seeds ? score_text(c.gap) : score_text(c.gap)) << '\t'
        << subsets_text(c.best.row) << '\t' << notes(line) << '\n';
  }
}

}  // namespace

namespace detail {

// Parses the command line and runs the body below through run_tool. The search functions and
// whether err is a terminal come in as arguments, so a caller can put other searches in place
// without touching the rest.
int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal,
               const Searches& searches) {
  Options options;
  CommandLine line("raa-search",
                   "Prints, for every number of subsets k from 1 to 20, the "
                   "partition of the 20 amino acids into k subsets with the "
                   "highest score (or information, or match within a seed "
                   "budget), as a tab-separated table: subsets, the value "
                   "and the partition.");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // The tables first, then the alphabet file: a bad one of either is
        // reported before the search starts.
        const PairTables tables = chosen_tables(options.tables, err).tables;
        std::optional<Inspection> inspection;
        if (options.compare) {
          ChosenAlphabets picked =
              picked_lines(inspect_alphabet_file(*options.compare),
                           options.compare_lines, *options.compare, err);
          inspection = Inspection{std::move(picked.lines), picked.truncated};
        }

        std::optional<ProgressLine> progress;
        std::optional<std::string> unmet;
        SearchOptions search{.constraints = options.constraints,
                             .threads = options.threads.value_or(0),
                             .progress = {}};
        // search.progress refers to the ProgressLine rather than copying it, so the optional must
        // keep it alive for the whole search. It is not set up for --greedy or when err is no
        // terminal, and the resets below then do nothing.
        if (err_is_terminal && !options.greedy) {
          progress.emplace(err, "raa-search");
          search.progress = std::ref(*progress);
        }
        if (inspection) {
          // Kept in the order of the lines, since print_comparison pairs the results with them by
          // index.
          std::vector<PartitionRow> rows;
          for (const LineReport& l : inspection->lines) {
            rows.push_back(l.partition);
          }
          // The best of a size is sought without constraints, as none goes
          // with --compare.
          const std::vector<Comparison> compared =
              searches.compare(rows, tables, options.goal.objective, search);
          // The progress line ends before the table begins. After this, search must not be used
          // again, as its progress would refer to a destroyed object.
          progress.reset();
          print_comparison(*inspection, compared, tables,
                           options.goal.objective, out);
        } else {
          const std::vector<ScoredPartition> results =
              options.greedy ? greedy_partitions(tables, options.goal,
                                                 options.subsets, search)
                             : searches.best(tables, options.goal,
                                             options.subsets, search);
          progress.reset();
          print_results(results, options, out);
          unmet =
              unmet_budget(tables, options.goal, options.constraints, results);
        }
        flush_output(out);
        // Rows of "-", or a header alone, would say nothing of why.
        if (unmet) report_warning(err, *unmet);
        // Like raa-condense, warn once the output is out.
        if (inspection && inspection->truncated) {
          report_warning(err, truncation_warning(*options.compare));
        }
        // The warnings above do not change the status: a table with rows of dashes still ends in
        // 0.
        return 0;
      },
      out, err);
}

}  // namespace detail

int run_search(int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, bool err_is_terminal) {
  // Supplies the library's own searches. The struct is passed by reference and lives until the
  // call below returns, which is as long as the body needs it.
  const detail::Searches searches{
      [](const auto& tables, const auto& goal, const auto& wanted,
         const auto& options) {
        return best_partitions(tables, goal, wanted, options);
      },
      [](const auto& rows, const auto& tables, auto objective,
         const auto& options) {
        return compare_partitions(rows, tables, objective, options);
      }};
  return detail::run_search(argc, argv, out, err, err_is_terminal, searches);
}

}  // namespace raa
