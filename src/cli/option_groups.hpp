#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_tables.hpp>
#include <raa/alignments/pair_counts.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/subset_choice.hpp>

#include "cli/command_line.hpp"

// The options that several tools take, declared once here with their help
// and their checks: a tool adds a group with one call and writes its usage
// with the group's `usage` form. Each group fills a choice, which the
// functions beside it turn into what the tool works with.
namespace raa {

// --identity T | --no-clustering, --pseudocount W, --lowercase L: how the
// pairs of alignments are counted (alignments/pair_counts.hpp).
struct CountingChoice {
  std::optional<double> identity;  // percent, from 0 to 100
  bool no_clustering = false;
  std::optional<double> pseudocount;
  std::optional<std::string> lowercase;  // "insert" or "aligned"
};

struct CountingOptions {
  Option* identity;
  Option* no_clustering;
  Option* pseudocount;
  Option* lowercase;
  // "[--identity | --no-clustering] [--pseudocount] [--lowercase]"
  std::string usage;

  bool any_given() const;
  // The first of them given, for a message; null when none is.
  const Option* first_given() const;
};

CountingOptions add_counting_options(CommandLine& line, CountingChoice& choice);

Clustering chosen_clustering(const CountingChoice& choice);
CountOptions chosen_counting(const CountingChoice& choice);

// --tables FILE and --background B: a table of pairs, a score matrix or
// alignments to count pairs in ("-" standard input, gzip or not), and the
// background frequencies it is read with (alignments/alignment_tables.hpp);
// with the options of counting, which need --tables.
struct TablesChoice {
  std::optional<std::string> file;
  std::optional<std::string> background;
  CountingChoice counting;
  // --lowercase reads the tool's own alignments too (raa-seeds): a file of
  // tables given with it is then no error.
  bool lowercase_elsewhere = false;
};

// What --lowercase serves: --tables alone, which it then needs, or the
// tool's own alignments as well, which the tool checks.
enum class LowercaseFor { tables, tables_and_alignments };

struct TablesOptions {
  Option* tables;
  Option* background;
  CountingOptions counting;
  std::string usage;  // "[--tables] [--background] [--identity | ...]"
};

TablesOptions add_tables_options(CommandLine& line, TablesChoice& choice,
                                 LowercaseFor lowercase = LowercaseFor::tables);

// --background B alone, for a tool that reads the tables some other way.
Option* add_background_option(CommandLine& line,
                              std::optional<std::string>& value);

// The tables of the file chosen, else the built-in BLOSUM62 ones, with the
// background chosen (without a file, it replaces the built-in one unless it
// is implied; alignments refuse one), and where they come from, as a reduced
// matrix's header says it (tables_source, counted_source). Alignments are
// counted with the options of counting, a warning on `err` for each file that
// looks like nucleotides; those options given for a file of tables are
// ToolError::failed.
struct ChosenTables {
  PairTables tables;
  std::string source;
};

ChosenTables chosen_tables(const TablesChoice& choice, std::ostream& err);

// The warning of each file of alignments that looks like nucleotides
// (nucleotide_warning, `what` what it makes of them), on `err`: the one
// warning of every tool that reads alignments.
void warn_of_nucleotides(const std::vector<CountedFile>& files,
                         std::ostream& err,
                         std::string_view what = COUNTED_TABLES);

// --threads N, from 0 to MAX_THREADS (base/limits.hpp): 0, as when it is
// not given, is the automatic choice (one per core), as the libraries take
// 0 and the Python module threads=0. `help` says what the threads do.
inline constexpr std::string_view THREADS_HELP =
    "worker threads, 1 to 4096, or 0 for one per core (the default); the "
    "output is the same for every N";
Option* add_threads_option(CommandLine& line, std::optional<unsigned>& value,
                           std::string_view help = THREADS_HELP);

// --alphabet TEXT | --alphabet-file FILE [--line N | --name NAME]: the
// alphabet as a line of text, or lines of an alphabet file, picked by number
// or by name (the tokens without an amino-acid letter, raa-inspect's name
// column). Without --line or --name a file gives its first line, or every
// line for a tool that takes them all.
enum class FileLines { first, every };

// --line N | --name NAME: which lines of an alphabet file to take.
struct LinePick {
  LineOfFile line;
  std::optional<std::string> name;
  FileLines without_line = FileLines::first;
};

struct AlphabetChoice {
  std::optional<std::string> text;
  std::optional<std::string> file;
  LinePick pick;
  // No alphabet given is no error: the tool has one of its own.
  bool optional = false;
};

struct AlphabetOptions {
  Option* text;
  Option* file;
  Option* line;
  Option* name;
  // "(--alphabet | --alphabet-file [--line | --name])"
  std::string usage;
};

AlphabetOptions add_alphabet_options(CommandLine& line, AlphabetChoice& choice,
                                     FileLines without_line);

// --line N | --name NAME alone, for a tool whose alphabet file comes by an
// option of its own, `file` (raa-search --compare), which they need.
struct LinePickOptions {
  Option* line;
  Option* name;
};

LinePickOptions add_line_pick_options(CommandLine& line, LinePick& pick,
                                      const Option* file,
                                      FileLines without_line);

// The lines chosen, as inspect_partitions reports them: the text's, the one
// picked, or every line of the file, which inspect_alphabet_file refuses
// when it is of another kind (AlphabetFileError, status 255). A line picked
// alone has `same_as` 0: it is compared with nothing. Throws ToolError::refused
// for a line out of range and a name that picks no line or several; `err` has
// the truncation warning first when the file has more lines than are read and
// the line picked may be among those not read. `truncated` tells a tool that
// takes every line to warn.
struct ChosenAlphabets {
  std::vector<LineReport> lines;
  bool truncated = false;
};

ChosenAlphabets chosen_alphabets(const AlphabetChoice& choice,
                                 std::ostream& err);

// The lines chosen_alphabets chooses, for a tool that reduces by each: the
// truncation warning first when every line is taken and the file has more
// than are read; a line that names none of the 20 letters refused
// (ToolError::refused); one that is no clean partition warned of, named as
// "the alphabet 'TEXT'" or "line N (NAME) of FILE".
std::vector<LineReport> reducing_alphabets(const AlphabetChoice& choice,
                                           std::ostream& err);

// The lines of `inspection`, the alphabet file `file`, that `pick` picks, as
// chosen_alphabets picks them.
ChosenAlphabets picked_lines(Inspection inspection, const LinePick& pick,
                             const std::string& file, std::ostream& err);

// A line that is no clean partition is read as raa-condense reads it, with
// a warning on `err` that says how: "WHICH is no clean partition: NOTES (see
// raa-inspect(1))", and what a lower-case word of amino-acid letters was
// read as (lowercase_name_text). `which` names the line: "the alphabet",
// "line 2 (half) of two-lines.txt". A line the same as an earlier one is
// no matter here.
void warn_if_not_clean(std::ostream& err, const LineReport& line,
                       std::string_view which);

// "4", "2,4,8", "2-8" or a mix such as "2-4,10": which of the numbers of
// subsets 1 to 20 to keep; nothing when the text is not such a list. The
// list is a set: a number given twice, or out of order, is kept once.
std::optional<SubsetChoice> subsets_list(std::string_view text);

// Standard input is read once: ToolError::usage "--tables and --background
// cannot both read standard input" when two of the inputs, each a name and
// its path (or none), are "-".
void check_one_standard_input(
    const std::vector<std::pair<std::string, const std::string*>>& inputs);

}  // namespace raa
