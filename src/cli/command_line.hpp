#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/tool_start.hpp"

// The tools' command lines, each option declared once: its names, the word
// for its value, what the value is (for the messages) and its help. The
// usage, the help and the usage errors all come from these declarations.
// CLI11 takes the words apart (options anywhere, "--option=value", "--"
// before a file that begins with a hyphen-minus); this layer checks
// repeats, values, ranges and options that exclude or need each other, and
// says so in the tools' words.
//
//   CommandLine line("raa-tool", "What the tool does.");
//   line.flag("--strict", options.strict, "exit with status 1 on a note");
//   line.whole("--threads N", options.threads, 1, 4096, "a number of threads",
//              "worker threads (default: one per core)");
//   line.positionals(options.files);
//   line.usage("[--strict] [--threads] FILE...");
//   return run_tool(argc, argv, line, work, out, err);
namespace raa {

// What the command line asks for.
enum class Start { run, help, version };

// Whether the end of a range of real numbers belongs to it.
enum class End { closed, open };

// The real numbers an option takes: from `low` to `high`, each end in the
// range or not ("a chance above 0 and below 1").
struct Range {
  double low = 0;
  double high = 0;
  End low_end = End::closed;
  End high_end = End::closed;
};

// "Line N of FILE" as the command line gives it: a number from 1, whose top
// is known only once the file is read.
class LineOfFile {
 public:
  bool given() const { return !text_.empty(); }

  // The index from 0 of the line among the `count` partitions of `file`:
  // the number given, else `fallback`. Out of range, throws
  // ToolError::refused: "--line 8 is out of range for a.txt (partitions 1
  // to 7)", or "..., which has no partition".
  std::size_t index(std::size_t count, std::string_view file,
                    std::size_t fallback = 1) const;

 private:
  friend class CommandLine;
  std::string option_;      // "--line"
  std::string text_;        // as given
  std::size_t number_ = 0;  // a number too large is the largest size_t
};

// A declared option, for exclusive() and needs() and the tools' own checks.
class Option {
 public:
  bool given() const;
  const std::string& name() const { return name_; }  // "--tables"

 private:
  friend class CommandLine;
  CLI::Option* cli_ = nullptr;
  std::string name_;        // the first long name
  std::string label_;       // as the help shows it: "--tables FILE"
  std::string value_name_;  // "FILE"; empty for a flag
  std::string help_;
  std::size_t section_ = 0;
  bool repeatable_ = false;
  bool in_usage_ = false;
  std::string needs_;    // "a file": "--tables needs a file"
  std::string invalid_;  // "a whole number from 1 to 4096"
  std::function<bool(const std::string&)> accepts_;  // empty: any value
  std::function<void(const std::vector<std::string>&)> store_;
  // An old name, kept for a release (CommandLine::alias), and the version
  // it goes in.
  CLI::Option* alias_ = nullptr;
  std::string alias_name_;
  std::string alias_until_;
};

class CommandLine {
 public:
  // `name` is the tool's, for --version; `about` opens the help, after the
  // usage. "-h, --help" and "--version" are always there.
  CommandLine(std::string name, std::string about);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Each option is declared with `names` as the help shows it: its names,
  // then the word for its value if it takes one ("--tables FILE"). `needs`
  // says what the value is: "--tables needs a file" when it is missing. An
  // option with a value is given once at most ("--tables is given twice"),
  // but for texts(). A value refused is "NAME needs WHAT, not 'VALUE'".
  Option* flag(std::string_view names, bool& value, std::string help);
  Option* text(std::string_view names, std::optional<std::string>& value,
               std::string needs, std::string help);
  // Given any number of times: every value, in order; each one `accepts`
  // takes, where it is given.
  Option* texts(std::string_view names, std::vector<std::string>& values,
                std::string needs, std::string help);
  Option* texts(std::string_view names, std::vector<std::string>& values,
                std::string needs, std::string invalid,
                std::function<bool(const std::string&)> accepts,
                std::string help);
  // One of `choices`: "--objective needs score or information, not 'x'".
  Option* choice(std::string_view names, std::optional<std::string>& value,
                 const std::vector<std::string>& choices, std::string help);
  // A value `accepts` takes: "NAME needs INVALID, not 'VALUE'".
  Option* checked(std::string_view names, std::optional<std::string>& value,
                  std::string needs, std::string invalid,
                  std::function<bool(const std::string&)> accepts,
                  std::string help);
  // Decimal digits alone, of any length, from `low` to `high`: "--threads
  // needs a whole number from 1 to 4096, not '0'".
  Option* whole(std::string_view names, std::optional<unsigned>& value,
                unsigned low, unsigned high, std::string needs,
                std::string help);
  // A finite decimal number in `range`: "--identity needs a percentage from
  // 0 to 100, not '101'", `needs` followed by the range.
  Option* real(std::string_view names, std::optional<double>& value,
               Range range, std::string needs, std::string help);
  // A line of a file, from 1: "--line needs a line number from 1, not '0'";
  // its top is checked by LineOfFile::index.
  Option* line_of_file(std::string_view names, LineOfFile& value,
                       std::string needs, std::string help);

