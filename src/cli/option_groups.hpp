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
// is implied), and where they come from, as a reduced matrix's header says
// it (tables_source, counted_source). Alignments are counted with the
// options of counting, a warning on `err` for each file that looks like
// nucleotides; those options given for a file of tables are ToolError::failed.
struct ChosenTables {
  PairTables tables;
  std::string source;
};

ChosenTables chosen_tables(const TablesChoice& choice, std::ostream& err);

// --threads N, from 1 to MAX_THREADS (base/limits.hpp); without it, one
// per core.
Option* add_threads_option(CommandLine& line, std::optional<unsigned>& value);

// --alphabet TEXT | --alphabet-file FILE [--line N | --name NAME]: the
// alphabet as a line of text, or lines of an alphabet file, picked by number
// or by name (the tokens without an amino-acid letter, raa-inspect's name
// column). Without --line or --name a file gives its first line, or every
// line for a tool that takes them all.
enum class FileLines { first, every };

struct AlphabetChoice {
  std::optional<std::string> text;
  std::optional<std::string> file;
  LineOfFile line;
  std::optional<std::string> name;
  FileLines without_line = FileLines::first;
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

// The lines chosen, as inspect_partitions reports them: the text's, the one
// picked, or every line of the file. A line picked alone has `same_as` 0:
// it is compared with nothing. Throws ToolError::refused for a line out of
// range and a name that picks no line or several; `err` has the truncation
// warning first when the file has more lines than are read and the line
// picked may be among those not read. `truncated` tells a tool that takes
// every line to warn.
struct ChosenAlphabets {
  std::vector<LineReport> lines;
  bool truncated = false;
};

ChosenAlphabets chosen_alphabets(const AlphabetChoice& choice,
                                 std::ostream& err);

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
