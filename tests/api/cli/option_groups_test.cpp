/*
 * Checks how option values become settings and which ones are refused. Most tests fill a choice
 * structure by hand, leave the other members at their defaults, and compare the result with fixed
 * values or the built-in BLOSUM62 tables. Bad input shows in two ways: subsets_list returns
 * nullopt, while check_one_standard_input throws a ToolError that carries the exit status and
 * message.
 */
#include "cli/option_groups.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <raa/data/blosum62.hpp>
#include <raa/tables/background.hpp>

namespace raa {
namespace {

TEST(SubsetsList, NumbersRangesAndMixes) {
  const SubsetChoice expected{2, 3, 4, 10};
  EXPECT_EQ(subsets_list("2-4,10"), expected);
  // A set: order and repeats do not matter.
  EXPECT_EQ(subsets_list("10,2,3-4,4"), expected);
  EXPECT_EQ(subsets_list("10,4,3,2,10,2-3"), expected);
  EXPECT_EQ(subsets_list("20,1"), (SubsetChoice{1, 20}));
  // One bad element rejects the whole list; no partial set comes back. 4294967300 is 2^32 + 4, so
  // a parser that let it wrap in 32 bits would take it for 4, which is in range.
  for (const char* text :
       {"", "0", "21", "4-2", "2,,3", "2-", "-3", "1-2-3", "4294967300"}) {
    EXPECT_EQ(subsets_list(text), std::nullopt) << text;
  }
}

TablesChoice builtin(std::optional<std::string> background) {
  TablesChoice choice;
  choice.background = std::move(background);
  return choice;
}

// Without --tables, a background other than the implied one applies to
// the built-in joint table: f stays, b is the products of its frequencies.
TEST(ChosenTables, BackgroundOfTheBuiltInTables) {
  // The calls below share this stream, so the check at the end shows that none of them wrote a
  // message.
  std::ostringstream err;
  EXPECT_EQ(chosen_tables(builtin({}), err).tables.b, blosum62_tables().b);
  EXPECT_EQ(chosen_tables(builtin("implied"), err).tables.b,
            blosum62_tables().b);
  const ChosenTables robinson = chosen_tables(builtin("robinson"), err);
  EXPECT_EQ(robinson.tables.f, blosum62_tables().f);
  EXPECT_EQ(robinson.source, "BLOSUM62, built in; background robinson");
  const Frequencies p = robinson_frequencies();
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      EXPECT_EQ(robinson.tables.b[pair_index(i, j)], p[i] * p[j])
          << i << ' ' << j;
    }
  }
  EXPECT_EQ(err.str(), "");
}

TEST(ChosenCounting, TheReadingOfLowerCase) {
  EXPECT_EQ(chosen_counting({}).lowercase, Lowercase::insert);
  CountingChoice aligned;
  aligned.lowercase = "aligned";
  aligned.pseudocount = 0.5;
  const CountOptions options = chosen_counting(aligned);
  EXPECT_EQ(options.lowercase, Lowercase::aligned);
  EXPECT_EQ(options.pseudocount, 0.5);
  EXPECT_TRUE(options.clustering.enabled);
}

TEST(OneStandardInput, TwoDashesAreAUsageError) {
  const std::string dash = "-", file = "a.txt";
  // One dash passes beside a file name and a null value, which does not count as a dash.
  EXPECT_NO_THROW(check_one_standard_input(
      {{"--tables", &dash}, {"--background", &file}, {"--compare", nullptr}}));
  try {
    check_one_standard_input(
        {{"--compare", &dash}, {"--tables", &file}, {"--background", &dash}});
    ADD_FAILURE() << "no ToolError";
  } catch (const ToolError& error) {
    // The message names the two clashing options in list order and passes over --tables, which
    // reads a file.
    EXPECT_EQ(std::string(error.what()),
              "--compare and --background cannot both read standard input");
    EXPECT_EQ(error.status(), EXIT_USAGE);
    EXPECT_TRUE(error.shows_usage());
  }
}

TEST(ChosenClustering, IdentityOrNone) {
  EXPECT_TRUE(chosen_clustering({}).enabled);
  EXPECT_EQ(chosen_clustering({}).identity, DEFAULT_IDENTITY);
  CountingChoice full;
  full.identity = 100;
  EXPECT_EQ(chosen_clustering(full).identity, 100);
  CountingChoice none;
  none.no_clustering = true;
  EXPECT_FALSE(chosen_clustering(none).enabled);
}

}  // namespace
}  // namespace raa
