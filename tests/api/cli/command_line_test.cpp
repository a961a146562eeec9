/*
 * Drives the command-line parser from declared options to parsed values, usage errors, help text
 * and exit statuses. Most parser tests build a Tool, whose constructor binds each option to a
 * field of its Parsed; parse then feeds it words as main would, and usage_error turns a refusal
 * into its message. The run_tool tests go one layer up, with string streams in place of standard
 * output and error. The last part tests the helpers for numbers and for near option names
 * directly, where ranges and edit distances are easier to pin down.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <raa/data/version.hpp>

namespace raa {
namespace {

// A tool of every kind of option, as the real ones declare them.
struct Parsed {
  bool strict = false;
  std::optional<std::string> file;
  std::optional<std::string> list;
  std::optional<std::string> mode;
  // Optional, so that an option not given differs from any value a user can type; the tests
  // compare it straight with a value, which an empty optional never equals.
  std::optional<unsigned> threads;
  std::optional<double> chance;
  std::optional<double> identity;
  // Holds the number as given until a file's count of partitions is known; index() then checks it
  // and turns it into a position from 0.
  LineOfFile line;
  std::vector<std::string> seeds;
  std::vector<std::string> words;
  Start start = Start::run;
};

// The options write into the fields of this same object, so a Tool is used where it was made: its
// parsed values are good only as long as it lives.
struct Tool {
  Parsed parsed;
  CommandLine line{"raa-tool", "Does what a tool does."};

  // Without positionals a bare word is a usage error, and so is "--".
  explicit Tool(bool positionals = true) {
    // The pointers kept here are used for the rules at the end, after more options are declared,
    // so a later declaration must leave earlier options where they are.
    Option* strict = line.flag("--strict", parsed.strict, "be strict");
    Option* file = line.text("--file FILE", parsed.file, "a file", "a file");
    // The word "digits" is what a refused value is told: 4x gives "--list needs digits, not '4x'".
    line.checked(
        "--list L", parsed.list, "a list", "digits",
        [](const std::string& text) {
          return text.find_first_not_of("0123456789") == std::string::npos;
        },
        "a list");
    // The message is built from this list, in its order: "fast, exact or both".
    line.choice("--mode M", parsed.mode, {"fast", "exact", "both"}, "a mode");
    line.whole("--threads N", parsed.threads, 1, 4096, "a number of threads",
               "threads");
    // Both ends are open, so 0 and 1 themselves are refused and the message says "above 0 and
    // below 1".
    line.real("--chance C", parsed.chance, {0, 1, End::open, End::open},
              "a chance", "a chance");
    // Ends not named are closed: 0 and 100 are accepted, and the message says "from 0 to 100".
    line.real("--identity T", parsed.identity, {0, 100}, "a percentage",
              "an identity");
    Option* at =
        line.line_of_file("--line N", parsed.line, "a line number", "a line");
    // Each value is added to the vector in the order given, and each is checked by itself. A
    // missing value is told "a pattern", a refused one "ones and zeros".
    line.texts(
        "--seed PATTERN", parsed.seeds, "a pattern", "ones and zeros",
        [](const std::string& text) {
          // The test for empty text is needed: find_first_not_of finds nothing in an empty string,
          // which would pass for ones and zeros.
          return !text.empty() &&
                 text.find_first_not_of("01") == std::string::npos;
        },
        "a seed");
    if (positionals) line.positionals(parsed.words);
    // The message names the two in the order given here, not that of the command line: "--file a
    // --strict" still reads "--strict and --file cannot be used together".
    line.exclusive(strict, file);
    line.needs(at, file);
  }

  // Returns a reference to this Tool's own fields, which must not outlive it.
  Parsed& parse(std::vector<std::string> words) {
    // Stands for the program's name, which the parser skips: with no other words nothing is
    // parsed.
    words.insert(words.begin(), "tool");
    std::vector<const char*> argv;
    // The pointers lead into the strings of words, so words must not change from here until the
    // parse is done. No null pointer ends the array, so the count alone marks its end.
    for (const std::string& word : words) argv.push_back(word.c_str());
    parsed.start = line.parse(static_cast<int>(argv.size()), argv.data());
    return parsed;
  }
};

// Gives the message of the usage error the words cause, after checking that it has the usage
// status and asks for the usage to be shown. Any other exception passes through and fails the
// test.
std::string usage_error(std::vector<std::string> words,
                        bool positionals = true) {
  Tool tool(positionals);
  try {
    tool.parse(std::move(words));
  } catch (const ToolError& e) {
    EXPECT_EQ(e.status(), EXIT_USAGE);
    EXPECT_TRUE(e.shows_usage());
    return e.what();
  }
  // Equals no expected reason, so words that are wrongly accepted fail the caller's comparison.
  return "(no usage error)";
}

// Mixes "--name value" with "--name=value" and puts words before and after the options. After "--"
// the rest are plain words, so -b.txt is taken though it begins with a dash.
TEST(CommandLine, TakesOptionsAnywhereAndValuesBothWays) {
  Tool tool;
  const Parsed& parsed =
      tool.parse({"a.txt", "--file=x.qij", "--threads", "12", "--chance",
                  "0.25", "--identity=100", "--line", "3", "--seed", "11",
                  "--mode", "exact", "--seed=101", "--", "-b.txt"});
  EXPECT_EQ(parsed.start, Start::run);
  EXPECT_EQ(parsed.file, "x.qij");
  EXPECT_EQ(parsed.threads, 12u);
  EXPECT_EQ(parsed.chance, 0.25);
  EXPECT_EQ(parsed.identity, 100.0);
  EXPECT_EQ(parsed.mode, "exact");
  EXPECT_TRUE(parsed.line.given());
  EXPECT_EQ(parsed.line.index(3, "f"), 2u);
  EXPECT_EQ(parsed.seeds, (std::vector<std::string>{"11", "101"}));
  EXPECT_EQ(parsed.words, (std::vector<std::string>{"a.txt", "-b.txt"}));
  EXPECT_FALSE(parsed.list.has_value());
}

TEST(CommandLine, OptionsNotGivenStayUnset) {
  Tool tool;
  const Parsed& parsed = tool.parse({});
  // Tests whether the optionals hold a value, not whether the value is zero.
  EXPECT_FALSE(parsed.threads || parsed.chance || parsed.file);
  EXPECT_FALSE(parsed.line.given());
  EXPECT_TRUE(parsed.seeds.empty());
}

// One command line and the exact message it must give. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores. PrintTo makes a failure show
// that name instead of raw bytes.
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

// Each case should break just the rule it is named for, which is why the line cases also give
// --file: without it, --line would be refused for that instead. The long numbers are 2^32 + 1 and
// 2^64 + 1; cut to 32 or 64 bits they would be 1 and pass as a valid count of threads.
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
        {"choice_missing", {"--mode"}, "--mode needs fast, exact or both"},
        {"choice_unknown",
         {"--mode", "slow"},
         "--mode needs fast, exact or both, not 'slow'"},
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
        {"real_closed_top",
         {"--identity", "100.0001"},
         "--identity needs a percentage from 0 to 100, not '100.0001'"},
        {"real_open_bottom",
         {"--chance", "0"},
         "--chance needs a chance above 0 and below 1, not '0'"},
        {"real_open_top",
         {"--chance", "1"},
         "--chance needs a chance above 0 and below 1, not '1'"},
        {"real_infinite",
         {"--identity", "inf"},
         "--identity needs a percentage from 0 to 100, not 'inf'"},
        {"real_nan",
         {"--identity", "nan"},
         "--identity needs a percentage from 0 to 100, not 'nan'"},
        {"real_trailing",
         {"--identity", "62%"},
         "--identity needs a percentage from 0 to 100, not '62%'"},
        {"repeated_each_checked",
         {"--seed", "11", "--seed", "121"},
         "--seed needs ones and zeros, not '121'"},
        {"repeated_missing",
         {"--seed", "11", "--seed"},
         "--seed needs a pattern"},
        {"line_zero",
         {"--file", "f", "--line", "0"},
         "--line needs a line number from 1, not '0'"},
        {"line_sign",
         {"--file", "f", "--line", "-1"},
         "--line needs a line number from 1, not '-1'"},
        {"together",
         {"--file", "a", "--strict"},
         "--strict and --file cannot be used together"},
        {"needs", {"--line", "2"}, "--line needs --file"},
        {"unknown", {"--frobnicate"}, "unknown option --frobnicate"},
        {"unknown_close",
         {"--thread", "4"},
         "unknown option --thread; did you mean --threads?"},
        {"unknown_close_with_value",
         {"--idenity=50"},
         "unknown option --idenity=50; did you mean --identity?"},
        {"unknown_before_other_errors",
         {"--bogus", "--threads", "0"},
         "unknown option --bogus"},
        {"unknown_short", {"-x"}, "unknown option -x"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(CommandLine, WordsWithoutPositionals) {
  EXPECT_EQ(usage_error({"a.txt"}, false), "unexpected argument a.txt");
  // With no positionals there is nothing for "--" to set apart, so it is read as an option nobody
  // declared.
  EXPECT_EQ(usage_error({"--"}, false), "unknown option --");
}

// Help and version win over options given wrong, not over a value missing
// at the end, which ends the reading of the words.
TEST(CommandLine, HelpAndVersionWin) {
  // The start is read within the same full expression, while the temporary Tool still lives;
  // keeping the returned reference would leave it dangling.
  EXPECT_EQ(Tool().parse({"--bogus", "--threads", "0", "-h"}).start,
            Start::help);
  EXPECT_EQ(Tool().parse({"--file", "a", "--file", "b", "--version"}).start,
            Start::version);
  EXPECT_EQ(Tool().parse({"--strict", "--file", "a", "--help"}).start,
            Start::help);
  // --help comes first here and still loses, as --file has no word left to take.
  EXPECT_EQ(usage_error({"--help", "--file"}), "--file needs a file");
}

// The checks a tool adds run last, once every value is in place.
TEST(CommandLine, ChecksRunLastWithTheValues) {
  Tool tool;
  // Runs inside parse, after threads is set, so it can read the parsed value; an error it throws
  // leaves parse like the parser's own.
  tool.line.check([&tool] {
    if (tool.parsed.threads == 3u) throw ToolError::usage("not three");
  });
  try {
    tool.parse({"--threads", "3"});
    // Without this, a parse that throws nothing would skip the handler and the test would pass.
    ADD_FAILURE() << "no error";
  } catch (const ToolError& e) {
    EXPECT_STREQ(e.what(), "not three");
  }
}

// A line out of a file's range is refused once the file is read, with no
// usage: the command line was well formed.
TEST(LineOfFile, OutOfTheFilesRange) {
  // The number needs more than 64 bits, yet the parse accepts it and the message repeats it digit
  // for digit: only zero, signs and the like are refused before the file is known.
  Tool tool;
  const LineOfFile& given =
      tool.parse({"--file", "f", "--line", "99999999999999999999"}).line;
  try {
    given.index(7, "a.txt");
    ADD_FAILURE() << "no error";
  } catch (const ToolError& e) {
    EXPECT_STREQ(e.what(),
                 "--line 99999999999999999999 is out of range for a.txt "
                 "(partitions 1 to 7)");
    EXPECT_EQ(e.status(), EXIT_USAGE);
    EXPECT_FALSE(e.shows_usage());
  }
  Tool without;
  const LineOfFile& unset = without.parse({}).line;
  // With no --line the first line is meant, unless the caller passes another default: 4 gives
  // position 3.
  EXPECT_EQ(unset.index(1, "a.txt"), 0u);
  EXPECT_EQ(unset.index(4, "a.txt", 4), 3u);
  try {
    unset.index(0, "empty.txt");
    ADD_FAILURE() << "no error";
  } catch (const ToolError& e) {
    EXPECT_STREQ(e.what(),
                 "--line 1 is out of range for empty.txt, which has no "
                 "partition");
  }
}

// The layout every tool's help has: the usage with the words of the
// values, paragraphs wrapped at 79 columns, the help of each option in one
// column after the longest label of up to 20 characters, a longer label on
// a line of its own.
TEST(CommandLine, UsageAndHelpFromTheDeclarations) {
  bool flag = false;
  std::optional<std::string> text;
  std::optional<unsigned> number;
  // The help column follows from the labels: the longest of up to 20 characters is "-h, --help"
  // with 10, so with two spaces before and two after it the help starts after 14 columns.
  // "--a-long-option-name VALUE" has 26 and does not count.
  CommandLine line(
      "raa-tool",
      "Reads every FILE and writes what it holds, one line a record, in the "
      "order of the files and of the records within them.");
  line.flag("--flag", flag, "a flag");
  line.text("--a-long-option-name VALUE", text, "a value",
            "its help on the line below, as the label is longer than twenty "
            "characters and would push the column too far");
  // Printed at its place among the declarations, so --n comes below it and --flag above.
  line.section("Then a paragraph of its own:");
  line.whole("--n N", number, 1, 9, "a number", "a number");
  // Names the options without the words of their values; the printed usage fills them in, so "--n"
  // becomes "--n N". The line for help and version is added by itself.
  line.usage("[--flag] (--n | --a-long-option-name) FILE...");
  std::ostringstream out;
  line.print_help("prog", out);
  EXPECT_EQ(out.str(),
            " * usage prog [--flag] (--n N | --a-long-option-name VALUE) "
            "FILE...\n"
            " * usage prog --help | --version\n"
            "Reads every FILE and writes what it holds, one line a record, "
            "in the order of\n"
            "the files and of the records within them.\n"
            "  --flag      a flag\n"
            "  --a-long-option-name VALUE\n"
            "              its help on the line below, as the label is longer "
            "than twenty\n"
            "              characters and would push the column too far\n"
            "Then a paragraph of its own:\n"
            "  --n N       a number\n"
            "  -h, --help  print this help\n"
            "  --version   print the version\n");
  // Options are looked up when usage is called, so they must be declared before it.
  EXPECT_THROW(line.usage("[--nope]"), std::logic_error);
  // An option in no usage line is a fault of the tool's code.
  std::optional<std::string> forgotten;
  line.text("--forgotten F", forgotten, "a value", "left out of the usage");
  // Found only when the help is printed, since an option may be declared after the usage line, as
  // here.
  EXPECT_THROW(line.print_help("prog", out), std::logic_error);
}

// What one run_tool call left behind; works counts how often the work was called.
struct Ran {
  int status;
  std::string out;
  std::string err;
  int works;
};

// Runs a tool with the single option --n, whose work returns n, or 0 if it is not given, so the
// status shows that the work's result is passed on.
Ran run(std::vector<const char*> argv) {
  std::optional<unsigned> n;
  CommandLine line("raa-tool", "Counts.");
  line.whole("--n N", n, 1, 9, "a number", "how many");
  line.usage("[--n]");
  std::ostringstream out;
  std::ostringstream err;
  int works = 0;
  // The name as called heads the usage lines, while --version prints the name given to
  // CommandLine. It must go in before size and data are taken.
  argv.insert(argv.begin(), "tool-as-called");
  const int status = run_tool(
      static_cast<int>(argv.size()), argv.data(), line,
      [&] { return ++works, static_cast<int>(n.value_or(0)); }, out, err);
  return {status, out.str(), err.str(), works};
}

// The work runs only when the command line asks for a run; help and version
// go to standard output, a usage error and the usage to standard error.
TEST(RunTool, HelpVersionUsageErrorOrTheWork) {
  const Ran work = run({"--n", "7"});
  EXPECT_EQ(work.status, 7);
  EXPECT_EQ(work.works, 1);
  EXPECT_EQ(work.out + work.err, "");
  const Ran help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.works, 0);
  EXPECT_EQ(help.out,
            " * usage tool-as-called [--n N]\n"
            " * usage tool-as-called --help | --version\n"
            "Counts.\n"
            "  --n N       how many\n"
            "  -h, --help  print this help\n"
            "  --version   print the version\n");
  EXPECT_EQ(help.err, "");
  const Ran version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "raa-tool " + std::string(VERSION) + "\n");
  // 10 is one above the range. The error comes with the usage lines alone, without the help of the
  // options.
  const Ran wrong = run({"--n", "10"});
  EXPECT_EQ(wrong.status, EXIT_USAGE);
  EXPECT_EQ(wrong.works, 0);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err,
            " ERROR : --n needs a whole number from 1 to 9, not '10'\n"
            " * usage tool-as-called [--n N]\n"
            " * usage tool-as-called --help | --version\n");
}

// A flag's old name works as the flag, with a warning before the run or its
// usage error, and is in neither the help nor the usage.
TEST(RunTool, AnOldNameWarnsAndWorks) {
  // The work writes which form was chosen, so the output shows that the old name sets the same
  // variable. It does not count its calls; works is a plain 0 here.
  const auto ran = [](std::vector<const char*> argv) {
    bool table = false;
    bool quiet = false;
    CommandLine line("raa-tool", "Writes.");
    Option* as_table = line.flag("--as-table", table, "a table");
    Option* hush = line.flag("--quiet", quiet, "quietly");
    // Tied to the option itself, so the rules on --as-table hold for the old name as well.
    line.alias("--table", as_table, "3.0.0");
    line.exclusive(as_table, hush);
    line.usage("[--as-table | --quiet]");
    std::ostringstream out;
    std::ostringstream err;
    argv.insert(argv.begin(), "tool");
    const int status = run_tool(
        static_cast<int>(argv.size()), argv.data(), line,
        [&] { return out << (table ? "table" : "text"), 0; }, out, err);
    return Ran{status, out.str(), err.str(), 0};
  };
  const std::string warning =
      " WARNING : --table is deprecated and goes in raa 3.0.0; it is "
      "--as-table now\n";
  const Ran old = ran({"--table"});
  EXPECT_EQ(old.status, 0);
  EXPECT_EQ(old.out, "table");
  EXPECT_EQ(old.err, warning);
  // The error uses the new name though the old one was typed. More text, the usage, follows it,
  // hence the comparison of the beginning only.
  const Ran both = ran({"--table", "--quiet"});
  EXPECT_EQ(both.status, EXIT_USAGE);
  EXPECT_TRUE(both.err.starts_with(
      warning + " ERROR : --as-table and --quiet cannot be used together\n"))
      << both.err;
  // Old and new name are one option, so giving both counts as giving it twice.
  const Ran twice = ran({"--table", "--as-table"});
  EXPECT_TRUE(
      twice.err.starts_with(warning + " ERROR : --as-table is given twice\n"))
      << twice.err;
  const Ran help = ran({"--help"});
  // "--as-table" does not contain "--table" with both dashes, so the search finds the old name
  // alone.
  EXPECT_EQ(help.out.find("--table"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Ran plain = ran({"--as-table"});
  EXPECT_EQ(plain.out, "table");
  EXPECT_EQ(plain.err, "");
}

TEST(WholeNumber, DigitsAloneWithinTheRange) {
  EXPECT_EQ(whole_number("1", 1, 20), 1u);
  // Leading zeros are allowed and the number stays decimal: read as octal it would be 16, also in
  // range but wrong.
  EXPECT_EQ(whole_number("020", 1, 20), 20u);
  for (const char* text : {"", "0", "21", "-1", "1.0", " 1", "4294967297",
                           "99999999999999999999999"}) {
    EXPECT_EQ(whole_number(text, 1, 20), std::nullopt) << text;
  }
}

TEST(RealNumber, FiniteWithinTheRangeAndItsEnds) {
  const Range closed{0, 100};
  EXPECT_EQ(real_number("0", closed), 0.0);
  // Minus zero comes back as plain zero. An equality test could not tell, as the two compare
  // equal.
  EXPECT_FALSE(std::signbit(*real_number("-0", closed)));
  EXPECT_EQ(real_number("100", closed), 100.0);
  EXPECT_EQ(real_number("1e2", closed), 100.0);
  EXPECT_EQ(real_number("62.5", closed), 62.5);
  const Range open{0, 1, End::open, End::open};
  // The smallest double above 0 is inside an open range from 0, so tiny values must not be rounded
  // to zero or refused as underflow.
  EXPECT_EQ(real_number("5e-324", open),
            std::numeric_limits<double>::denorm_min());
  // The closest double below 1, still inside the open end.
  EXPECT_EQ(real_number("0.9999999999999999", open), 0.9999999999999999);
  // 100.00000000000001 reads as the next double above 100, so it tests the closed end as tightly
  // as doubles allow; 1e999 is beyond the largest double.
  for (const char* text : {"", "-1e-300", "100.00000000000001", "+5", " 5",
                           "5 ", "0x10", "inf", "nan", "1e999", "1,5"}) {
    EXPECT_EQ(real_number(text, closed), std::nullopt) << text;
  }
  for (const char* text : {"0", "1", "-0"}) {
    EXPECT_EQ(real_number(text, open), std::nullopt) << text;
  }
}

// A mistyped option and the names to suggest for it; an empty list means no suggestion.
struct CloseCase {
  std::string word;
  std::vector<std::string> expected;
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.word; }
};

class ClosestOptions : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosestOptions, AsDidYouMeanNamesThem) {
  // Several names lie close together on purpose of the cases: --line and --name, --alphabet and
  // --alphabet-file, --scale and --score-matrix.
  const std::vector<std::string> names{
      "--subsets", "--greedy", "--alphabet",     "--alphabet-file", "--line",
      "--name",    "--scale",  "--score-matrix", "--strict",        "--help"};
  EXPECT_EQ(closest_options(GetParam().word, names), GetParam().expected);
}

// A swap counts as one edit: "hlep" differs from "help" in two places, which would be too many for
// four letters. "--score" is a prefix of --score-matrix, and two edits from --scale, too many for
// five letters, so only the first is suggested.
INSTANTIATE_TEST_SUITE_P(
    Words, ClosestOptions,
    ::testing::ValuesIn(std::vector<CloseCase>{
        {"--subset", {"--subsets"}},   // a prefix
        {"--subsetz", {"--subsets"}},  // a letter changed
        {"--sbusets", {"--subsets"}},  // two letters swapped
        {"--greeedy", {"--greedy"}},   // a letter added
        {"--stricter", {"--strict"}},  // two edits in a long word
        {"--alpha", {"--alphabet", "--alphabet-file"}},
        {"--score", {"--score-matrix"}},
        {"--lime", {"--line"}},  // --name is two edits away
        {"--nme", {"--name"}},
        {"--lin", {"--line"}},
        {"--hlep", {"--help"}},
        {"--scalr", {"--scale"}},
        {"--best", {}},  // two edits in a short word
        // Two edits are allowed from six letters on, not at five.
        {"--hepls", {}},
        {"--linexx", {"--line"}},
        {"--gr", {"--greedy"}},  // two letters are a prefix
        {"--frobnicate", {}},
        {"--s", {}},  // one letter is no prefix
        {"--", {}},
        {"-s", {}},
    }));

}  // namespace
}  // namespace raa
