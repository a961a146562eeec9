// The table of raa-seeds, in stages: the rows (alphabets with seeds, a
// chance budget's seeds, designs or scheme files, each for every M of a
// database), checked whole before anything is read; the database and an
// index a row; the observer over the alignments; then each row's model
// numbers and counts.
#include "seeds_table.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <raa/alignments/pair_counts.hpp>
#include <raa/data/version.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme_model.hpp>

#include "cli/option_groups.hpp"
#include "cli/progress_line.hpp"
#include "cli/tool_start.hpp"

namespace raa {
namespace {

// How the database and the alignment files are opened, in each of the places that read them.
constexpr InputOptions INPUT{.dash_is_standard_input = true, .gzip = true};

// LAST's -m when neither --max-matches nor the scheme file says.
constexpr std::uint64_t LAST_MAX_MATCHES = 10;

// One row of the table, or one for each decile under --by-identity. plan_rows fills it whole;
// afterwards rows are read and not changed.
struct Row {
  std::size_t line = 1;
  std::string name;
  SeedProbabilities probabilities;  // of the first pattern's first symbol
  std::size_t subsets = 0;          // its groups
  // Empty when no weight meets --chance. The row is still printed, with its probabilities and
  // dashes for the seed.
  std::optional<Scheme> scheme;
  // Present wherever scheme is once plan_rows has returned; model_columns dereferences it on that
  // ground.
  std::optional<SchemeStatistics> statistics;  // of the scheme, in --length
  // Comes from the plan of a --chance run. It may be infinite, which prints as a dash.
  std::optional<double> budget_weight;
  // 0 means there is no database, as a given M is at least 1. write_scheme_file tells the two
  // cases apart by it.
  std::uint64_t max_matches = 0;  // with a database
  std::string what;               // for messages: "line 4 (murphy4)"
};

std::string of_line(const AlphabetLine& a) {
  return "line " + std::to_string(a.line) +
         (a.name.empty() ? "" : " (" + visible(a.name) + ")");
}

std::size_t groups_of(const PartitionRow& row) {
  return static_cast<std::size_t>(subset_count(row));
}

// Makes the rows in the order schemes, designs, request, checks them all, and last multiplies them
// by the values of M. Nothing goes to the table's output here, so a refusal leaves it empty.
std::vector<Row> plan_rows(const SeedsOptions& options,
                           const PairTables& tables,
                           const std::vector<Alignment>* alignments,
                           const std::shared_ptr<const SeedDatabase>& database,
                           std::ostream& err) {
  std::vector<Row> rows;
  // Fills in what follows from the scheme itself. The probabilities and subsets are read from its
  // first symbol and not from the alphabet line, since a design may have chosen another grouping
  // than the one it was given.
  const auto with_scheme = [&](Row row, const Scheme& scheme) {
    row.probabilities =
        seed_probabilities(scheme.symbol(0, 0).grouping, tables);
    row.subsets = groups_of(scheme.symbol(0, 0).grouping);
    row.scheme = scheme;
    return row;
  };
  for (std::size_t i = 0; i < options.schemes.size(); ++i) {
    Row row;
    // A scheme file has no alphabet line, so its place among the --scheme options, from 1, takes
    // the column.
    row.line = i + 1;
    row.name = options.schemes[i].name;
    row.what = "--scheme " + options.schemes[i].name;
    rows.push_back(with_scheme(row, options.schemes[i].scheme));
  }
  if (options.design) {
    // Declared outside the loop, so that one progress line serves the alphabets in turn and
    // outlives the reference input.progress keeps to it.
    std::optional<ProgressLine> progress;
    // The design is made for a single M, the first of the list: with 3,10,30 it is found under 3,
    // and the same scheme then gets a row for each of the three. Without alignments the pointer is
    // null and the design goes by the model.
    DesignInput input{
        &tables,
        options.length,
        database,
        options.max_matches.empty() ? LAST_MAX_MATCHES : options.max_matches[0],
        alignments,
        options.lowercase,
        options.threads,
        {}};
    if (options.progress) {
      progress.emplace(err, "raa-seeds");
      input.progress = std::ref(*progress);
    }
    for (const AlphabetLine& a : options.alphabets) {
      Row row;
      row.line = a.line;
      row.name = a.name;
      row.what = of_line(a);
      try {
        const DesignResult result = design_seeds(*options.design, a.row, input);
        rows.push_back(with_scheme(row, result.scheme));
      } catch (const PlanError& e) {
        throw ToolError::refused(e.what());
      }
    }
  }
  if (options.request) {
    // Kept parallel to options.alphabets: index i means the same alphabet in alphabets, what and
    // planned below.
    std::vector<PartitionRow> alphabets;
    std::vector<std::string> what;
    for (const AlphabetLine& a : options.alphabets) {
      alphabets.push_back(a.row);
      what.push_back(of_line(a));
    }
    try {
      const SeedPlan plan(*options.request);
      std::optional<ProgressLine> progress;
      std::function<void(double)> report;
      // Progress is shown when there are patterns to search for, under --patterns; otherwise
      // report stays an empty function.
      if (options.progress && plan.pattern_span()) {
        progress.emplace(err, "raa-seeds");
        report = std::ref(*progress);
      }
      const std::vector<std::vector<PlannedRow>> planned =
          plan.rows(alphabets, tables, what, options.threads, report);
      for (std::size_t i = 0; i < planned.size(); ++i) {
        for (const PlannedRow& p : planned[i]) {
          Row row;
          row.line = options.alphabets[i].line;
          row.name = options.alphabets[i].name;
          row.what = what[i];
          row.probabilities = p.probabilities;
          // The groups of the alphabet line, which are known even when the row got no scheme.
          row.subsets = groups_of(options.alphabets[i].row);
          row.scheme = p.scheme;
          // Computed through the plan, which is given the label for its messages. The later loop
          // over the rows then skips these.
          if (p.scheme)
            row.statistics = plan.statistics(*p.scheme, tables, what[i]);
          row.budget_weight = p.budget_weight;
          rows.push_back(row);
        }
      }
    } catch (const PlanError& e) {
      throw ToolError::refused(e.what());
    }
  }
  for (const Row& row : rows) {
    if (!row.scheme) continue;
    for (std::size_t p = 0; p < row.scheme->patterns.size(); ++p) {
      // Each pattern of a set must fit, as one wider than the region has no placement in it:
      // 1101011 spans 7, so --length 6 is refused while 7 leaves one placement.
      if (row.scheme->span(p) > options.length) {
        throw ToolError::refused("--length " + std::to_string(options.length) +
                                 " is below the span " +
                                 std::to_string(row.scheme->span(p)) + " of " +
                                 row.what);
      }
    }
  }
  // The model's numbers now, once a scheme for its rows of every M: a
  // scheme beyond the model is refused before anything is written.
  for (Row& row : rows) {
    // What is left here are the rows of scheme files and designs; those of a request have their
    // statistics from the plan.
    if (!row.scheme || row.statistics) continue;
    try {
      row.statistics = scheme_statistics(*row.scheme, tables, options.length);
    } catch (const SchemeError& e) {
      throw ToolError::refused(row.what + ": " + e.what());
    }
  }
  // Without a database there is no M, so the rows go out as they are with max_matches 0.
  if (options.databases.empty()) return rows;
  // A row for every M.
  std::vector<Row> each;
  // The values of M are the inner loop, so the rows of one scheme end up side by side;
  // write_seeds_table depends on that to share an index. Two rows and M of 3,10,30 give six rows,
  // the first three with the same scheme.
  for (const Row& row : rows) {
    std::vector<std::uint64_t> ms = options.max_matches;
    if (ms.empty()) {
      // A list from the command line goes before the scheme's own lastal -m, and that before the
      // default. A row without a scheme gets its M too, so that its line still has the column.
      ms.push_back(row.scheme ? row.scheme->lastal_max_matches().value_or(
                                    LAST_MAX_MATCHES)
                              : LAST_MAX_MATCHES);
    }
    for (const std::uint64_t m : ms) {
      Row copy = row;
      copy.max_matches = m;
      each.push_back(copy);
    }
  }
  return each;
}

// Gathers the files into one database, then warns of those that look like nucleotides. It is
// returned as shared and const because the design and the indexes use it side by side.
std::shared_ptr<const SeedDatabase> read_database(const SeedsOptions& options,
                                                  std::ostream& err) {
  auto database = std::make_shared<SeedDatabase>();
  for (const std::string& path : options.databases) {
    InputFile file(path, INPUT);
    database->add_file(file.stream(), file.name());
  }
  for (const SeedDatabase::File& file : database->files()) {
    if (const auto warning = database_nucleotide_warning(file)) {
      report_warning(err, *warning);
    }
  }
  return database;
}

// Holds the alignments in memory because a design run goes over them twice, for the design and for
// the counts, and standard input could not be read again.
std::vector<Alignment> read_alignments(const SeedsOptions& options) {
  std::vector<Alignment> alignments;
  for (const std::string& path : options.alignments) {
    InputFile file(path, INPUT);
    AlignmentReader reader(file.stream(), file.name());
    // One object is filled again on each turn, so push_back has to copy it. A file may hold
    // several alignments.
    Alignment a;
    while (reader.next(a)) alignments.push_back(a);
  }
  return alignments;
}

// A count held as a double, exact below 2^53, in digits.
std::string count_text(double count) {
  // Room for 63 digits and the terminating null; snprintf would cut a longer number short and not
  // write past the end.
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), "%.0f", count);
  return text.data();
}

