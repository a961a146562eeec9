#include "cli/command_line.hpp"

#include <charconv>
#include <cstdint>

#include <raa/tables/tables_input.hpp>

namespace raa {

CommandLine::CommandLine() {
  // The tools print their own help, usage and errors.
  app_.set_help_flag();
  app_.allow_extras();
  app_.add_flag("-h,--help", help_);
  app_.add_flag("--version", version_);
}

CLI::Option* CommandLine::flag(const std::string& names, bool& value) {
  return app_.add_flag(names, value);
}

CLI::Option* CommandLine::value(const std::string& name,
                                std::optional<std::string>& value,
                                std::string missing) {
  return checked(name, value, std::move(missing), "", nullptr);
}

CLI::Option* CommandLine::checked(
    const std::string& name, std::optional<std::string>& value,
    std::string missing, std::string invalid,
    std::function<bool(const std::string&)> check) {
  // One value, and a second one given is an error: CLI11's Throw policy.
  CLI::Option* option = app_.add_option(name)->expected(1)->multi_option_policy(
      CLI::MultiOptionPolicy::Throw);
  if (check) {
    option->check(CLI::Validator(
        [check](std::string& text) {
          return check(text) ? std::string() : std::string("invalid");
        },
        ""));
  }
  valued_.push_back(
      {option, &value, std::move(missing), std::move(invalid), check});
  return option;
}

CLI::Option* CommandLine::whole_number(const std::string& name,
                                       std::optional<unsigned>& value,
                                       std::string missing, unsigned low,
                                       unsigned high) {
  std::optional<std::string>& text = owned_.emplace_back();
  CLI::Option* option =
      checked(name, text, std::move(missing),
              "a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high),
              [low, high](const std::string& t) {
                return raa::whole_number(t, low, high).has_value();
              });
  after_parse_.push_back([&value, &text, low, high] {
    if (text) value = raa::whole_number(*text, low, high);
  });
  return option;
}

void CommandLine::positionals(std::vector<std::string>& words) {
  app_.add_option("words", words);
  positionals_ = true;
}

void CommandLine::unexpected(
    std::function<std::string(const std::string&)> reason) {
  unexpected_ = std::move(reason);
}

void CommandLine::exclusive(CLI::Option* a, CLI::Option* b) {
  a->excludes(b);
  exclusive_.emplace_back(a, b);
}

void CommandLine::check_extras() const {
  for (const std::string& extra : app_.remaining()) {
    // CLI11 passes on the "--" that ends the options.
    if (extra == "--" && positionals_) continue;
    if (extra.starts_with("-")) throw UsageError{"unknown option " + extra};
    throw UsageError{unexpected_ ? unexpected_(extra)
                                 : "unexpected argument " + extra};
  }
}

void CommandLine::fail(int argc, const char* const* argv,
                       const CLI::ParseError& error) const {
  // A value missing can only be at the end: the option is the last word.
  const std::string_view last = argc > 1 ? argv[argc - 1] : "";
  for (const Valued& v : valued_) {
    for (const std::string& name : v.option->get_lnames()) {
      if (last == "--" + name || last == "--" + name + "=") {
        throw UsageError{"--" + name + " needs " + v.missing};
      }
    }
  }
  check_extras();
  for (const Valued& v : valued_) {
    if (v.option->count() > 1) {
      throw UsageError{v.option->get_name() + " is given twice"};
    }
  }
  for (const Valued& v : valued_) {
    if (!v.check) continue;
    for (const std::string& text : v.option->results()) {
      if (!v.check(text)) {
        throw UsageError{v.option->get_name() + " needs " + v.invalid +
                         ", not '" + text + "'"};
      }
    }
  }
  for (const auto& [a, b] : exclusive_) {
    if (a->count() > 0 && b->count() > 0) {
      throw UsageError{a->get_name() + " and " + b->get_name() +
                       " cannot be used together"};
    }
  }
  throw UsageError{error.what()};
}

Start CommandLine::parse(int argc, const char* const* argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 sets the flags once every word is read, before it checks
    // repeats, values and exclusions: help and version win over those, not
    // over a value missing at the end.
    if (help_) return Start::help;
    if (version_) return Start::version;
    fail(argc, argv, error);
  }
  if (help_) return Start::help;
  if (version_) return Start::version;
  check_extras();
  for (const Valued& v : valued_) {
    if (v.option->count() == 1) *v.value = v.option->results().front();
  }
  for (const auto& step : after_parse_) step();
  return Start::run;
}

std::optional<unsigned> whole_number(std::string_view text, unsigned low,
                                     unsigned high) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for 64 bits is out of range too, never wrapped.
  if (result.ec != std::errc() || value < low || value > high) {
    return std::nullopt;
  }
  return static_cast<unsigned>(value);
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

TablesOptions add_tables_option(CommandLine& line, TablesChoice& choice) {
  return {line.value("--tables", choice.file, "a file"),
          line.value("--background", choice.background, "a name or a file")};
}

PairTables chosen_tables(const TablesChoice& choice) {
  std::optional<Background> background;
  if (choice.background) background = Background::named(*choice.background);
  return choice.file ? read_tables(*choice.file, background).tables
                     : builtin_tables(background);
}

}  // namespace raa
