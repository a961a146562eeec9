#include "cli/option_groups.hpp"

#include <sstream>

#include <raa/io/text.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/search.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

namespace raa {

TablesOptions add_tables_options(CommandLine& line, TablesChoice& choice) {
  Option* tables = line.text(
      "--tables FILE", choice.file, "a file",
      "the pair frequencies or counts of FILE, a lower triangle or a square, "
      "or a score matrix, in place of BLOSUM62's (see raa-inspect(1)); - "
      "reads standard input");
  return {tables, add_background_option(line, choice.background),
          "[--tables] [--background]"};
}

Option* add_background_option(CommandLine& line,
                              std::optional<std::string>& value) {
  return line.text("--background B", value, "a name or a file",
                   "the letter frequencies the tables are read with: "
                   "robinson, blosum62, implied (a score matrix's own, its "
                   "default) or a FILE of 20 lines LETTER FREQUENCY; for a "
                   "table of pairs, in place of its own");
}

PairTables chosen_tables(const TablesChoice& choice) {
  std::optional<Background> background;
  if (choice.background) background = Background::named(*choice.background);
  return choice.file ? read_tables(*choice.file, background).tables
                     : builtin_tables(background);
}

Option* add_threads_option(CommandLine& line, std::optional<unsigned>& value) {
  return line.whole("--threads N", value, 1, MAX_THREADS, "a number of threads",
                    "worker threads, 1 to 4096 (default: one per core); the "
                    "output is the same for every N");
}

CountingOptions add_counting_options(CommandLine& line,
                                     CountingChoice& choice) {
  CountingOptions options{
      line.real("--identity T", choice.identity, {0, 100}, "a percentage",
                "cluster sequences of T% identity or more (single linkage; "
                "62 by default)"),
      line.flag("--no-clustering", choice.no_clustering,
                "every sequence a cluster of its own"),
      line.real("--pseudocount W", choice.pseudocount, {0, MAX_PSEUDOCOUNT},
                "a number",
                "add W, up to 1e300, to each of the 400 ordered weights"),
      "[--identity | --no-clustering] [--pseudocount]"};
  line.exclusive(options.identity, options.no_clustering);
  return options;
}

Clustering chosen_clustering(const CountingChoice& choice) {
  return {.enabled = !choice.no_clustering,
          .identity = choice.identity.value_or(DEFAULT_IDENTITY)};
}

AlphabetOptions add_alphabet_options(CommandLine& line, AlphabetChoice& choice,
                                     FileLines without_line) {
  choice.without_line = without_line;
  const bool every = without_line == FileLines::every;
  AlphabetOptions options{
      line.text("--alphabet TEXT", choice.text, "the text of an alphabet",
                "the alphabet, read as a line of an alphabet file: 'AST RQEK "
                "ND C G H ILMV FY P W'"),
      line.text("--alphabet-file FILE", choice.file, "a file",
                every ? "the alphabets of FILE, one a line: every line, or the "
                        "one of --line or --name"
                      : "the alphabet on a line of FILE: the first, or the "
                        "one of --line or --name"),
      line.line_of_file("--line N", choice.line, "a line number",
                        "that line, from 1"),
      line.checked(
          "--name NAME", choice.name, "a name", "a name",
          [](const std::string& text) { return !text.empty(); },
          "the line named NAME, its tokens without an amino-acid letter as "
          "raa-inspect(1) shows them"),
      "(--alphabet | --alphabet-file [--line | --name])"};
  line.exclusive(options.text, options.file);
  line.exclusive(options.line, options.name);
  line.needs(options.line, options.file);
  line.needs(options.name, options.file);
  line.check([&choice] {
    if (!choice.text && !choice.file) {
      throw ToolError::usage(
          "no alphabet is given (--alphabet or --alphabet-file)");
    }
    const auto& text = choice.text;
    if (text && text->find('\n') != std::string::npos &&
        text->find('\n') + 1 != text->size()) {
      throw ToolError::usage("--alphabet takes one line, not several");
    }
  });
  return options;
}

namespace {

// The line of `inspection` named `name`, as --name picks it.
const LineReport& named_line(const Inspection& inspection,
                             const std::string& name, const std::string& file,
                             std::ostream& err) {
  std::vector<const LineReport*> named;
  for (const LineReport& report : inspection.lines) {
    if (report.name == name) named.push_back(&report);
  }
  if (named.size() == 1) return *named.front();
  const std::string given = "--name " + quote(name);
  if (named.empty()) {
    // It may be among the lines not read.
    if (inspection.truncated) report_warning(err, truncation_warning(file));
    throw ToolError::refused(given + " names no line of " + file);
  }
  std::string lines;
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0) lines += i + 1 == named.size() ? " and " : ", ";
    lines += std::to_string(named[i]->line);
  }
  throw ToolError::refused(given + " names lines " + lines + " of " + file +
                           "; --line picks one");
}

}  // namespace

ChosenAlphabets chosen_alphabets(const AlphabetChoice& choice,
                                 std::ostream& err) {
  ChosenAlphabets chosen;
  if (choice.text) {
    std::istringstream line(*choice.text);
    const Inspection inspection = inspect_partitions(line);
    // An empty text is a line too: the partition of one subset.
    if (inspection.lines.empty()) {
      chosen.lines.emplace_back().empty = true;
      chosen.lines.back().line = 1;
    } else {
      chosen.lines.push_back(inspection.lines.front());
    }
  } else {
    const std::string& file = *choice.file;
    Inspection inspection = inspect_partitions(file);
    if (choice.name) {
      chosen.lines.push_back(named_line(inspection, *choice.name, file, err));
    } else if (choice.line.given() || choice.without_line == FileLines::first) {
      const std::size_t count = inspection.lines.size();
      std::size_t index = 0;
      try {
        index = choice.line.index(count, file);
      } catch (const ToolError&) {
        if (inspection.truncated) report_warning(err, truncation_warning(file));
        throw;
      }
      chosen.lines.push_back(inspection.lines[index]);
    } else {
      chosen.lines = std::move(inspection.lines);
      chosen.truncated = inspection.truncated;
      return chosen;
    }
  }
  // Which partition this line is, not which line it equals elsewhere.
  chosen.lines.front().same_as = 0;
  return chosen;
}

std::optional<std::array<bool, AA_COUNT + 1>> subsets_list(
    std::string_view text) {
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
    if (!first || !last || *first > *last) return std::nullopt;
    for (unsigned k = *first; k <= *last; ++k) wanted[k] = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return wanted;
}

}  // namespace raa