// The labels are looked up with the same index as decile_pairs and decile_found, so they must stay
// in order from the lowest identity.
constexpr const char* DECILES[IDENTITY_DECILES] = {
    "0-10",  "10-20", "20-30", "30-40", "40-50",
    "50-60", "60-70", "70-80", "80-90", "90-100"};

std::string number_or_dash(std::optional<double> value,
                           std::string (*format)(double)) {
  // A dash says that there is no value, which keeps it apart from a real zero.
  return value ? format(*value) : "-";
}

// The pattern's weights (or spans), comma-separated for a set.
template <class Of>
std::string per_pattern(const Scheme& scheme, const Of& of) {
  std::string text;
  // For the set 11T1,1T0T1 the spans come out as "4,5", in the order of the patterns.
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    if (p > 0) text += ',';
    text += of(p);
  }
  return text;
}

// The model columns of a row: the seed's, then the chance budget's and the
// database's where asked.
std::string model_columns(const Row& row, const SeedsOptions& options,
                          const PairTables& tables,
                          const SeedDatabase* database) {
  // The text has no tab or line end after its last cell, so the caller can go on with the observed
  // columns. The branches must give the same number of cells as write_header names, or the columns
  // shift.
  std::string text = std::to_string(row.line) + '\t' + visible(row.name) +
                     '\t' + std::to_string(row.subsets) + '\t';
  const std::optional<Scheme>& scheme = row.scheme;
  std::optional<double> chance_hits;
  std::optional<double> sensitivity;
  if (scheme) {
    text += scheme->text() + '\t' +
            per_pattern(*scheme,
                        [&](std::size_t p) {
                          // Where the scheme can be read as a plain seed, the weight printed is
                          // that seed's own; otherwise it is the scheme's weight of the pattern.
                          const std::optional<Seed> seed = scheme->as_seed();
                          return std::to_string(seed ? seed->weight()
                                                     : scheme->weight(p));
                        }) +
            '\t' +
            per_pattern(*scheme,
                        [&](std::size_t p) {
                          return std::to_string(scheme->span(p));
                        }) +
            '\t';
    chance_hits = row.statistics->chance_hits;
    sensitivity = row.statistics->sensitivity;
  } else {
    // Dashes for seed, weight and span. chance_hits and sensitivity are left empty and print as
    // dashes below.
    text += "-\t-\t-\t";
  }
  text += score_text(row.probabilities.match) + '\t' +
          score_text(row.probabilities.chance) + '\t' +
          number_or_dash(chance_hits, exponent_text) + '\t' +
          number_or_dash(sensitivity, score_text);
  // The same condition as in write_header, so the column and its title come and go together.
  if (options.request && options.request->chance) {
    text += '\t' + (row.budget_weight && std::isfinite(*row.budget_weight)
                        ? score_text(*row.budget_weight)
                        : std::string("-"));
  }
  if (database != nullptr) {
    text += '\t' + std::to_string(row.max_matches);
    // The four model columns of the database are dashes, but M is still shown.
    if (!scheme) return text + "\t-\t-\t-\t-";
    std::array<double, AA_COUNT> composition{};
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      composition[k] = static_cast<double>(database->composition()[k]);
    }
    const AdaptiveModel model = adaptive_model(
        *scheme, composition, static_cast<double>(database->letters()),
        row.max_matches, tables, options.length);
    // A length of 0 marks a pattern without a usable one, and a single such pattern turns the
    // length, chance and cost of the whole set into dashes. The sensitivity is an optional of its
    // own and is judged apart.
    bool every = true;
    for (const std::size_t length : model.lengths) every = every && length > 0;
    text +=
        '\t' +
        (every ? per_pattern(*scheme,
                             [&](std::size_t p) {
                               return score_text(model.fractional_lengths[p]);
                             })
               : std::string("-")) +
        '\t' + (every ? exponent_text(model.chance) : "-") + '\t' +
        (every ? exponent_text(model.cost) : "-") + '\t' +
        number_or_dash(model.sensitivity, score_text);
  }
  return text;
}

