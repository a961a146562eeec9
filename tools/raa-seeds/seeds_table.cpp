/*
 * Computes and prints the seeds table in three steps: plan settles the rows and their seeds,
 * observe counts the hits of those seeds on the alignments, and write_seeds_table formats both as
 * tab-separated text. The order of the rows is shared state: observe registers one probe for each
 * row that has a seed, and the writer walks the same rows to fetch the counts by index. Rows point
 * into options.alphabets, so the options must outlive them. The header goes out only after
 * planning and counting have succeeded, so an error in either leaves `out` untouched.
 */
#include "seeds_table.hpp"

#include <string>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>

#include "cli/tool_start.hpp"

namespace raa {
namespace {

constexpr InputOptions ALIGNMENT_INPUT{.dash_is_standard_input = true,
                                       .gzip = true};

// A row of the table before the alignments: an alphabet with its seed, none
// when the budget is out of its reach.
struct Row {
  // Borrowed from options.alphabets and set by plan in each row, so it is dereferenced without a
  // test.
  const AlphabetLine* alphabet = nullptr;
  SeedProbabilities probabilities;
  std::optional<Seed> seed;
  std::optional<std::size_t> weight;  // of a pattern still to be searched
};

std::string of_line(const AlphabetLine& a) {
  return "line " + std::to_string(a.line) +
         (a.name.empty() ? "" : " (" + a.name + ")");
}

// The rows, every seed chosen: refused before any pattern search runs.
std::vector<Row> plan(const SeedsOptions& options, const PairTables& tables) {
  std::vector<Row> rows;
  for (const AlphabetLine& a : options.alphabets) {
    const SeedProbabilities p = seed_probabilities(a.row, tables);
    // With given seeds an alphabet yields one row for each of them, and weight stays empty, so the
    // search loop at the end passes these rows by.
    for (const Seed& seed : options.seeds) rows.push_back({&a, p, seed, {}});
    if (!options.seeds.empty()) continue;
    // The smallest weight w with s^w within the budget: for s = 0.25 and a budget of 0.001, 0.25^4
    // is 0.0039 and 0.25^5 is 0.00098, so w is 5. It is empty when no weight will do, and the row
    // then keeps no seed.
    Row row{&a, p, std::nullopt, weight_for_budget(p.chance, *options.budget)};
    // A contiguous seed spans as many columns as its weight, so this is the least span the row can
    // have; a weight equal to the length still fits.
    if (row.weight && *row.weight > options.length) {
      throw ToolError::refused("--length " + std::to_string(options.length) +
                               " is below the span " +
                               std::to_string(*row.weight) +
                               " of the seed --chance gives " + of_line(a));
    }
    // A span no larger than the weight leaves no room for a 0, so there is no search to judge: for
    // weight 5, --patterns 5 skips this test and --patterns 8 takes it.
    if (row.weight && options.pattern_span &&
        *options.pattern_span > *row.weight) {
      if (const auto refused = pattern_search_refused(
              *row.weight, *options.pattern_span, options.length)) {
        throw ToolError::refused("--patterns " +
                                 std::to_string(*options.pattern_span) +
                                 " for " + of_line(a) + ": " + *refused);
      }
    }
    rows.push_back(row);
  }
  // Runs once all rows have passed the tests above, so that a refusal over the last alphabet does
  // not come after long searches for the earlier ones.
  for (Row& row : rows) {
    if (row.weight) {
      row.seed = seed_for_budget(row.probabilities, *options.budget,
                                 options.pattern_span, options.length,
                                 options.threads);
    }
  }
  return rows;
}

// Builds the probes in row order without the rows that have no seed. The index of a probe is
// therefore its place among the rows with seeds, and write_seeds_table has to count the same way.
SeedObserver observe(const SeedsOptions& options, const std::vector<Row>& rows,
                     std::ostream& err) {
  std::vector<SeedProbe> probes;
  for (const Row& row : rows) {
    if (row.seed) probes.push_back({row.alphabet->row, *row.seed});
  }
  SeedObserver observer(probes, {.lowercase = options.lowercase,
                                 .by_identity = options.by_identity,
                                 .threads = options.threads});
  // One observer takes the files in turn, so its counts run over all of them together.
  for (const std::string& path : options.alignments) {
    InputFile file(path, ALIGNMENT_INPUT);
    observer.add_file(file.stream(), file.name());
  }
  // Asked after the last file, since the pairs may come from any of them; the warnings on lone
  // alignments follow only when this has passed.
  observer.require_pairs();
  for (const LoneAlignment& lone : observer.lone_alignments()) {
    report_warning(err, lone_alignment_warning(lone));
  }
  return observer;
}

// Indexed by the same d as decile_pairs and decile_found, so the labels must stay in rising order.
constexpr const char* DECILES[IDENTITY_DECILES] = {
    "0-10",  "10-20", "20-30", "30-40", "40-50",
    "50-60", "60-70", "70-80", "80-90", "90-100"};

std::string probability_text(std::optional<double> value) {
  return value ? score_text(*value) : "-";
}

}  // namespace

void write_seeds_table(const SeedsOptions& options, const PairTables& tables,
                       std::ostream& out, std::ostream& err) {
  const std::vector<Row> rows = plan(options, tables);
  std::optional<SeedObserver> observer;
  if (!options.alignments.empty()) observer = observe(options, rows, err);

  out << "line\tname\tsubsets\tseed\tweight\tspan\tmatch\tchance\tchance_hits"
         "\tsensitivity";
  if (observer) {
    if (options.by_identity) out << "\tidentity";
    out << "\tpairs\tfound\tobserved\tobserved_chance";
  }
  out << '\n';
  // Advances only on rows with a seed, in step with observe: if the second of three rows has none,
  // the third reads counts(1), not counts(2).
  std::size_t probe = 0;
  for (const Row& row : rows) {
    // The model's columns are built once for a row because --by-identity repeats them in front of
    // each decile. A row without a seed fills the columns that depend on one with dashes but still
    // shows match and chance.
    std::string model = std::to_string(row.alphabet->line) + '\t' +
                        visible(row.alphabet->name) + '\t' +
                        std::to_string(subset_count(row.alphabet->row)) + '\t';
    if (row.seed) {
      model += row.seed->text() + '\t' + std::to_string(row.seed->weight()) +
               '\t' + std::to_string(row.seed->span) + '\t';
    } else {
      model += "-\t-\t-\t";
    }
    model += score_text(row.probabilities.match) + '\t' +
             score_text(row.probabilities.chance) + '\t';
    if (row.seed) {
      model += exponent_text(
                   chance_hits(row.probabilities.chance, row.seed->weight())) +
               '\t' +
               score_text(model_sensitivity(*row.seed, row.probabilities.match,
                                            options.length));
    } else {
      model += "-\t-";
    }
    if (!observer) {
      out << model << '\n';
      continue;
    }
    std::optional<ObservedCounts> counts;
    if (row.seed) counts = observer->counts(probe++);
    // This figure belongs to the whole probe, so under --by-identity the same value ends each
    // decile's line.
    const std::string chance = counts && counts->observed_chance()
                                   ? exponent_text(*counts->observed_chance())
                                   : "-";
    // A row without a seed has none of the counts.
    const auto observed_text = [&](std::uint64_t pairs, std::uint64_t found,
                                   std::optional<double> observed) {
      // Four dashes stand for pairs, found, observed and observed_chance, which keeps the number
      // of columns equal to the header's.
      if (!counts) return std::string("-\t-\t-\t-");
      return std::to_string(pairs) + '\t' + std::to_string(found) + '\t' +
             probability_text(observed) + '\t' + chance;
    };
    if (!options.by_identity) {
      out << model << '\t'
          << (counts ? observed_text(counts->pairs, counts->found,
                                     counts->observed())
                     : observed_text(0, 0, std::nullopt))
          << '\n';
      continue;
    }
    // Deciles without pairs are printed as well, so the number of lines for a row does not depend
    // on the data.
    for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
      out << model << '\t' << DECILES[d] << '\t'
          << (counts
                  ? observed_text(counts->decile_pairs[d],
                                  counts->decile_found[d], counts->observed(d))
                  : observed_text(0, 0, std::nullopt))
          << '\n';
    }
  }
}

}  // namespace raa
