#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/line_report.hpp>

#include "cli/command_line.hpp"

// The options that several tools take, declared once here with their help
// and their checks: a tool adds a group with one call and writes its usage
// with the group's `usage` form. Each group fills a choice, which the
// functions beside it turn into what the tool works with.
namespace raa {

// --tables FILE and --background B: a table of pairs or a score matrix ("-"
// standard input), and the background frequencies it is read with
// (tables/tables_input.hpp).
struct TablesChoice {
  std::optional<std::string> file;
  std::optional<std::string> background;
};

struct TablesOptions {
  Option* tables;
  Option* background;
  std::string usage;  // "[--tables] [--background]"
};

TablesOptions add_tables_options(CommandLine& line, TablesChoice& choice);

// --background B alone, for a tool that reads the tables some other way.
Option* add_background_option(CommandLine& line,
                              std::optional<std::string>& value);

// The tables of the file chosen, else the built-in BLOSUM62 ones, with the
// background chosen (without a file, it replaces the built-in one unless it
// is implied).
PairTables chosen_tables(const TablesChoice& choice);

// --threads N, from 1 to MAX_THREADS (search/search.hpp); without it, one
// per core.
Option* add_threads_option(CommandLine& line, std::optional<unsigned>& value);

// --identity T | --no-clustering, --pseudocount W: how the pairs of
// alignments are counted (alignments/pair_counts.hpp).
struct CountingChoice {
  std::optional<double> identity;  // percent, from 0 to 100
  bool no_clustering = false;
  std::optional<double> pseudocount;
};

struct CountingOptions {
  Option* identity;
  Option* no_clustering;
  Option* pseudocount;
  std::string usage;  // "[--identity | --no-clustering] [--pseudocount]"
};

CountingOptions add_counting_options(CommandLine& line, CountingChoice& choice);

Clustering chosen_clustering(const CountingChoice& choice);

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
std::optional<std::array<bool, AA_COUNT + 1>> subsets_list(
    std::string_view text);

}  // namespace raa