// Must follow model_columns and the loop of write_seeds_table condition by condition. observed
// adds five columns, or six with the identity; the last two of them depend on the database.
void write_header(const SeedsOptions& options, bool observed, bool adaptive,
                  std::ostream& out) {
  out << "line\tname\tsubsets\tseed\tweight\tspan\tmatch\tchance\tchance_hits"
         "\tsensitivity";
  if (options.request && options.request->chance) out << "\tbudget_weight";
  if (adaptive) {
    out << "\tmax_matches\tmodel_length\tmodel_chance\tmodel_cost"
           "\tmodel_sensitivity";
  }
  if (observed) {
    if (options.by_identity) out << "\tidentity";
    out << "\tpairs\tfound\tobserved";
    out << (adaptive ? "\tcost\tmean_length"
                     : "\tobserved_chance_hits\tobserved_chance");
  }
  out << '\n';
}

// Why nothing meets the budget: the least chance any row's alphabet
// reaches, at the widest weight, and so the budget that would be met.
void explain_unmet(const std::vector<Row>& rows, const SeedsOptions& options,
                   std::ostream& err) {
  // The test for empty rows matters below: with no row at all, least would still be null when it
  // is read.
  if (!options.request || !options.request->chance || rows.empty()) return;
  const Row* least = nullptr;
  for (const Row& row : rows) {
    // One row with a seed is enough to drop the warning, since the budget can then be met and the
    // others show dashes.
    if (row.scheme) return;
    if (least == nullptr ||
        row.probabilities.chance < least->probabilities.chance) {
      least = &row;
    }
  }
  // The smallest s also gives the smallest s^w, so one power is enough. With s = 0.5 and a weight
  // of 32 it is about 2.3e-10, and no budget below that could be met.
  const double reached =
      chance_hits(least->probabilities.chance, MAX_SEED_SPAN);
  report_warning(
      err, "no weight up to " + std::to_string(MAX_SEED_SPAN) +
               " meets --chance " + shortest_text(*options.request->chance) +
               ": the least chance a placement reaches is s^" +
               std::to_string(MAX_SEED_SPAN) + " = " + exponent_text(reached) +
               " for " + least->what + ", so a budget of " +
               exponent_text(reached) + " or more would be met");
}

