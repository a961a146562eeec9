#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/scheme_model.hpp>

#include "seeds_plain.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

const std::string MURPHY10 = "A RK NDQE C G H ILMV FWY P ST";

std::vector<SeedSymbol> four_symbols() {
  return {exact_symbol(), free_symbol(), parse_symbol("T=" + MURPHY10),
          parse_symbol("H=AGPST RNDQEHK CILMFWYV")};
}

plain::SchemeText text_of(const Scheme& scheme) {
  plain::SchemeText text;
  for (const SeedSymbol& s : scheme.symbols) {
    text.symbols.emplace_back(s.name, s.grouping);
  }
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    text.patterns.push_back(scheme.pattern_text(p));
  }
  return text;
}

// Random sets of one to three patterns of span up to 4 over four symbols,
// in regions of up to 8 columns: every region enumerated.
TEST(SchemeModel, IsEveryRegionEnumerated) {
  std::mt19937 random(33);
  const std::string names = "10TH";
  for (int trial = 0; trial < 60; ++trial) {
    std::string set;
    const int patterns = 1 + trial % 3;
    for (int p = 0; p < patterns; ++p) {
      std::string pattern;
      const std::size_t span = 1 + random() % 4;
      for (std::size_t i = 0; i < span; ++i) {
        const bool end = i == 0 || i + 1 == span;
        char c = names[random() % 4];
        if (end && c == '0') c = 'T';
        pattern += c;
      }
      if (set.find(pattern) != std::string::npos) continue;
      set += (set.empty() ? "" : ",") + pattern;
    }
    const Scheme scheme = make_scheme(four_symbols(), set);
    const std::size_t length = 1 + random() % 8;
    const double fast = scheme_sensitivity(
        scheme, column_types(scheme, blosum62_tables()), length);
    const double plain = plain::scheme_sensitivity_by_regions(
        text_of(scheme), blosum62_tables(), length);
    EXPECT_NEAR(fast, plain, 1e-13 + 1e-12 * plain) << set << " in " << length;
  }
}

// By hand: one placement of a pattern hits with the product of its p, and
// placements that share no column are independent.
TEST(SchemeModel, GivesWhatAHandDerivationGives) {
  const Scheme scheme = make_scheme(four_symbols(), "1T");
  const SchemeStatistics two = scheme_statistics(scheme, blosum62_tables(), 2);
  const double p1 =
      seed_probabilities(test::singletons(), blosum62_tables()).match;
  const SeedProbabilities t =
      seed_probabilities(four_symbols()[2].grouping, blosum62_tables());
  // A column matching 1 matches T too: the region of two columns is found
  // when column 1 matches 1 and column 2 matches T.
  EXPECT_NEAR(two.sensitivity, p1 * t.match, 1e-15);
  EXPECT_NEAR(two.pattern_match[0], p1 * t.match, 1e-15);
  EXPECT_NEAR(two.chance_hits,
              seed_probabilities(test::singletons(), blosum62_tables()).chance *
                  t.chance,
              1e-15);
  // A single symbol in L columns: 1 - (1 - p)^L; a set's chance is the sum.
  const SchemeStatistics single = scheme_statistics(
      make_scheme(four_symbols(), "T"), blosum62_tables(), 10);
  EXPECT_NEAR(single.sensitivity, 1 - std::pow(1 - t.match, 10), 1e-14);
  const SchemeStatistics set = scheme_statistics(
      make_scheme(four_symbols(), "T,H1"), blosum62_tables(), 10);
  EXPECT_DOUBLE_EQ(set.chance_hits,
                   set.pattern_chance[0] + set.pattern_chance[1]);
  EXPECT_GT(set.sensitivity, single.sensitivity);
}

// A seed of 1 and 0 read as a scheme: the general automaton gives what the
// fast one gives, for every alphabet and PatternHunter's seed.
TEST(SchemeModel, AgreesWithTheSeedsOwnAutomaton) {
  for (const std::string pattern :
       {"1", "11111111111", "111010010100110111", "1101", "1000000001"}) {
    for (const PartitionRow& alphabet :
         {test::singletons(), parse_symbol("T=" + MURPHY10).grouping}) {
      const Seed seed = parse_seed(pattern);
      const Scheme scheme = scheme_of(alphabet, seed);
      const double p = seed_probabilities(alphabet, blosum62_tables()).match;
      for (const std::size_t length : {5u, 64u, 300u}) {
        const double general = scheme_sensitivity(
            scheme, column_types(scheme, blosum62_tables()), length);
        EXPECT_NEAR(general, model_sensitivity(seed, p, length),
                    1e-12 * general + 1e-300)
            << pattern << " in " << length;
      }
      EXPECT_LE(scheme_automaton_states(
                    scheme, column_types(scheme, blosum62_tables())),
                automaton_states(seed));
    }
  }
}

TEST(SchemeModel, RefusesAnAutomatonBeyondItsLimit) {
  const std::string wide = "1" + std::string(16, '0') + std::string(15, '1');
  const std::string mirror = std::string(15, '1') + std::string(16, '0') + "1";
  EXPECT_ERROR(
      SchemeError,
      scheme_statistics(make_scheme(four_symbols(), wide + "," + mirror),
                        blosum62_tables(), 64),
      "the scheme's automaton passes 1048576 states, the most its "
      "model takes");
  EXPECT_ERROR(SeedError,
               scheme_statistics(make_scheme(four_symbols(), "1T"),
                                 blosum62_tables(), MAX_REGION_LENGTH + 1),
               "a region of at most 100000 columns expected");
}

TEST(SchemeModel, ColumnTypesAddUpToOne) {
  const Scheme scheme = make_scheme(four_symbols(), "1T0H");
  const ColumnTypes types = column_types(scheme, blosum62_tables());
  double total = 0;
  for (const double p : types.probabilities) total += p;
  // To 1, although BLOSUM62's joint frequencies add up to 1 - 5e-7: the type
  // of fewest symbols takes what the others leave.
  EXPECT_NEAR(total, 1, 1e-15);
  // The symbols as the pattern uses them: 1, T, 0, H. Every type holds the
  // free symbol, and the exact one only with all the others.
  ASSERT_TRUE(scheme.symbols[2].free());
  for (const std::uint32_t mask : types.masks) {
    EXPECT_NE(mask & 0b100U, 0U);
    if ((mask & 1U) != 0) {
      EXPECT_EQ(mask, 0b1111U);
    }
  }
}

}  // namespace
}  // namespace raa
