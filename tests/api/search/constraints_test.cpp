/*
 * Checks how limits on the subsets of a partition are read from text, combined, enforced and
 * written back as text. Overlapping groups of letters kept together are first joined, and a joined
 * group that clashes with the letters kept apart or with the largest size is an error. The same
 * limits then judge a single subset through allowed and a whole partition through meets. Letters
 * are compared as sets, so the order in which they are typed does not matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <raa/search/constraints.hpp>

#include "partition_enumeration.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using test::row_of;

// Constraints from text: rules("CW", {"FW"}, 20).
Constraints rules(std::string_view apart,
                  std::vector<std::string_view> together,
                  std::size_t max_size) {
  return test::constraints_of({apart, std::move(together), max_size});
}

// Groups that share a letter make one; groups of one letter hold nothing.
// Upper-case amino-acid letters only, as many as the rule asks at least:
// a repeated letter counts once.
TEST(LettersOf, AminoAcidLettersInUpperCaseAndEnoughOfThem) {
  EXPECT_EQ(letters_of("CW", APART_LETTERS), test::letters_of("CW"));
  EXPECT_EQ(letters_of("WC", APART_LETTERS), test::letters_of("CW"));
  EXPECT_EQ(letters_of("C", APART_LETTERS), test::letters_of("C"));
  EXPECT_EQ(letters_of("ILMV", GROUP_LETTERS), test::letters_of("ILMV"));
  EXPECT_EQ(letters_of("IL", GROUP_LETTERS), test::letters_of("IL"));
  for (const char* text : {"", "c", "CX", "C W", "B", "C,W", "CW\n"}) {
    EXPECT_EQ(letters_of(text, APART_LETTERS), std::nullopt) << text;
  }
  for (const char* text : {"I", "II", "", "Il", "IJ"}) {
    EXPECT_EQ(letters_of(text, GROUP_LETTERS), std::nullopt) << text;
  }
}

TEST(JoinedGroups, SharedLettersJoin) {
  // LM comes last and bridges IL and MV, two groups that shared nothing until then, so joining
  // must not depend on the input order. C alone asks for nothing and drops out. ILMV is expected
  // first although FW is given first.
  const Constraints c = rules("", {"FW", "IL", "C", "WY", "MV", "LM"}, 20);
  EXPECT_EQ(joined_groups(c),
            (std::vector<LetterSet>{test::letters_of("ILMV"),
                                    test::letters_of("FWY")}));
}

struct ContradictionCase {
  std::string name;
  friend void PrintTo(const ContradictionCase& c, std::ostream* os) {
    *os << c.name;
  }
  // A function, so the constraints are built when the test runs and not while the list of cases is
  // set up.
  std::function<Constraints()> constraints;
  std::string message;
};

class Contradictions : public ::testing::TestWithParam<ContradictionCase> {};

TEST_P(Contradictions, NamedInTheMessage) {
  EXPECT_ERROR(ConstraintsError, joined_groups(GetParam().constraints()),
               GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, Contradictions,
    ::testing::ValuesIn(std::vector<ContradictionCase>{
        {"apart_and_together", [] { return rules("CW", {"FW"}, AA_COUNT); },
         "W cannot be kept apart and together with F"},
        {"apart_in_a_joined_group",
         [] {
           // Y is paired only with W in the input, yet the message names FW: the clash is found on
           // the joined group FWY.
           return rules("Y", {"FW", "WY"}, AA_COUNT);
         },
         "Y cannot be kept apart and together with FW"},
        {"group_above_the_largest_subset",
         [] {
           // Neither group exceeds 3 by itself; they share L, and only the joined ILMV, with 4
           // letters, is too large.
           return rules("", {"IL", "LMV"}, 3);
         },
         "the letters ILMV kept together are 4, more than the largest subset "
         "of 3"},
        {"largest_subset_of_none", [] { return rules("", {}, 0); },
         "a largest subset of 0 letters holds no letter"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(Allowed, EachRuleOnItsOwn) {
  // ILMVF has exactly 5 letters and passes, so the limit is inclusive. ILM fails because it splits
  // ILMV, while AST touches neither rule.
  const Constraints c = rules("C", {"ILMV"}, 5);
  EXPECT_TRUE(allowed(c, test::letters_of("C")));
  EXPECT_FALSE(allowed(c, test::letters_of("CA")));
  EXPECT_TRUE(allowed(c, test::letters_of("ILMVF")));
  EXPECT_FALSE(allowed(c, test::letters_of("ILMVFW")));
  EXPECT_FALSE(allowed(c, test::letters_of("ILM")));
  EXPECT_TRUE(allowed(c, test::letters_of("AST")));
  // The letters not named here, A, S and T, share one further subset of three, within the limit of
  // 5.
  EXPECT_TRUE(meets(c, row_of({{"C", 1},
                               {"ILMV", 2},
                               {"FWY", 3},
                               {"HK", 4},
                               {"RNDQ", 5},
                               {"EGP", 6}})));
  EXPECT_FALSE(meets(c, row_of({{"C", 1}, {"ILMV", 2}})));  // 14 in one
}

TEST(ConstraintsText, OnlyThoseInForce) {
  EXPECT_EQ(constraints_text({}), "");
  EXPECT_EQ(constraints_text(rules("WC", {}, 20)), "apart C W");
  // Letters come out in the alphabet's order, not as typed: VILM as ILMV and YF as FY.
  EXPECT_EQ(constraints_text(rules("", {"VILM", "YF"}, 4)),
            "together ILMV FY; max-size 4");
  // 19 is the largest size that still restricts anything, so it is written, while 20 above is left
  // out.
  EXPECT_EQ(constraints_text(rules("C", {"ST"}, 19)),
            "apart C; together ST; max-size 19");
}

}  // namespace
}  // namespace raa