  // The words that are not options, such as file names. Without a call,
  // such a word is the usage error `unexpected(word)`.
  void positionals(std::vector<std::string>& words);
  void unexpected(std::function<std::string(const std::string&)> reason);

  // `old`, the name a flag had before, taken for it one release more: the
  // help and the usage leave it out, the checks of the flag hold for it,
  // and run_tool warns "OLD is deprecated and goes in raa UNTIL; it is NAME
  // now" before the run or its usage error. A flag alone may have one.
  void alias(std::string_view old, Option* flag, std::string until);
  // The warning of each old name given, on `err`.
  void warn_of_aliases(std::ostream& err) const;

  // "A and B cannot be used together" when both are given, and "A needs B"
  // when A is given without B; where several apply, the first declared.
  void exclusive(const Option* a, const Option* b);
  void needs(const Option* a, const Option* b);
  // A check of the words once they are read, after those above and in the
  // order declared; it throws ToolError::usage.
  void check(std::function<void()> check);

  // A usage line. `form` names the options without the words for their
  // values, which the usage adds: "[--tables] FILE" is printed "[--tables
  // FILE] FILE". The usage ends with "--help | --version". Every option
  // declared is in some usage line: the help of a tool that leaves one out
  // throws std::logic_error, as does a form that names an option not
  // declared.
  void usage(const std::string& form);
  // A paragraph of the help, before the options declared after it.
  void section(std::string text);

  // Takes the command line apart. Returns Start::help or Start::version when
  // asked for (they win over any option given wrong, but not over a value
  // missing at the end), else Start::run; throws ToolError::usage.
  Start parse(int argc, const char* const* argv);

  const std::string& name() const { return name_; }
  void print_usage(std::string_view program, std::ostream& out) const;
  void print_help(std::string_view program, std::ostream& out) const;

 private:
  Option* add(std::string_view names, CLI::Option* cli, std::string help);
  Option* valued(std::string_view names, std::string needs, std::string help,
                 bool repeatable);
  // Values that `accepts` takes: "NAME needs INVALID, not 'VALUE'".
  static Option* checking(Option* option, std::string invalid,
                          std::function<bool(const std::string&)> accepts);
  Option* find(std::string_view long_name);
  void check_extras() const;
  void check_values() const;

  std::string name_;
  std::string about_;
  CLI::App app_;
  bool help_ = false;
  bool version_ = false;
  std::deque<Option> options_;  // in order of declaration; stable addresses
  std::vector<std::string> sections_;
  std::vector<std::string> usages_;
  std::vector<std::pair<const Option*, const Option*>> exclusive_;
  std::vector<std::pair<const Option*, const Option*>> needs_;
  std::vector<std::function<void()>> checks_;
  bool positionals_ = false;
  std::function<std::string(const std::string&)> unexpected_;
};

// A tool's whole run: parses `line`, then prints the help or the version on
// `out`, or runs `work` under run_reporting_errors, which prints the usage
// after a ToolError::usage. Returns the exit status.
int run_tool(int argc, const char* const* argv, CommandLine& line,
             const std::function<int()>& work, std::ostream& out,
             std::ostream& err);

// A whole number from `low` to `high` written in decimal digits alone, of
// any length: "4294967297" is out of range, not 1.
std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high);

// A finite number as std::from_chars reads the whole text, in `range`; -0
// is 0.
std::optional<double> real_number(std::string_view text, const Range& range);

// The declared long options closest to `word`, a long option given that is
// none ("--subset"), for "did you mean --subsets?": those `word` begins,
// else those fewest edits away (letters added, dropped, changed or two
// swapped), at most one edit for a word of up to five letters and two
// beyond. Empty when none is that close.
std::vector<std::string> closest_options(std::string_view word,
                                         const std::vector<std::string>& names);

}  // namespace raa
