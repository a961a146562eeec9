/*
 * Declares a tool's options, parses its arguments and prints its help, usage and messages, with
 * CLI11 splitting the words. Declarations fill options_ with checks and store functions; usage()
 * then marks the options it names, so it must follow them. parse() lets CLI11 read the words,
 * refuses what is unknown, repeated, invalid or in conflict, and then runs the store functions and
 * the tool's own checks. run_tool() wraps this: it answers help and version itself and calls the
 * tool's work only for a normal start.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <raa/data/version.hpp>
#include <raa/io/text.hpp>

namespace raa {
namespace {

// The help's layout, the same for every tool: lines of at most HELP_WIDTH
// characters, each option's label indented, its help in a column after the
// longest label (a label longer than LABEL_MOST has its help on the next
// line).
constexpr std::size_t HELP_WIDTH = 79;
constexpr std::size_t LABEL_INDENT = 2;
constexpr std::size_t LABEL_GAP = 2;
// With the indent and the gap this holds the help column to at most 2 + 20 + 2 = 24, which leaves
// the help text at least 55 characters a line.
constexpr std::size_t LABEL_MOST = 20;

// The words of `text` in lines of at most `width` characters (a longer
// word has a line of its own); a newline in `text` ends a line.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  // The test is <= so that an empty text still gives one empty line: the result is never empty,
  // and print_help relies on that when it takes the front line. A newline at the very end adds an
  // empty line for the same reason.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    for (const std::string_view word :
         split_words(text.substr(start, end - start))) {
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        lines.push_back(std::move(line));
        // A string moved from has no specified content, so it is cleared before the next words are
        // added.
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A bound of a range as the messages write it: 100, 0.001, 1e300.
std::string bound_text(double value) {
  // Whole values below 1e15 fit a long long and print as plain digits; 1e300 is whole too but
  // would overflow the conversion, so it takes the path below.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  std::string text = shortest_text(value);
  // Drops the plus sign of an exponent: 1e+300 becomes 1e300.
  const std::size_t plus = text.find("e+");
  if (plus != std::string::npos) text.erase(plus + 1, 1);
  return text;
}

// Two closed ends read "from 0 to 1"; with either end open each bound is worded by itself, as in
// "above 0 and at most 1".
std::string range_text(const Range& range) {
  if (range.low_end == End::closed && range.high_end == End::closed) {
    return "from " + bound_text(range.low) + " to " + bound_text(range.high);
  }
  return (range.low_end == End::open ? "above " : "at least ") +
         bound_text(range.low) + " and " +
         (range.high_end == End::open ? "below " : "at most ") +
         bound_text(range.high);
}

// "a, b or c".
std::string listed(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

// Digits alone, from 1; too large a number is the largest size_t, out of
// range for any file.
std::optional<std::size_t> line_number(std::string_view text) {
  // from_chars stops quietly at the first character that is no digit, and its end pointer is not
  // looked at below, so other characters are refused here.
  if (text.empty() || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  std::size_t number = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), number);
  // Must come before the test for 0: on overflow from_chars leaves number as it was, at 0, and the
  // text would pass for a zero.
  if (result.ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::size_t>::max();
  }
  if (number == 0) return std::nullopt;
  return number;
}

// The edits from `a` to `b`: letters added, dropped or changed, and two
// neighbours swapped (the optimal string alignment distance).
std::size_t edits(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b; the first row
  // and column are all additions or all drops.
  std::vector<std::vector<std::size_t>> d(
      a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // The last two letters of both prefixes are each other's swap, which costs one edit instead
      // of two changes: "stirct" is 1 from "strict".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The names of a declaration as CLI11 takes them: "-s,--strict".
std::string cli_names(std::string_view names) {
  std::string cli;
  for (const std::string_view word : split_words(names)) {
    // Words without a dash name the value and are not for CLI11. "-s, --strict NUM" gives
    // "-s,--strict"; the names have to be separate words, as each word is cut at its first comma.
    if (!word.starts_with("-")) continue;
    if (!cli.empty()) cli += ',';
    cli += word.substr(0, word.find(','));
  }
  return cli;
}

}  // namespace

// Turns the line number, counted from 1, into an index from 0, using the fallback when the option
// was not given. With a count of 0 no number passes, so it throws. The message quotes the text as
// typed, since number_ may have been capped by line_number.
std::size_t LineOfFile::index(std::size_t count, std::string_view file,
                              std::size_t fallback) const {
  const std::size_t number = given() ? number_ : fallback;
  if (number >= 1 && number <= count) return number - 1;
  std::string message = option_ + ' ' +
                        (given() ? text_ : std::to_string(fallback)) +
                        " is out of range for " + std::string(file);
  message += count == 0 ? ", which has no partition"
                        : " (partitions 1 to " + std::to_string(count) + ")";
  throw ToolError::refused(message);
}

bool Option::given() const {
  return cli_->count() > 0 || (alias_ != nullptr && alias_->count() > 0);
}

// One section exists from the start, for the options declared before any call of section(); its
// own text stays empty, because print_help puts about_ in its place.
CommandLine::CommandLine(std::string name, std::string about)
    : name_(std::move(name)), about_(std::move(about)), sections_(1) {
  // The tools print their own help, usage and errors.
  app_.set_help_flag();
  // Words CLI11 does not know are kept in remaining() instead of failing the parse, so that
  // check_extras can word the error and suggest names.
  app_.allow_extras();
  app_.add_flag("-h,--help", help_);
  app_.add_flag("--version", version_);
}

// Records an option for help and messages beside its CLI11 counterpart. The address returned is
// also kept in exclusive_ and needs_, so the elements of options_ must stay where they are as it
// grows.
Option* CommandLine::add(std::string_view names, CLI::Option* cli,
                         std::string help) {
  Option& option = options_.emplace_back();
  option.cli_ = cli;
  option.label_ = std::string(names);
  option.help_ = std::move(help);
  // The option belongs to the section opened last, so the order of declarations and section()
  // calls decides where the help shows it.
  option.section_ = sections_.size() - 1;
  for (const std::string_view word : split_words(names)) {
    if (word.starts_with("-")) {
      const std::string_view bare = word.substr(0, word.find(','));
      // The first long name becomes name_, by which usage() finds the option and the messages call
      // it. An option therefore needs a long name: without one it cannot be in a usage line, and
      // print_help throws.
      if (option.name_.empty() && bare.starts_with("--")) {
        option.name_ = std::string(bare);
      }
    } else {
      option.value_name_ = std::string(word);
    }
  }
  return &option;
}

// CLI11 writes to the variable itself while parsing, so a flag may be set even when a later check
// refuses the command line. The variable must outlive the parse.
Option* CommandLine::flag(std::string_view names, bool& value,
                          std::string help) {
  Option* option =
      add(names, app_.add_flag(cli_names(names), value), std::move(help));
  // Given by an old name (alias), the flag is set as by its own.
  option->store_ = [&value](const std::vector<std::string>&) { value = true; };
  return option;
}

// The shared base of every option that takes a value. No variable is bound to CLI11 here: the
// values stay in its results until parse() has checked them and calls store_.
Option* CommandLine::valued(std::string_view names, std::string needs,
                            std::string help, bool repeatable) {
  // Every value is kept, so that a repeat is told in the tool's words.
  CLI::Option* cli = app_.add_option(cli_names(names))
                         ->expected(1)
                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  Option* option = add(names, cli, std::move(help));
  option->needs_ = std::move(needs);
  option->repeatable_ = repeatable;
  return option;
}

Option* CommandLine::text(std::string_view names,
                          std::optional<std::string>& value, std::string needs,
                          std::string help) {
  Option* option = valued(names, std::move(needs), std::move(help), false);
  option->store_ = [&value](const std::vector<std::string>& texts) {
    // The front value is the only one, as check_values has refused a repeated option by now. When
    // the option is absent this does not run and the variable keeps what it held.
    value = texts.front();
  };
  return option;
}

Option* CommandLine::texts(std::string_view names,
                           std::vector<std::string>& values, std::string needs,
                           std::string help) {
  Option* option = valued(names, std::move(needs), std::move(help), true);
  option->store_ = [&values](const std::vector<std::string>& texts) {
    // Replaces the whole list, so defaults held in the variable stay only when the option is not
    // given.
    values = texts;
  };
  return option;
}

Option* CommandLine::texts(std::string_view names,
                           std::vector<std::string>& values, std::string needs,
                           std::string invalid,
                           std::function<bool(const std::string&)> accepts,
                           std::string help) {
  return checking(texts(names, values, std::move(needs), std::move(help)),
                  std::move(invalid), std::move(accepts));
}

Option* CommandLine::checked(std::string_view names,
                             std::optional<std::string>& value,
                             std::string needs, std::string invalid,
                             std::function<bool(const std::string&)> accepts,
                             std::string help) {
  return checking(text(names, value, std::move(needs), std::move(help)),
                  std::move(invalid), std::move(accepts));
}

// Adds a test to an option already declared. check_values applies it to each value by itself, and
// `invalid` completes its message: "needs ..., not 'x'".
Option* CommandLine::checking(Option* option, std::string invalid,
                              std::function<bool(const std::string&)> accepts) {
  option->invalid_ = std::move(invalid);
  option->accepts_ = std::move(accepts);
  return option;
}

Option* CommandLine::choice(std::string_view names,
                            std::optional<std::string>& value,
                            const std::vector<std::string>& choices,
                            std::string help) {
  // The same list serves a missing value and a wrong one, as in "needs a, b or c, not 'd'".
  const std::string all = listed(choices);
  return checked(
      names, value, all, all,
      [choices](const std::string& text) {
        return std::find(choices.begin(), choices.end(), text) != choices.end();
      },
      std::move(help));
}

Option* CommandLine::whole(std::string_view names,
                           std::optional<unsigned>& value, unsigned low,
                           unsigned high, std::string needs, std::string help) {
  Option* option = valued(names, std::move(needs), std::move(help), false);
  option->invalid_ = "a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high);
  // The test and the store function read the text with the same bounds, so a value that passed the
  // first is sure to give a number in the second.
  option->accepts_ = [low, high](const std::string& text) {
    return whole_number(text, low, high).has_value();
  };
  option->store_ = [&value, low, high](const std::vector<std::string>& texts) {
    value = whole_number(texts.front(), low, high);
  };
  return option;
}

Option* CommandLine::real(std::string_view names, std::optional<double>& value,
                          Range range, std::string needs, std::string help) {
  // `needs` is copied, not moved, because the next line builds on it: "a number" with a range open
  // at 0 and closed at 1 becomes "a number above 0 and at most 1".
  Option* option = valued(names, needs, std::move(help), false);
  option->invalid_ = needs + ' ' + range_text(range);
  option->accepts_ = [range](const std::string& text) {
    return real_number(text, range).has_value();
  };
  option->store_ = [&value, range](const std::vector<std::string>& texts) {
    value = real_number(texts.front(), range);
  };
  return option;
}

// Only the form of the number is checked while parsing; how many lines the file has is not known
// yet, so the upper limit is left to LineOfFile::index.
Option* CommandLine::line_of_file(std::string_view names, LineOfFile& value,
                                  std::string needs, std::string help) {
  Option* option = valued(names, needs, std::move(help), false);
  option->invalid_ = needs + " from 1";
  option->accepts_ = [](const std::string& text) {
    return line_number(text).has_value();
  };
  // Set at declaration and not when stored, so that index() can name the option even if its
  // fallback is out of range.
  value.option_ = option->name_;
  option->store_ = [&value](const std::vector<std::string>& texts) {
    value.text_ = texts.front();
    // The optional holds a number here, since accepts_ ran the same function on this text before.
    value.number_ = *line_number(texts.front());
  };
  return option;
}

void CommandLine::positionals(std::vector<std::string>& words) {
  // A name without dashes makes this a positional in CLI11, which fills the vector directly while
  // parsing.
  app_.add_option("words", words);
  positionals_ = true;
}

// Lets the tool word the error for a stray argument that is no option; check_extras has a plain
// message for when none is set.
void CommandLine::unexpected(
    std::function<std::string(const std::string&)> reason) {
  unexpected_ = std::move(reason);
}

// Gives a flag one older name. The alias counts as the flag in given() and in the test for
// repeats, but has no entry in options_, so neither the help nor the suggestions show it.
void CommandLine::alias(std::string_view old, Option* flag, std::string until) {
  if (!flag->value_name_.empty() || flag->alias_ != nullptr) {
    throw std::logic_error("an alias is for a flag, once: " + flag->name_);
  }
  flag->alias_ = app_.add_flag(std::string(old));
  flag->alias_name_ = std::string(old);
  flag->alias_until_ = std::move(until);
}

// Meaningful only after parse(), which is when the aliases have counts.
void CommandLine::warn_of_aliases(std::ostream& err) const {
  for (const Option& option : options_) {
    if (option.alias_ == nullptr || option.alias_->count() == 0) continue;
    report_warning(err, option.alias_name_ + " is deprecated and goes in raa " +
                            option.alias_until_ + "; it is " + option.name_ +
                            " now");
  }
}

void CommandLine::exclusive(const Option* a, const Option* b) {
  exclusive_.emplace_back(a, b);
}

// One way only: a given without b is refused, b without a is not.
void CommandLine::needs(const Option* a, const Option* b) {
  needs_.emplace_back(a, b);
}

// These run in the order added, after every value is stored, so they may read the tool's
// variables.
void CommandLine::check(std::function<void()> check) {
  checks_.push_back(std::move(check));
}

// With "--seed NUM" declared, the form "[--seed] FILE" becomes "[--seed NUM] FILE". The options
// named must have been declared before.
void CommandLine::usage(const std::string& form) {
  // Each option named gets the word of its value; one not declared is a
  // fault of the tool's code, which its help case shows at once.
  std::string line;
  for (std::size_t i = 0; i < form.size();) {
    // Two dashes open a name only at the start or after a blank, a bracket or a bar, so dashes
    // inside a word are copied as they are.
    const bool starts = form.compare(i, 2, "--") == 0 &&
                        (i == 0 || std::string_view(" [(|").find(form[i - 1]) !=
                                       std::string_view::npos);
    if (!starts) {
      line += form[i++];
      continue;
    }
    std::size_t end = i + 2;
    // The cast matters: isalnum is undefined for a negative char.
    while (end < form.size() &&
           (std::isalnum(static_cast<unsigned char>(form[end])) != 0 ||
            form[end] == '-')) {
      ++end;
    }
    const std::string name = form.substr(i, end - i);
    Option* option = find(name);
    if (option == nullptr) {
      throw std::logic_error("the usage names " + name + ", not declared");
    }
    line += name;
    if (!option->value_name_.empty()) line += ' ' + option->value_name_;
    // print_help refuses to print while an option lacks this mark.
    option->in_usage_ = true;
    i = end;
  }
  usages_.push_back(std::move(line));
}

void CommandLine::section(std::string text) {
  sections_.push_back(std::move(text));
}

Option* CommandLine::find(std::string_view long_name) {
  for (Option& option : options_) {
    if (option.name_ == long_name) return &option;
  }
  return nullptr;
}

// Throws at the first word left over. Without positionals a lone "--" is reported as an unknown
// option too.
void CommandLine::check_extras() const {
  for (const std::string& extra : app_.remaining()) {
    // CLI11 passes on the "--" that ends the options.
    if (extra == "--" && positionals_) continue;
    if (extra.starts_with("-")) {
      std::string message = "unknown option " + extra;
      if (extra.starts_with("--")) {
        std::vector<std::string> names{"--help", "--version"};
        for (const Option& option : options_) names.push_back(option.name_);
        const std::vector<std::string> close =
            closest_options(extra.substr(0, extra.find('=')), names);
        if (!close.empty()) message += "; did you mean " + listed(close) + "?";
      }
      throw ToolError::usage(message);
    }
    throw ToolError::usage(unexpected_ ? unexpected_(extra)
                                       : "unexpected argument " + extra);
  }
}

void CommandLine::check_values() const {
  for (const Option& option : options_) {
    // The flag and its alias are counted together, so giving both is a repeat, reported under the
    // current name.
    const std::size_t count =
        option.cli_->count() +
        (option.alias_ != nullptr ? option.alias_->count() : 0);
    if (!option.repeatable_ && count > 1) {
      throw ToolError::usage(option.name_ + " is given twice");
    }
  }
  // Runs after the repeats are ruled out, so a value given twice is reported as such before either
  // text is judged.
  for (const Option& option : options_) {
    if (!option.accepts_) continue;
    for (const std::string& text : option.cli_->results()) {
      if (!option.accepts_(text)) {
        throw ToolError::usage(option.name_ + " needs " + option.invalid_ +
                               ", not '" + text + "'");
      }
    }
  }
  for (const auto& [a, b] : exclusive_) {
    if (a->given() && b->given()) {
      throw ToolError::usage(a->name_ + " and " + b->name_ +
                             " cannot be used together");
    }
  }
  for (const auto& [a, b] : needs_) {
    if (a->given() && !b->given()) {
      throw ToolError::usage(a->name_ + " needs " + b->name_);
    }
  }
}

// The order decides which error the user sees: help and version first, then a value missing at the
// end, unknown words, bad values, and last CLI11's own message.
Start CommandLine::parse(int argc, const char* const* argv) {
  std::optional<std::string> failure;
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 sets the flags once every word is read, before it fails on a
    // value missing: help and version win over the rest, not over that.
    failure = error.what();
  }
  if (help_) return Start::help;
  if (version_) return Start::version;
  if (failure) {
    // A value missing can only be at the end: the option is the last word.
    const std::string_view last = argc > 1 ? argv[argc - 1] : "";
    for (const Option& option : options_) {
      if (option.needs_.empty()) continue;
      // CLI11 gives long names without their dashes. For a last word of "--seed" or "--seed=" the
      // message is "--seed needs" and the option's own words for its value.
      for (const std::string& name : option.cli_->get_lnames()) {
        if (last == "--" + name || last == "--" + name + "=") {
          throw ToolError::usage("--" + name + " needs " + option.needs_);
        }
      }
    }
  }
  check_extras();
  check_values();
  // Reached when no check above had a more exact message for the failure.
  if (failure) throw ToolError::usage(*failure);
  // Nothing is stored until the whole line has passed, so a refused command line leaves the
  // variables of the valued options untouched.
  for (const Option& option : options_) {
    if (option.store_ && option.given()) option.store_(option.cli_->results());
  }
  for (const auto& check : checks_) check();
  return Start::run;
}

void CommandLine::print_usage(std::string_view program,
                              std::ostream& out) const {
  for (const std::string& form : usages_) {
    out << " * usage " << program << ' ' << form << '\n';
  }
  out << " * usage " << program << " --help | --version\n";
}

void CommandLine::print_help(std::string_view program,
                             std::ostream& out) const {
  // Tested before anything is printed, so an option left out of the usage lines fails the whole
  // help instead of giving half of it.
  for (const Option& option : options_) {
    if (!option.in_usage_) {
      throw std::logic_error(option.name_ + " is in no usage line");
    }
  }
  print_usage(program, out);
  struct Row {
    std::string label;
    std::string help;
  };
  std::vector<std::vector<Row>> rows(sections_.size());
  for (const Option& option : options_) {
    rows[option.section_].push_back({option.label_, option.help_});
  }
  // The two built-in options close the last section. They also keep `longest` at 10 or more, the
  // length of "-h, --help".
  rows.back().push_back({"-h, --help", "print this help"});
  rows.back().push_back({"--version", "print the version"});
  std::size_t longest = 0;
  for (const auto& section : rows) {
    for (const Row& row : section) {
      // Longer labels do not widen the column, as their help starts on the next line.
      if (row.label.size() <= LABEL_MOST) {
        longest = std::max(longest, row.label.size());
      }
    }
  }
  // With a longest label of 12 the help starts after 2 + 12 + 2 = 16 characters and is wrapped to
  // 79 - 16 = 63.
  const std::size_t column = LABEL_INDENT + longest + LABEL_GAP;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const std::string& text = s == 0 ? about_ : sections_[s];
    if (!text.empty()) {
      for (const std::string& line : wrapped(text, HELP_WIDTH)) {
        out << line << '\n';
      }
    }
    for (const Row& row : rows[s]) {
      std::string first = std::string(LABEL_INDENT, ' ') + row.label;
      const std::vector<std::string> lines =
          wrapped(row.help, HELP_WIDTH - column);
      std::size_t next = 0;
      // The help starts beside the label only if the gap still fits. At column 16 a label of 12
      // does (14 + 2); one of 25 does not, so `next` stays 0 and all its help goes below.
      if (first.size() + LABEL_GAP <= column) {
        first.resize(column, ' ');
        first += lines.front();
        next = 1;
      }
      out << first << '\n';
      for (; next < lines.size(); ++next) {
        out << std::string(column, ' ') << lines[next] << '\n';
      }
    }
  }
}

// The shared body of a tool's main. The result of `work` is returned as it is, and help and
// version return 0 without calling it.
int run_tool(int argc, const char* const* argv, CommandLine& line,
             const std::function<int()>& work, std::ostream& out,
             std::ostream& err) {
  const std::string_view program =
      argc > 0 ? std::string_view(argv[0]) : std::string_view(line.name());
  return run_reporting_errors(
      err,
      [&] {
        Start start = Start::run;
        try {
          start = line.parse(argc, argv);
        } catch (const ToolError&) {
          // A refused line still gets its warnings, ahead of the error, which is thrown on for
          // run_reporting_errors. Help and version print none.
          line.warn_of_aliases(err);
          throw;
        }
        if (start == Start::run) line.warn_of_aliases(err);
        switch (start) {
          case Start::help:
            line.print_help(program, out);
            flush_output(out);
            return 0;
          case Start::version:
            out << line.name() << ' ' << VERSION << '\n';
            flush_output(out);
            return 0;
          case Start::run:
            break;
        }
        return work();
      },
      [&](std::ostream& e) { line.print_usage(program, e); });
}

std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high) {
  // Refuses signs, blanks and trailing text at once, so from_chars is sure to read to the end.
  if (text.empty() || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for 64 bits is out of range too, never wrapped.
  if (result.ec != std::errc() || value < low || value > high) {
    return std::nullopt;
  }
  // Loses nothing, as the value is at most `high`, itself an unsigned.
  return static_cast<unsigned>(value);
}

std::optional<double> real_number(std::string_view text, const Range& range) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts "inf" and "nan" and stops before trailing text, so "0.5x" is caught by the
  // pointer and the others by isfinite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  const bool above_low =
      range.low_end == End::open ? value > range.low : value >= range.low;
  const bool below_high =
      range.high_end == End::open ? value < range.high : value <= range.high;
  if (!above_low || !below_high) return std::nullopt;
  // Turns -0 into 0, so that no minus sign reaches later output.
  return value == 0 ? 0.0 : value;
}

// Tries the word as the start of longer names first, then as a misspelling. The names must begin
// with two dashes, which are cut off before letters are compared.
std::vector<std::string> closest_options(
    std::string_view word, const std::vector<std::string>& names) {
  constexpr std::string_view dashes = "--";
  if (!word.starts_with(dashes)) return {};
  const std::string_view given = word.substr(dashes.size());
  if (given.empty()) return {};
  std::vector<std::string> found;
  // From two letters on, "--st" suggests every longer name that starts so; a single letter would
  // match too many to help.
  if (given.size() >= 2) {
    for (const std::string& name : names) {
      if (name.size() > word.size() && name.starts_with(word)) {
        found.push_back(name);
      }
    }
    if (!found.empty()) return found;
  }
  // One edit is allowed up to five letters, two beyond that, so short words do not match unrelated
  // names.
  const std::size_t most = given.size() <= 5 ? 1 : 2;
  std::size_t fewest = most + 1;
  for (const std::string& name : names) {
    const std::size_t n = edits(given, std::string_view(name).substr(2));
    // A closer name discards those found before, and equals are kept in order. For "--stirct" the
    // limit is 2 and fewest starts at 3; "--strict" brings it to 1, and a name 2 edits away is
    // then passed over.
    if (n < fewest) {
      fewest = n;
      found.clear();
    }
    if (n == fewest && n <= most) found.push_back(name);
  }
  return found;
}

}  // namespace raa
