/*
 * Declares groups of options on a CommandLine and turns the values they fill into what a tool
 * works with: pair tables, counting settings and alphabet lines. The work has two phases. The add_
 * functions come before the parse and tie each option to a field of the caller's choice struct,
 * which has to stay alive until the parse is over; the chosen_ functions and picked_lines come
 * after it and read that struct. Rules between options are registered with the declarations, while
 * what depends on a file's contents is checked in the second phase, where refusals are thrown as
 * ToolError and warnings go to `err`.
 */
#include "cli/option_groups.hpp"

#include <sstream>

#include <raa/alignments/alignment_tables.hpp>
#include <raa/base/limits.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

namespace raa {

TablesOptions add_tables_options(CommandLine& line, TablesChoice& choice,
                                 LowercaseFor lowercase) {
  Option* tables = line.text(
      "--tables FILE", choice.file, "a file",
      "the pair frequencies or counts of FILE, a lower triangle or a square, "
      "a score matrix, or alignments (Stockholm or aligned FASTA) to count "
      "pairs in as raa-tables(1) does, in place of BLOSUM62's (see "
      "raa-inspect(1)); gzip or not, - reads standard input");
  Option* background = add_background_option(line, choice.background);
  const CountingOptions counting = add_counting_options(line, choice.counting);
  // These three matter only where pairs are counted, and that happens only for a file given with
  // --tables.
  for (const Option* option :
       {counting.identity, counting.no_clustering, counting.pseudocount}) {
    line.needs(option, tables);
  }
  if (lowercase == LowercaseFor::tables) line.needs(counting.lowercase, tables);
  // The form has to name every option declared above, those of counting included: the help throws
  // std::logic_error for an option that no usage line names.
  return {tables, background, counting,
          "[--tables] [--background] " + counting.usage};
}

Option* add_background_option(CommandLine& line,
                              std::optional<std::string>& value) {
  return line.text("--background B", value, "a name or a file",
                   "the letter frequencies the tables are read with: "
                   "robinson, blosum62, implied (a score matrix's own, its "
                   "default) or a FILE of 20 lines LETTER FREQUENCY; for a "
                   "table of pairs, in place of its own");
}

ChosenTables chosen_tables(const TablesChoice& choice, std::ostream& err) {
  std::optional<Background> background;
  // Stays empty when --background is not given, so that the functions below can tell no choice
  // from a named one.
  if (choice.background) background = Background::named(*choice.background);
  if (!choice.file) {
    return {blosum62_tables(background), tables_source({}, background)};
  }
  const InputTables input = read_input_tables(*choice.file, background,
                                              chosen_counting(choice.counting));
  // `counted` is set when the file held alignments whose pairs were counted; otherwise the file
  // held the tables themselves.
  if (!input.counted) {
    // The options of counting would be taken without a word.
    const CountingChoice& c = choice.counting;
    // The first option given in this order is the one named: with --pseudocount 1 and --lowercase
    // aligned, the message speaks of --pseudocount. --lowercase is let through when the tool has
    // alignments of its own for it to act on.
    const char* given = c.identity        ? "--identity"
                        : c.no_clustering ? "--no-clustering"
                        : c.pseudocount   ? "--pseudocount"
                        : c.lowercase && !choice.lowercase_elsewhere
                            ? "--lowercase"
                            : nullptr;
    if (given != nullptr) {
      const std::string name =
          *choice.file == "-" ? std::string(STANDARD_INPUT_NAME) : *choice.file;
      throw ToolError::failed(name + " holds tables, not alignments; " + given +
                              " is for alignments");
    }
    return {input.loaded.tables, tables_source(choice.file, background)};
  }
  // `counted` holds a value from here on, since the branch above leaves the function on each of
  // its paths.
  warn_of_nucleotides(input.counted->files, err);
  return {input.loaded.tables, counted_source(*input.counted)};
}

void warn_of_nucleotides(const std::vector<CountedFile>& files,
                         std::ostream& err, std::string_view what) {
  for (const CountedFile& file : files) {
    if (mostly_nucleotides(file)) {
      report_warning(err, nucleotide_warning(file, what));
    }
  }
}

Option* add_threads_option(CommandLine& line, std::optional<unsigned>& value,
                           std::string_view help) {
  return line.whole("--threads N", value, 0, MAX_THREADS, "a number of threads",
                    std::string(help));
}

CountingOptions add_counting_options(CommandLine& line,
                                     CountingChoice& choice) {
  // A braced list is evaluated left to right, so the options are declared in this order, which is
  // also the order of the fields of CountingOptions. All four are pointers of one type, so a swap
  // would compile and put an option under the wrong field.
  CountingOptions options{
      line.real("--identity T", choice.identity, {MIN_IDENTITY, MAX_IDENTITY},
                "a percentage",
                "cluster sequences of T% identity or more (single linkage; "
                "62 by default)"),
      line.flag("--no-clustering", choice.no_clustering,
                "every sequence a cluster of its own"),
      line.real("--pseudocount W", choice.pseudocount,
                {MIN_PSEUDOCOUNT, MAX_PSEUDOCOUNT}, "a number",
                "add W, up to 1e300, to each of the 400 ordered weights"),
      line.choice("--lowercase L", choice.lowercase, {"insert", "aligned"},
                  "lower case as insert residues, which pair with nothing "
                  "(insert, the default, as profile-HMM tools write them), "
                  "or as upper case (aligned)"),
      "[--identity | --no-clustering] [--pseudocount] [--lowercase]"};
  // A threshold for clustering has no use when clustering is off; chosen_clustering relies on this
  // and does not look for a conflict.
  line.exclusive(options.identity, options.no_clustering);
  return options;
}

bool CountingOptions::any_given() const { return first_given() != nullptr; }

const Option* CountingOptions::first_given() const {
  // This order decides, not that of the command line: with --lowercase before --identity, the
  // result is still --identity.
  for (const Option* option :
       {identity, no_clustering, pseudocount, lowercase}) {
    if (option->given()) return option;
  }
  return nullptr;
}

Clustering chosen_clustering(const CountingChoice& choice) {
  // `identity` is filled in even when clustering is disabled; `enabled` alone says whether it
  // counts.
  return {.enabled = !choice.no_clustering,
          .identity = choice.identity.value_or(DEFAULT_IDENTITY)};
}

CountOptions chosen_counting(const CountingChoice& choice) {
  // An empty optional equals no string, so --lowercase left out and --lowercase insert both give
  // Lowercase::insert. A pseudocount left out becomes 0, which adds nothing to the weights.
  return {.clustering = chosen_clustering(choice),
          .lowercase = choice.lowercase == "aligned" ? Lowercase::aligned
                                                     : Lowercase::insert,
          .pseudocount = choice.pseudocount.value_or(0)};
}

LinePickOptions add_line_pick_options(CommandLine& line, LinePick& pick,
                                      const Option* file,
                                      FileLines without_line) {
  // Kept in `pick` because picked_lines, after the parse, is handed the pick and not this
  // argument.
  pick.without_line = without_line;
  // For an option such as --compare the help reads "that line of the file of --compare, from 1";
  // beside --alphabet-file the file is plain from the context.
  const std::string of = file->name() == "--alphabet-file"
                             ? ""
                             : " of the file of " + file->name();
  // An empty NAME is refused because a line without a name has an empty `name` in its report, and
  // --name '' would match such lines.
  const LinePickOptions options{
      line.line_of_file("--line N", pick.line, "a line number",
                        "that line" + of + ", from 1"),
      line.checked(
          "--name NAME", pick.name, "a name", "a name",
          [](const std::string& text) { return !text.empty(); },
          "the line" + of +
              " named NAME, its tokens without an amino-acid letter as "
              "raa-inspect(1) shows them")};
  line.exclusive(options.line, options.name);
  line.needs(options.line, file);
  line.needs(options.name, file);
  return options;
}

AlphabetOptions add_alphabet_options(CommandLine& line, AlphabetChoice& choice,
                                     FileLines without_line) {
  const bool every = without_line == FileLines::every;
  Option* text =
      line.text("--alphabet TEXT", choice.text, "the text of an alphabet",
                "the alphabet, read as a line of an alphabet file: 'AST RQEK "
                "ND C G H ILMV FY P W'");
  Option* file =
      line.text("--alphabet-file FILE", choice.file, "a file",
                every ? "the alphabets of FILE, one a line: every line, or the "
                        "one of --line or --name"
                      : "the alphabet on a line of FILE: the first, or the "
                        "one of --line or --name");
  const LinePickOptions picks =
      add_line_pick_options(line, choice.pick, file, without_line);
  AlphabetOptions options{text, file, picks.line, picks.name,
                          "(--alphabet | --alphabet-file [--line | --name])"};
  // With the needs declared by add_line_pick_options, this also rules out --alphabet with --line
  // or --name: they need --alphabet-file, which --alphabet excludes.
  line.exclusive(options.text, options.file);
  // Runs once the words are read, and captures `choice` by reference to see the parsed values; a
  // copy taken here would still be empty.
  line.check([&choice] {
    if (!choice.text && !choice.file && !choice.optional) {
      throw ToolError::usage(
          "no alphabet is given (--alphabet or --alphabet-file)");
    }
    const auto& given = choice.text;
    // One newline at the very end is allowed: in "AST\n" it is at 3 and 3 + 1 is the size, 4.
    // "AST\nRQ" is refused, and so is "AST\n\n", whose first newline is not the last character.
    if (given && given->find('\n') != std::string::npos &&
        given->find('\n') + 1 != given->size()) {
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
  // The pointers lead into `inspection.lines`, and so does the reference returned: it is valid
  // only as long as the inspection is, and picked_lines copies the line at once.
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
  // Either the text or the file must be set. A tool that sets `optional` has to use its own
  // alphabet when neither is given, since the file is dereferenced below without a check.
  if (choice.text) {
    // Read through a stream so that the text follows the same rules as a line of a file.
    std::istringstream line(*choice.text);
    const Inspection inspection = inspect_partitions(line);
    // An empty text is a line too: the partition of one subset.
    if (inspection.lines.empty()) {
      chosen.lines.emplace_back().empty = true;
      chosen.lines.back().line = 1;
    } else {
      chosen.lines.push_back(inspection.lines.front());
    }
    // Which partition this line is, not which line it equals elsewhere.
    chosen.lines.front().same_as = 0;
    return chosen;
  }
  return picked_lines(inspect_alphabet_file(*choice.file), choice.pick,
                      *choice.file, err);
}

std::vector<LineReport> reducing_alphabets(const AlphabetChoice& choice,
                                           std::ostream& err) {
  ChosenAlphabets chosen = chosen_alphabets(choice, err);
  // `truncated` is set only where every line of a file is taken, so `choice.file` holds a value
  // here.
  if (chosen.truncated) report_warning(err, truncation_warning(*choice.file));
  for (const LineReport& report : chosen.lines) {
    const std::string which =
        choice.text
            ? "the alphabet " + quote(*choice.text)
            : "line " + std::to_string(report.line) +
                  (report.name.empty() ? ""
                                       : " (" + visible(report.name) + ")") +
                  " of " + *choice.file;
    // A line that names no letter would put every residue in one group, as
    // raa-reduce refuses it.
    try {
      check_reduces(report, which);
    } catch (const EmptyAlphabetError& error) {
      throw ToolError::refused(error.what());
    }
    // Comes after the check, so a refused line gets no warning of its own; the warnings of the
    // lines before it are already out.
    warn_if_not_clean(err, report, which);
  }
  // A member of a local is not moved by a plain return, so without std::move the reports would be
  // copied.
  return std::move(chosen.lines);
}

ChosenAlphabets picked_lines(Inspection inspection, const LinePick& pick,
                             const std::string& file, std::ostream& err) {
  ChosenAlphabets chosen;
  if (pick.name) {
    chosen.lines.push_back(named_line(inspection, *pick.name, file, err));
  } else if (pick.line.given() || pick.without_line == FileLines::first) {
    const std::size_t count = inspection.lines.size();
    std::size_t index = 0;
    try {
      index = pick.line.index(count, file);
    } catch (const ToolError&) {
      // The line asked for may lie beyond those read, so the warning goes out before the same
      // error is passed on.
      if (inspection.truncated) report_warning(err, truncation_warning(file));
      throw;
    }
    chosen.lines.push_back(inspection.lines[index]);
  } else {
    // Returns before `same_as` is cleared: with every line kept, the earlier line it refers to is
    // there too.
    chosen.lines = std::move(inspection.lines);
    chosen.truncated = inspection.truncated;
    return chosen;
  }
  // Which partition this line is, not which line it equals elsewhere.
  chosen.lines.front().same_as = 0;
  return chosen;
}

void warn_if_not_clean(std::ostream& err, const LineReport& line,
                       std::string_view which) {
  // Judged on a copy, so that repeating an earlier line is no reason for a warning and the
  // caller's report keeps its `same_as`.
  LineReport alone = line;
  alone.same_as = 0;
  if (alone.clean()) return;
  report_warning(err, std::string(which) +
                          " is no clean partition: " + notes(alone) +
                          " (see raa-inspect(1))" + lowercase_name_text(alone));
}

void check_one_standard_input(
    const std::vector<std::pair<std::string, const std::string*>>& inputs) {
  const std::string* first = nullptr;
  // `name` has to be bound by reference: `first` keeps its address, which must point into `inputs`
  // and outlive the turn of the loop.
  for (const auto& [name, path] : inputs) {
    if (path == nullptr || *path != "-") continue;
    if (first != nullptr) {
      throw ToolError::usage(*first + " and " + name +
                             " cannot both read standard input");
    }
    first = &name;
  }
}

std::optional<SubsetChoice> subsets_list(std::string_view text) {
  SubsetChoice wanted;
  constexpr auto most = static_cast<unsigned>(AA_COUNT);
  // For "2-4,10" the first turn adds 2, 3 and 4 and moves `start` to 4; the second finds no comma,
  // adds 10 and ends the loop.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Without a comma the length is larger than what is left, and substr stops at the end of the
    // text.
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const auto first = whole_number(item.substr(0, dash), 1, most);
    // Only the first hyphen-minus splits the item, so "2-4-6" leaves "4-6" as the upper end, which
    // is not digits alone and is refused. A single number is a range from itself to itself.
    const auto last = dash == std::string_view::npos
                          ? first
                          : whole_number(item.substr(dash + 1), 1, most);
    if (!first || !last || *first > *last) return std::nullopt;
    for (unsigned k = *first; k <= *last; ++k) wanted.add(k);
    if (comma == std::string_view::npos) break;
    // After a comma at the end, as in "4,", `start` equals the size, which substr accepts: the
    // next item is empty and no exception is thrown.
    start = comma + 1;
  }
  return wanted;
}

}  // namespace raa
