/*
 * Turns the command line of raa-seeds into a SeedsOptions and hands it, with the pair tables, to
 * write_seeds_table. declare ties the options to the fields of one Options object and registers
 * the rules between them; its last check looks at the parsed values together and, for seeds or a
 * chance over alphabets, leaves a SeedRequest behind. run_seeds then reads the tables, the scheme
 * files or else the alphabet lines, and copies the rest across. Defaults are filled in late, so
 * that an empty optional still means "not given" while the rules are checked.
 */
#include "command_line.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/plan.hpp>
#include <raa/seeds/seed.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"
#include "seeds_table.hpp"

namespace raa {
namespace {

// The largest M taken: a billion, a quarter of the positions the largest
// database holds (MAX_DATABASE_TEXT), and no bound a search meets.
constexpr unsigned MOST_MATCHES = 1000000000;

// The values as parsed, before defaults: an empty optional or list means the option was not given,
// which the check in declare and run_seeds both rely on. CommandLine writes into these fields
// through references, so the object has to stay in place until parsing has ended.
struct Options {
  AlphabetChoice alphabet;
  std::vector<std::string> symbols;
  std::vector<std::string> seeds;
  std::vector<std::string> schemes;
  std::optional<double> chance;
  std::optional<unsigned> patterns;
  std::optional<unsigned> length;
  std::vector<std::string> databases;
  // The text as typed. The numbers read from it are in matches, which the option's checker fills.
  std::optional<std::string> max_matches;
  std::vector<std::uint64_t> matches;
  std::optional<std::string> write_scheme;
  std::optional<unsigned> design;
  std::optional<unsigned> design_set;
  std::optional<unsigned> design_alphabet;
  bool design_joint = false;
  bool by_identity = false;
  TablesChoice tables;
  std::optional<unsigned> threads;
  std::vector<std::string> alignments;
  // Set by the check in declare, and left empty for --design and --scheme. plan_rows takes its
  // value as the sign to plan rows from alphabets and seeds.
  std::optional<SeedRequest> request;
};

// "3", "3,10,30": whole numbers from 1 to MOST_MATCHES, each once.
std::optional<std::vector<std::uint64_t>> matches_list(
    const std::string& text) {
  std::vector<std::uint64_t> list;
  std::size_t start = 0;
  while (true) {
    // The end of the text stands in for a missing comma, so the last item is cut like the others:
    // in "3,10" the items start at 0 and 2, and the second has comma == 4, the size, which ends
    // the loop. A trailing comma leaves an empty last item, which goes through whole_number too.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::optional<unsigned> m = whole_number(
        std::string_view(text).substr(start, comma - start), 1, MOST_MATCHES);
    // One bad or repeated number refuses the whole list, as "3,10,3" does at its third item. The
    // order typed is kept, and becomes the order of the rows.
    if (!m || std::find(list.begin(), list.end(), *m) != list.end()) {
      return std::nullopt;
    }
    list.push_back(*m);
    if (comma == text.size()) return list;
    start = comma + 1;
  }
}

// Registers the options, the rules between them and the usage lines. Nothing is parsed here: the
// lambdas and references run or fill later, so options must outlive line.
void declare(CommandLine& line, Options& options) {
  // Set ahead of add_alphabet_options, which is passed this object. Without an alphabet
  // alphabet_lines supplies the 20 letters apart.
  options.alphabet.optional = true;
  const AlphabetOptions alphabet =
      add_alphabet_options(line, options.alphabet, FileLines::every);
  Option* symbol = line.texts(
      "--symbol NAME=GROUPING", options.symbols, "a symbol and its grouping",
      "a symbol beside 1 (the alphabet, the 20 letters apart without one) "
      "and 0 (every letter in one group): one character, and its groups as "
      "a line of an alphabet file, every letter once (T='A RK NDQE C G H "
      "ILMV FWY P ST'); repeat it for several");
  Option* seed = line.texts(
      "--seed PATTERN", options.seeds, "a pattern of 1 and 0",
      "a seed, 1 where the residues must fall in one group and 0 where they "
      "are free, first and last 1 (1111, 1101011): span up to 32, at most 16 "
      "0s; or over the symbols (1T1T0T11); patterns separated by commas are "
      "one set, which hits where any of them does (11T1,1T0T1); repeat it "
      "for several rows");
  Option* scheme = line.texts(
      "--scheme FILE", options.schemes, "a file",
      "in place of the alphabets and seeds, the seeding scheme of a LAST "
      "seed file (lastdb -u): its symbols and patterns, a set; repeat it for "
      "several rows");
  // Both ends are open: 0 could be met by no weight where s > 0, and 1 would be met by weight 0.
  // With s = 0.05 and C = 1e-7 the weight is 6, as 0.05^5 is about 3.1e-7 and 0.05^6 about 1.6e-8.
  Option* chance = line.real(
      "--chance C", options.chance, {0, 1, End::open, End::open}, "a chance",
      "in place of --seed, the chance hits a placement pair may have (1e-7): "
      "each alphabet gets the contiguous seed of the smallest weight w with "
      "s^w <= C; with --design, the budget of its patterns");
  Option* patterns = line.whole(
      "--patterns SPAN", options.patterns, 1, MAX_SEED_SPAN, "a span",
      "with --chance, the best pattern of that weight with a span up to SPAN "
      "(1 to 32) by the model sensitivity, every one of them tried");
  line.whole("--length L", options.length, 1, MAX_REGION_LENGTH,
             "a number of columns",
             "the ungapped homologous region of the model, 1 to 100000 "
             "columns (default 64)");
  Option* database = line.texts(
      "--database FASTA", options.databases, "a file",
      "a protein database (FASTA, gzip or not, - for standard input) on "
      "which the seeds adapt as LAST's initial matches do: each placement "
      "lengthened, the pattern repeated, until it occurs at most M times; "
      "repeat it for several files of one database");
  Option* matches = line.checked(
      "--max-matches M", options.max_matches, "a list of whole numbers",
      "whole numbers from 1 to 1000000000, each once",
      [&options](const std::string& text) {
        // The checker parses as well as judges, so matches is filled here and the text is not read
        // a second time. A refused text leaves matches as it was.
        const auto list = matches_list(text);
        if (list) options.matches = *list;
        return list.has_value();
      },
      "with --database, the most occurrences of an adaptive match, lastal "
      "-m (default: the scheme file's #lastal -m, else 10, as lastal); a "
      "list (3,10,30) gives a row for each");
  line.text(
      "--write-scheme FILE", options.write_scheme, "a file",
      "write the scheme of the table's row to FILE as a LAST seed file "
      "(lastdb -u FILE), with #lastal -mM for --max-matches; the table must "
      "have one row");
  Option* design = line.whole(
      "--design SPAN", options.design, 1, MAX_SEED_SPAN, "a span",
      "the pattern over the symbols (1, 0 and --symbol's) within span SPAN "
      "that finds the most pairs of the alignments, or without alignments "
      "has the highest model sensitivity, within the budget of --chance or "
      "of --database and --max-matches; exact (see raa-seeds(1) for its "
      "limits)");
  Option* design_set = line.whole(
      "--design-set N", options.design_set, 1, MAX_DESIGN_SET,
      "a number of patterns",
      "with --design, the best set of N patterns, 1 to 3 (default 1), each "
      "within an equal share of --chance");
  Option* design_alphabet = line.whole(
      "--design-alphabet K", options.design_alphabet, 2, AA_COUNT,
      "a number of subsets",
      "with --design, a symbol B beside the others: the best alphabet of K "
      "subsets (2 to 20) by the score, as raa-search finds it");
  Option* design_joint = line.flag(
      "--design-joint", options.design_joint,
      "with --design and --chance, in the model, the grouping of 1 chosen "
      "with the pattern of 1 and 0: for each weight the alphabet of the "
      "highest p within the budget, as raa-search --objective seeds finds it");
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
  // --seed, --chance and --scheme each name the seeds in their own way, so no two go together. A
  // scheme file also brings its symbols, which rules out the alphabet options and --symbol.
  line.exclusive(seed, chance);
  line.exclusive(scheme, seed);
  line.exclusive(scheme, chance);
  line.exclusive(scheme, alphabet.text);
  line.exclusive(scheme, alphabet.file);
  line.exclusive(scheme, symbol);
  // --chance is absent from these rules on purpose: beside --design it is the budget and not a
  // source of seeds. --patterns does not carry over, since --design has its own span.
  line.exclusive(design, seed);
  line.exclusive(design, scheme);
  line.exclusive(design, patterns);
  line.needs(patterns, chance);
  line.needs(matches, database);
  line.needs(design_set, design);
  line.needs(design_alphabet, design);
  line.needs(design_joint, design);
  // Rules that need the values, or several options at once. The Option pointers are captured by
  // copy because the locals holding them end with declare; options is captured by reference, since
  // its fields are filled afterwards.
  line.check([&options, by_identity, lowercase, design] {
    // Each input that could be "-", with the words a message uses for it. The pointers refer to
    // strings inside options and are null for an option not given; nothing is copied but the
    // labels.
    std::vector<std::pair<std::string, const std::string*>> inputs = {
        {"--tables", options.tables.file ? &*options.tables.file : nullptr},
        {"--background",
         options.tables.background ? &*options.tables.background : nullptr}};
    for (const std::string& f : options.schemes)
      inputs.push_back({"--scheme", &f});
    for (const std::string& f : options.databases) {
      inputs.push_back({"--database", &f});
    }
    for (const std::string& f : options.alignments) {
      inputs.push_back({"an alignment file", &f});
    }
    // Standard input can be read through once, so two inputs cannot share it.
    check_one_standard_input(inputs);
    if (options.alignments.empty() && by_identity->given()) {
      throw ToolError::usage("--by-identity needs an alignment file");
    }
    // Lowercase handling matters where sequences are counted: in the alignments, or in --tables
    // when it names some.
    if (options.alignments.empty() && !options.tables.file &&
        lowercase->given()) {
      throw ToolError::usage("--lowercase needs an alignment file or --tables");
    }
    // With alignments given, --lowercase has a use besides the tables.
    options.tables.lowercase_elsewhere = !options.alignments.empty();
    if (design->given()) {
      // A design needs exactly one budget: without any, nothing limits the chance hits, and with
      // both it would be unclear which one counts. The early return leaves request empty, so
      // plan_rows makes design rows alone.
      if (!options.chance && options.databases.empty()) {
        throw ToolError::usage(
            "--design needs a budget: --chance or --database");
      }
      if (options.chance && !options.databases.empty()) {
        throw ToolError::usage(
            "--design takes one budget: --chance or --database");
      }
      return;
    }
    // A scheme file holds its own symbols and patterns, so there is no request to build or check.
    if (!options.schemes.empty()) return;
    SeedRequest request;
    request.seeds = options.seeds;
    request.symbols = options.symbols;
    request.chance = options.chance;
    if (options.patterns) request.pattern_span = *options.patterns;
    request.length = options.length.value_or(DEFAULT_REGION_LENGTH);
    try {
      // Built for its checks alone and then dropped: what it throws becomes a usage error before
      // any file is opened. plan_rows builds the plan again from the same request.
      const SeedPlan checked(request);
      options.request = request;
    } catch (const PlanError& e) {
      throw ToolError::usage(e.what());
    }
  });
  // The alphabet is optional: "[--alphabet | ...]".
  const std::string some_alphabet =
      "[" + alphabet.usage.substr(1, alphabet.usage.size() - 2) + "]";
  const std::string tail = "[--length] [--write-scheme] " + tables.usage +
                           " [--threads] [--by-identity] [ALIGNMENT...]";
  // The database is an extra in these three forms. The design form below takes tail by itself,
  // because there the database is one of the two budgets.
  const std::string common = "[--database... [--max-matches]] " + tail;
  line.usage(some_alphabet + " [--symbol...] --seed... " + common);
  line.usage(some_alphabet + " --chance [--patterns] " + common);
  line.usage("--scheme... " + common);
  line.usage(some_alphabet +
             " [--symbol...] --design (--chance | --database... "
             "[--max-matches]) [--design-set] [--design-alphabet] "
             "[--design-joint] " +
             tail);
}

std::vector<AlphabetLine> alphabet_lines(const Options& options,
                                         std::ostream& err) {
  if (!options.alphabet.text && !options.alphabet.file) {
    // 1 is the 20 letters apart.
    return {{1, "", exact_symbol().grouping}};
  }
  std::vector<AlphabetLine> lines;
  for (const LineReport& report : reducing_alphabets(options.alphabet, err)) {
    lines.push_back({report.line, report.name, report.partition});
  }
  return lines;
}

// Reads each scheme file to its end before the next is opened. The name InputFile reports serves
// both as the row's name and in the reader's messages.
std::vector<SchemeFile> scheme_files(const Options& options) {
  std::vector<SchemeFile> files;
  for (const std::string& path : options.schemes) {
    InputFile file(path, {.dash_is_standard_input = true, .gzip = true});
    files.push_back(
        {file.name(), read_last_scheme(file.stream(), file.name())});
  }
  return files;
}

}  // namespace

