#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/tables/background.hpp>

namespace raa {
namespace {

// A tool of every kind of option, as the real ones declare them.
struct Parsed {
  bool strict = false;
  std::optional<std::string> file;
  std::optional<std::string> list;
  std::optional<unsigned> threads;
  std::vector<std::string> words;
  Start start = Start::run;
};

Parsed parse(std::vector<std::string> words, bool positionals = true) {
  Parsed parsed;
  CommandLine line;
  CLI::Option* strict = line.flag("--strict", parsed.strict);
  CLI::Option* file = line.value("--file", parsed.file, "a file");
  line.checked(
      "--list", parsed.list, "a list", "digits", [](const std::string& text) {
        return text.find_first_not_of("0123456789") == std::string::npos;
      });
  line.whole_number("--threads", parsed.threads, "a number of threads", 1,
                    4096);
  if (positionals) line.positionals(parsed.words);
  line.exclusive(strict, file);
  words.insert(words.begin(), "tool");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  parsed.start = line.parse(static_cast<int>(argv.size()), argv.data());
  return parsed;
}

std::string usage_error(std::vector<std::string> words,
                        bool positionals = true) {
  try {
    parse(std::move(words), positionals);
  } catch (const UsageError& e) {
    return e.reason;
  }
  return "(no usage error)";
}

TEST(CommandLine, TakesOptionsAnywhereAndValuesBothWays) {
  const Parsed parsed =
      parse({"a.txt", "--file=x.qij", "--threads", "12", "--", "-b.txt"});
  EXPECT_EQ(parsed.start, Start::run);
  EXPECT_EQ(parsed.file, "x.qij");
  EXPECT_EQ(parsed.threads, 12u);
  EXPECT_EQ(parsed.words, (std::vector<std::string>{"a.txt", "-b.txt"}));
  EXPECT_FALSE(parsed.list.has_value());
}

struct ErrorCase {
  std::string name;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> words;
  std::string reason;
};

class UsageErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UsageErrors, InTheToolsWords) {
  EXPECT_EQ(usage_error(GetParam().words), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Words, UsageErrors,
    ::testing::ValuesIn(std::vector<ErrorCase>{
        {"value_missing", {"a.txt", "--file"}, "--file needs a file"},
        {"value_missing_after_equals", {"--file="}, "--file needs a file"},
        {"given_twice",
         {"--file", "a", "--file", "b"},
         "--file is given twice"},
        // Not taken for a missing value because it begins like one.
        {"twice_with_equals",
         {"--file", "a", "--file=b"},
         "--file is given twice"},
        {"not_accepted", {"--list", "4x"}, "--list needs digits, not '4x'"},
        {"out_of_range",
         {"--threads", "0"},
         "--threads needs a whole number from 1 to 4096, not '0'"},
        // Ten digits and more are out of range, never wrapped around.
        {"ten_digits",
         {"--threads", "4294967297"},
         "--threads needs a whole number from 1 to 4096, not '4294967297'"},
        {"twenty_digits",
         {"--threads", "18446744073709551617"},
         "--threads needs a whole number from 1 to 4096, not "
         "'18446744073709551617'"},
        {"sign",
         {"--threads", "+4"},
         "--threads needs a whole number from 1 to 4096, not '+4'"},
        {"together",
         {"--file", "a", "--strict"},
         "--strict and --file cannot be used together"},
        {"unknown", {"--stricter"}, "unknown option --stricter"},
        {"unknown_before_other_errors",
         {"--bogus", "--threads", "0"},
         "unknown option --bogus"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(CommandLine, WordsWithoutPositionals) {
  EXPECT_EQ(usage_error({"a.txt"}, false), "unexpected argument a.txt");
  EXPECT_EQ(usage_error({"--"}, false), "unknown option --");
}

// Help and version win over options given wrong, not over a value missing
// at the end, which ends the reading of the words.
TEST(CommandLine, HelpAndVersionWin) {
  EXPECT_EQ(parse({"--bogus", "--threads", "0", "-h"}).start, Start::help);
  EXPECT_EQ(parse({"--file", "a", "--file", "b", "--version"}).start,
            Start::version);
  EXPECT_EQ(parse({"--strict", "--file", "a", "--help"}).start, Start::help);
  EXPECT_EQ(usage_error({"--help", "--file"}), "--file needs a file");
}

TEST(WholeNumber, DigitsAloneWithinTheRange) {
  EXPECT_EQ(whole_number("1", 1, 20), 1u);
  EXPECT_EQ(whole_number("020", 1, 20), 20u);
  for (const char* text : {"", "0", "21", "-1", "1.0", " 1", "4294967297",
                           "99999999999999999999999"}) {
    EXPECT_EQ(whole_number(text, 1, 20), std::nullopt) << text;
  }
}

TEST(SubsetsList, NumbersRangesAndMixes) {
  std::array<bool, AA_COUNT + 1> expected{};
  expected[2] = expected[3] = expected[4] = expected[10] = true;
  EXPECT_EQ(subsets_list("2-4,10"), expected);
  EXPECT_EQ(subsets_list("10,2,3-4,4"), expected);
  for (const char* text :
       {"", "0", "21", "4-2", "2,,3", "2-", "-3", "1-2-3", "4294967300"}) {
    EXPECT_EQ(subsets_list(text), std::nullopt) << text;
  }
}

// Without --tables, a background other than the implied one applies to
// the built-in joint table: f stays, b is the products of its frequencies.
TEST(ChosenTables, BackgroundOfTheBuiltInTables) {
  EXPECT_EQ(chosen_tables({}).b, BLOSUM62.b);
  EXPECT_EQ(chosen_tables({std::nullopt, "implied"}).b, BLOSUM62.b);
  const PairTables robinson = chosen_tables({std::nullopt, "robinson"});
  EXPECT_EQ(robinson.f, BLOSUM62.f);
  const Frequencies p = robinson_frequencies();
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      EXPECT_EQ(robinson.b[pair_index(i, j)], p[i] * p[j]) << i << ' ' << j;
    }
  }
}

}  // namespace
}  // namespace raa