void write_scheme_file(const SeedsOptions& options,
                       const std::vector<Row>& rows) {
  // Called for its refusal as soon as the rows are known, and again to write once the counting is
  // over.
  if (!options.write_scheme) return;
  // Rows are counted after they were multiplied by M, so one seed with --max-matches 3,10 makes
  // two and is refused.
  if (rows.size() != 1) {
    throw ToolError::refused(
        "--write-scheme writes one row's scheme, and the table has " +
        std::to_string(rows.size()) +
        " rows: pick one alphabet line (--line, --name), seed or M");
  }
  const Row& row = rows[0];
  if (!row.scheme) {
    throw ToolError::refused("--write-scheme: " + row.what +
                             " has no seed within --chance");
  }
  // A copy, so that the -m added below goes to the file and the row keeps the scheme it was
  // computed with.
  Scheme scheme = *row.scheme;
  if (row.max_matches > 0) {
    scheme.lastal_options.push_back("-m" + std::to_string(row.max_matches));
  }
  // Opening empties a file that is already there, so it comes after both refusals above.
  std::ofstream file(*options.write_scheme);
  if (!file)
    throw ToolError::failed("cannot open " + *options.write_scheme +
                            " (writing mode)");
  write_last_scheme(scheme, file,
                    {"raa-seeds " + std::string(VERSION) + ": " + row.what +
                     ", seed " + scheme.text()});
  // Closed by hand to bring out errors of the last flush; the destructor would swallow them.
  file.close();
  if (!file)
    throw ToolError::failed("cannot write to " + *options.write_scheme);
}

}  // namespace