// options is declared before line and so destroyed after it, as line holds references into it.
int run_seeds(int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal) {
  Options options;
  CommandLine line(
      "raa-seeds",
      "Prints, for every alphabet line and seed, what the seed gives a k-mer "
      "search: the alphabet's match and chance probabilities p and s under "
      "the tables, the chance hits s^w of a placement, and the exact model "
      "sensitivity in an ungapped homologous region; with a database, the "
      "seeds adapted as LAST's initial matches; with alignments "
      "(Stockholm or aligned FASTA, gzip recognised, - for standard input), "
      "the pairs of their sequences the seed finds and its hits between "
      "them, or the cost of its adaptive matches. A tab-separated table "
      "(see raa-seeds(1)).");
  declare(line, options);
  return run_tool(
      argc, argv, line,
      [&] {
        // The tables first: a bad one is reported before anything else is
        // read.
        const PairTables tables = chosen_tables(options.tables, err).tables;
        SeedsOptions run;
        run.schemes = scheme_files(options);
        // Either schemes or alphabets is filled, not both; the rules in declare keep the two kinds
        // of option apart.
        if (run.schemes.empty()) run.alphabets = alphabet_lines(options, err);
        run.request = options.request;
        if (options.design) {
          DesignRequest design;
          design.symbols = options.symbols;
          design.span = *options.design;
          design.patterns = options.design_set.value_or(1);
          // Without --design-alphabet the field keeps the default of DesignRequest.
          if (options.design_alphabet) {
            design.best_subsets = *options.design_alphabet;
          }
          // Empty when the budget is the database; the check in declare has made sure that one of
          // the two is there.
          design.chance = options.chance;
          design.joint = options.design_joint;
          run.design = design;
        }
        // The same default as in the request, so that the plan and the rest of the table model a
        // region of one length.
        run.length = options.length.value_or(DEFAULT_REGION_LENGTH);
        run.databases = options.databases;
        // Empty without --max-matches. plan_rows then takes the M of the scheme, or LAST's
        // default.
        run.max_matches = options.matches;
        run.write_scheme = options.write_scheme;
        run.threads = options.threads.value_or(0);
        // No --threads and --threads 0 both mean as many as the hardware has. hardware_concurrency
        // may return 0 when it cannot tell, hence the floor of 1.
        if (run.threads == 0) {
          run.threads = std::max(1U, std::thread::hardware_concurrency());
        }
        run.progress = err_is_terminal;
        run.alignments = options.alignments;
        run.by_identity = options.by_identity;
        run.lowercase = chosen_counting(options.tables.counting).lowercase;
        write_seeds_table(run, tables, out, err);
        // Flushed before the status is returned, so that output still in the buffer cannot fail
        // unnoticed after a 0.
        flush_output(out);
        return 0;
      },
      out, err);
}

}  // namespace raa
