#pragma once

#include <CLI/CLI.hpp>
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>

#include "cli/tool_start.hpp"

// The tools' command lines on CLI11: it takes the words apart (options
// anywhere, "--option=value", "--" before a file that begins with a
// hyphen-minus), checks repeats, ranges and options that exclude each other;
// the messages are the tools' own, as their man pages give them.
namespace raa {

class CommandLine {
 public:
  CommandLine();

  // A flag, such as "--strict"; "-h,--help" and "--version" are always
  // there.
  CLI::Option* flag(const std::string& names, bool& value);

  // An option with one value. Without its value, " ERROR : NAME needs
  // MISSING" ("--tables needs a file"); given twice, "NAME is given twice".
  CLI::Option* value(const std::string& name, std::optional<std::string>& value,
                     std::string missing);

  // The same for a value that `check` must accept, or " ERROR : NAME needs
  // INVALID, not 'VALUE'".
  CLI::Option* checked(const std::string& name,
                       std::optional<std::string>& value, std::string missing,
                       std::string invalid,
                       std::function<bool(const std::string&)> check);

  // A whole number from `low` to `high` in decimal digits alone, or
  // " ERROR : NAME needs a whole number from LOW to HIGH, not 'VALUE'".
  CLI::Option* whole_number(const std::string& name,
                            std::optional<unsigned>& value, std::string missing,
                            unsigned low, unsigned high);

  // The words that are not options, such as file names. Without a call,
  // such a word is the usage error `unexpected(word)`.
  void positionals(std::vector<std::string>& words);
  void unexpected(std::function<std::string(const std::string&)> reason);

  // " ERROR : A and B cannot be used together" when both are given; where
  // several such pairs are given, the first named here is reported.
  void exclusive(CLI::Option* a, CLI::Option* b);

  // Takes the command line apart. Returns Start::help or Start::version when
  // asked for (they win over any option given wrong, but not over a value
  // missing at the end), else Start::run; throws UsageError.
  Start parse(int argc, const char* const* argv);

 private:
  struct Valued {
    CLI::Option* option;
    std::optional<std::string>* value;
    std::string missing;
    std::string invalid;  // empty: any value
    std::function<bool(const std::string&)> check;
  };

  void check_extras() const;
  [[noreturn]] void fail(int argc, const char* const* argv,
                         const CLI::ParseError& error) const;

  CLI::App app_;
  bool help_ = false;
  bool version_ = false;
  std::vector<Valued> valued_;
  std::vector<std::pair<CLI::Option*, CLI::Option*>> exclusive_;
  std::vector<std::function<void()>> after_parse_;
  std::deque<std::optional<std::string>> owned_;  // values of whole_number
  bool positionals_ = false;
  std::function<std::string(const std::string&)> unexpected_;
};

// A whole number from `low` to `high` written in decimal digits alone, of
// any length: "4294967297" is out of range, not 1.
std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high);

// "4", "2,4,8", "2-8" or a mix such as "2-4,10": which of the numbers of
// subsets 1 to 20 to keep; nothing when the text is not such a list.
std::optional<std::array<bool, AA_COUNT + 1>> subsets_list(
    std::string_view text);

// --tables FILE and --background NAME|FILE, which every tool that scores
// takes: a table of pairs or a score matrix ("-" standard input), and the
// background frequencies it is read with (tables/tables_input.hpp).
struct TablesChoice {
  std::optional<std::string> file;
  std::optional<std::string> background;
};

struct TablesOptions {
  CLI::Option* tables;
  CLI::Option* background;
};

// Adds --tables and --background to `line`.
TablesOptions add_tables_option(CommandLine& line, TablesChoice& choice);

// The tables of the file chosen, else the built-in BLOSUM62 ones, with the
// background chosen (without a file, it replaces the built-in one unless it
// is implied).
PairTables chosen_tables(const TablesChoice& choice);

}  // namespace raa