// Reads, plans and counts first, and writes to out from the header on, so that what is refused or
// unreadable until then leaves no half table.
void write_seeds_table(const SeedsOptions& options, const PairTables& tables,
                       std::ostream& out, std::ostream& err) {
  // The alignments are read before the design, which counts on them, and
  // the database before the rows, whose M it may need.
  std::shared_ptr<const SeedDatabase> database;
  if (!options.databases.empty()) database = read_database(options, err);
  std::optional<std::vector<Alignment>> alignments;
  // Read ahead for a design alone. Other runs hand their files to the observer one at a time and
  // do not hold them all.
  if (options.design && !options.alignments.empty()) {
    alignments = read_alignments(options);
  }
  const std::vector<Row> rows = plan_rows(
      options, tables, alignments ? &*alignments : nullptr, database, err);
  // Refuses a table of the wrong size now, before the indexes are built and the alignments
  // counted.
  if (options.write_scheme && rows.size() != 1)
    write_scheme_file(options, rows);
  explain_unmet(rows, options, err);
  // The indexes, one a scheme, shared by its rows of every M.
  std::vector<std::shared_ptr<const SchemeIndex>> indexes(rows.size());
  // The observer is what uses the indexes, so without alignments, or without a database, the loop
  // does not run.
  for (std::size_t i = 0;
       database && !options.alignments.empty() && i < rows.size(); ++i) {
    if (!rows[i].scheme) continue;
    // Looking at the neighbour is enough, as plan_rows puts the rows of every M together: for
    // 3,10,30 the second and third row take the index built for the first. An equal scheme further
    // away gets an index of its own.
    if (i > 0 && rows[i - 1].scheme == rows[i].scheme && indexes[i - 1]) {
      indexes[i] = indexes[i - 1];
    } else {
      indexes[i] = std::make_shared<const SchemeIndex>(
          database, *rows[i].scheme, options.threads);
    }
  }
  std::optional<SeedObserver> observer;
  // The place of each row's probe, as rows without a scheme have none: if the second of three rows
  // lacks one, the third has probe 1. The 0 left for such a row is not read.
  std::vector<std::size_t> probe_of(rows.size(), 0);
  if (!options.alignments.empty()) {
    std::vector<SeedProbe> probes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].scheme) continue;
      probe_of[i] = probes.size();
      // With a database the probe counts adaptive matches under the row's M, otherwise the fixed
      // seed.
      probes.push_back(database ? SeedProbe(indexes[i], rows[i].max_matches)
                                : SeedProbe(*rows[i].scheme));
    }
    observer.emplace(std::move(probes),
                     ObservedOptions{.lowercase = options.lowercase,
                                     .by_identity = options.by_identity,
                                     .threads = options.threads});
    // The alignments already read for the design are used again, since a second pass over standard
    // input would find nothing.
    if (alignments) {
      for (const Alignment& a : *alignments) observer->add(a);
    } else {
      for (const std::string& path : options.alignments) {
        InputFile file(path, INPUT);
        observer->add_file(file.stream(), file.name());
      }
    }
    // Asked after the last file, as one without pairs is no error while another has some. It comes
    // before the header, so a failure leaves out empty.
    observer->require_pairs();
    for (const LoneAlignment& lone : observer->lone_alignments()) {
      report_warning(err, lone_alignment_warning(lone));
    }
    warn_of_nucleotides(observer->files(), err, SEED_COUNTS);
  }
  // Ahead of the header, so that a file that cannot be written is reported before any of the table
  // is out.
  write_scheme_file(options, rows);
  write_header(options, observer.has_value(), database != nullptr, out);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Made once a row; under --by-identity the same text starts each of its lines.
    const std::string model =
        model_columns(row, options, tables, database.get());
    if (!observer) {
      out << model << '\n';
      continue;
    }
    std::optional<ObservedCounts> counts;
    if (row.scheme) counts = observer->counts(probe_of[i]);
    // What follows the pairs on every row of a scheme.
    std::string tail = "-\t-";
    if (counts && database) {
      tail = number_or_dash(counts->cost(), score_text) + '\t' +
             number_or_dash(counts->mean_length(), score_text);
    } else if (counts) {
      // The count and the chance are dashes together: without an observed chance the count is not
      // shown either.
      tail = (counts->observed_chance() ? count_text(counts->chance_hits)
                                        : std::string("-")) +
             '\t' + number_or_dash(counts->observed_chance(), exponent_text);
    }
    // Gives five cells to match the header. Without counts the arguments are ignored, which is why
    // the callers pass zeros and an empty optional there.
    const auto observed_text = [&](std::uint64_t pairs, std::uint64_t found,
                                   std::optional<double> observed) {
      if (!counts) return std::string("-\t-\t-\t-\t-");
      return std::to_string(pairs) + '\t' + std::to_string(found) + '\t' +
             number_or_dash(observed, score_text) + '\t' + tail;
    };
    if (!options.by_identity) {
      out << model << '\t'
          << (counts ? observed_text(counts->pairs, counts->found,
                                     counts->observed())
                     : observed_text(0, 0, std::nullopt))
          << '\n';
      continue;
    }
    // The pairs, found and observed cells are those of decile d, while tail holds the numbers over
    // all pairs and repeats on each line. A row without a scheme still gets a line for each
    // decile.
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
