#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/seeds/model.hpp>

#include "seeds_plain.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

// The alphabets the model is held to: every line of the catalogue and the
// two ends, one group and 20.
std::vector<PartitionRow> alphabets() {
  PartitionTable table{};
  const ReadResult read = read_partitions(
      std::string(RAA_EXAMPLES_DIR) + "/catalogue.txt", table, nullptr);
  std::vector<PartitionRow> rows(table.begin(), table.begin() + read.count);
  rows.push_back(PartitionRow{});
  rows.push_back(test::singletons());
  return rows;
}

TEST(SeedProbabilities, AreTheSumsOfThe400Cells) {
  for (const PartitionRow& row : alphabets()) {
    const SeedProbabilities fast = seed_probabilities(row, blosum62_tables());
    const plain::Probabilities sums =
        plain::seed_probabilities(row, blosum62_tables());
    EXPECT_NEAR(fast.match, sums.match, 1e-15);
    EXPECT_NEAR(fast.chance, sums.chance, 1e-15);
  }
  // One group holds every pair: both tables add up to 1, BLOSUM62's joint
  // frequencies as published to within their rounding.
  const SeedProbabilities one =
      seed_probabilities(PartitionRow{}, blosum62_tables());
  EXPECT_NEAR(one.match, 1, 1e-6);
  EXPECT_NEAR(one.chance, 1, 1e-12);
}

TEST(ChanceHits, AndTheWeightABudgetGives) {
  EXPECT_DOUBLE_EQ(chance_hits(0.5, 3), 0.125);
  EXPECT_EQ(weight_for_budget(0.5, 0.125), 3u);  // s^w = C is within it
  EXPECT_EQ(weight_for_budget(0.5, 0.124), 4u);
  EXPECT_EQ(weight_for_budget(0.05, 0.9), 1u);
  // 0.9^32 = 0.034: no weight up to 32 reaches 1e-7; s = 1 never does.
  EXPECT_EQ(weight_for_budget(0.9, 1e-7), std::nullopt);
  EXPECT_EQ(weight_for_budget(1.0, 0.5), std::nullopt);
  // 0.6^31 = 1.3e-7 > 1e-7 >= 0.6^32 = 7.96e-8: the last weight accepted.
  EXPECT_EQ(weight_for_budget(0.6, 1e-7), 32u);
}

// Sensitivities derived by hand: placements that share no column are
// independent events.
struct Derived {
  std::string pattern;
  std::size_t length;
  double match;
  double expected;
  friend void PrintTo(const Derived& c, std::ostream* os) {
    *os << c.pattern << " in " << c.length << " at " << c.match;
  }
};

class HandDerived : public ::testing::TestWithParam<Derived> {};

TEST_P(HandDerived, Sensitivity) {
  const Derived& c = GetParam();
  EXPECT_NEAR(model_sensitivity(parse_seed(c.pattern), c.match, c.length),
              c.expected, 1e-15);
}

constexpr double P = 0.3;
INSTANTIATE_TEST_SUITE_P(
    Model, HandDerived,
    ::testing::Values(
        // 1 - (1 - p)^L
        Derived{"1", 5, P, 1 - std::pow(1 - P, 5)},
        // A placement, or two: P(A or B) = P(A) + P(B) - P(A and B).
        Derived{"111", 3, P, P* P* P}, Derived{"11", 3, P, 2 * P* P - P* P* P},
        Derived{"101", 4, P, 2 * P* P - P* P* P* P},
        Derived{"1001", 5, P, 2 * P* P - P* P* P* P},
        // Three: A and C share a column, A and B, B and C none.
        Derived{"101", 5, P,
                3 * P* P - 2 * std::pow(P, 4) - P* P* P + std::pow(P, 5)},
        // A region shorter than the seed, and the ends of p.
        Derived{"11", 1, P, 0}, Derived{"1101", 40, 0, 0},
        Derived{"1101", 4, 1, 1}, Derived{"10111", 40, 1, 1}));

// Every pattern of span up to 7 against every region of its length and a
// few more columns.
TEST(ModelSensitivity, AgreesWithEveryRegionEnumerated) {
  for (std::size_t span = 1; span <= 7; ++span) {
    for (std::uint32_t inner = 0; inner < (1U << (span > 2 ? span - 2 : 0));
         ++inner) {
      const std::uint32_t ones =
          span == 1 ? 1U : 1U | inner << 1 | 1U << (span - 1);
      const Seed seed{ones, span};
      for (const std::size_t length : {span, span + 3, std::size_t{13}}) {
        for (const double match : {0.2, 0.75}) {
          EXPECT_NEAR(model_sensitivity(seed, match, length),
                      plain::sensitivity_by_regions(seed.text(), match, length),
                      1e-14)
              << seed.text() << " in " << length << " at " << match;
        }
      }
    }
  }
}

// Spans 1 to 32, by inclusion and exclusion over a few placements: random
// patterns of every span, the 0s at most 16, and the two widest automata
// (a million states each).
TEST(ModelSensitivity, AgreesWithInclusionAndExclusionForEverySpan) {
  struct Case {
    std::string pattern;
    std::size_t extra;  // columns beyond the span
    double match;
  };
  std::vector<Case> cases = {
      {"1" + std::string(16, '0') + std::string(15, '1'), 5, 0.9},
      {std::string(15, '1') + std::string(16, '0') + "1", 3, 0.6}};
  std::mt19937 rng(26);
  for (std::size_t span = 1; span <= MAX_SEED_SPAN; ++span) {
    for (int draw = 0; draw < 3; ++draw) {
      std::string pattern(span, '1');
      std::size_t zeros = 0;
      for (std::size_t i = 1; i + 1 < span; ++i) {
        if (rng() % 2 == 0 && zeros < MAX_SEED_ZEROS) {
          pattern[i] = '0';
          ++zeros;
        }
      }
      cases.push_back(
          {pattern, static_cast<std::size_t>(draw) * 3, draw == 1 ? 0.5 : 0.9});
    }
  }
  for (const Case& c : cases) {
    const std::size_t length = c.pattern.size() + c.extra;
    EXPECT_NEAR(model_sensitivity(parse_seed(c.pattern), c.match, length),
                plain::sensitivity_by_placements(c.pattern, c.match, length),
                1e-13)
        << c.pattern << " in " << length << " at " << c.match;
  }
}

// Ma, Tromp & Li (2002), PatternHunter: in a region of 64 columns at 70%
// similarity, the 11-mer finds 0.300196 and their spaced seed of weight 11
// 0.467122, the best of all of weight 11 within span 18 (found here as its
// mirror image, whose text comes first).
TEST(ModelSensitivity, GivesThePublishedFigures) {
  EXPECT_NEAR(model_sensitivity(contiguous_seed(11), 0.7, 64), 0.300196, 5e-7);
  EXPECT_NEAR(model_sensitivity(parse_seed("111010010100110111"), 0.7, 64),
              0.467122, 5e-7);
  const PatternSearch best = best_pattern(11, 18, 0.7, 64, 4);
  EXPECT_EQ(best.best.text(), "111011001010010111");
  EXPECT_NEAR(best.sensitivity, 0.467122, 5e-7);
}

TEST(ModelSensitivity, RefusesWhatIsNoModel) {
  const Seed seed = parse_seed("11");
  EXPECT_THROW(model_sensitivity(seed, -0.1, 10), SeedError);
  EXPECT_THROW(model_sensitivity(seed, 1.5, 10), SeedError);
  EXPECT_THROW(model_sensitivity(seed, std::nan(""), 10), SeedError);
  EXPECT_THROW(model_sensitivity(seed, 0.5, MAX_REGION_LENGTH + 1), SeedError);
  EXPECT_GT(model_sensitivity(seed, 0.5, MAX_REGION_LENGTH), 0.999);
}

// The states of 1 0^16 1^15, level by level: 1, 1, then 2^1 to 2^16 for
// the levels after each 0, then 2^16 for the 14 levels after the last.
TEST(Automaton, HasTheStatesCountedByHand) {
  EXPECT_EQ(automaton_states(contiguous_seed(32)), 32u);
  EXPECT_EQ(automaton_states(
                parse_seed("1" + std::string(16, '0') + std::string(15, '1'))),
            2 + (std::size_t{1} << 17) - 2 + 14 * (std::size_t{1} << 16));
  EXPECT_EQ(automaton_states(parse_seed("101")), 1u + 1u + 2u);
}

TEST(PatternCount, SumsTheStatesOfEveryPattern) {
  for (std::size_t weight = 1; weight <= 6; ++weight) {
    for (std::size_t max_span = weight; max_span <= 12; ++max_span) {
      std::uint64_t patterns = 0;
      double states = 0;
      for (std::size_t span = weight; span <= max_span; ++span) {
        for (std::uint32_t ones = 0; ones < (1U << span); ++ones) {
          const Seed seed{ones, span};
          if (seed.weight() != weight || !seed.is_one(0) ||
              !seed.is_one(span - 1)) {
            continue;
          }
          ++patterns;
          states += static_cast<double>(automaton_states(seed));
        }
      }
      const PatternCount count = count_patterns(weight, max_span, 10);
      EXPECT_EQ(count.patterns, patterns) << weight << " " << max_span;
      EXPECT_EQ(count.steps, 10 * states) << weight << " " << max_span;
    }
  }
}

TEST(BestPattern, IsTheBestOfEveryPatternTried) {
  struct Case {
    std::size_t weight, max_span, length;
    double match;
  };
  for (const Case c :
       {Case{3, 7, 10, 0.6}, Case{4, 8, 12, 0.5}, Case{4, 9, 9, 0.8},
        Case{2, 6, 12, 0.3}, Case{1, 5, 8, 0.4}, Case{5, 5, 8, 0.4}}) {
    const std::string expected =
        plain::best_pattern(c.weight, c.max_span, c.match, c.length);
    for (const unsigned threads : {0U, 1U, 3U}) {
      const PatternSearch found =
          best_pattern(c.weight, c.max_span, c.match, c.length, threads);
      EXPECT_EQ(found.best.text(), expected)
          << c.weight << " within " << c.max_span << " on " << threads;
      EXPECT_EQ(found.sensitivity,
                model_sensitivity(found.best, c.match, c.length));
    }
  }
  // Where every column matches, every pattern finds them all: the tie goes
  // to the shortest, the contiguous seed.
  EXPECT_EQ(best_pattern(4, 8, 1.0, 8).best.text(), "1111");
}

// Weight 3 within span 5: 111; 1101 and 1011; 11001, 10101 and 10011. A
// pattern and its mirror image are run once: 4 of the 6.
TEST(BestPattern, RunsMirrorImagesOnce) {
  EXPECT_EQ(count_patterns(3, 5, 1).patterns, 6u);
  EXPECT_EQ(best_pattern(3, 5, 0.5, 10).patterns, 4u);
}

TEST(BestPattern, RefusesSpansOutOfReach) {
  EXPECT_THROW(best_pattern(0, 5, 0.5, 10), SeedError);
  EXPECT_THROW(best_pattern(6, 5, 0.5, 10), SeedError);
  EXPECT_THROW(best_pattern(4, 33, 0.5, 64), SeedError);
  EXPECT_THROW(best_pattern(4, 12, 0.5, 10), SeedError);
}

TEST(WidestPatternSpan, StaysWithinTheSteps) {
  for (const std::size_t weight : {2u, 6u, 8u, 11u, 20u, 32u}) {
    const std::size_t span = widest_pattern_span(weight, 64);
    EXPECT_GE(span, weight);
    if (span > weight) {
      EXPECT_LE(count_patterns(weight, span, 64).steps, MAX_PATTERN_STEPS);
    }
    if (span < std::min(weight + MAX_SEED_ZEROS, MAX_SEED_SPAN)) {
      EXPECT_GT(count_patterns(weight, span + 1, 64).steps, MAX_PATTERN_STEPS);
    }
  }
  // Weight 8 within 16, the search a user may run in seconds.
  EXPECT_GE(widest_pattern_span(8, 64), 16u);
}

// The automaton's size: at most w 2^(span - w) states for every seed of a
// span up to 14, as many for the 0s right after the first 1.
TEST(Automaton, HasAtMostWTimesTwoToTheZerosStates) {
  for (std::size_t span = 1; span <= 14; ++span) {
    for (std::uint32_t inner = 0; inner < (1U << (span > 2 ? span - 2 : 0));
         ++inner) {
      std::string text(span, '1');
      for (std::size_t i = 1; i + 1 < span; ++i) {
        if ((inner >> (i - 1) & 1U) == 0) text[i] = '0';
      }
      const Seed seed = parse_seed(text);
      const std::size_t zeros = span - seed.weight();
      EXPECT_LE(automaton_states(seed), seed.weight() << zeros) << text;
    }
    if (span < 2) continue;
    const std::size_t w = 2 + span / 2;
    if (w > span) continue;
    const std::string worst =
        "1" + std::string(span - w, '0') + std::string(w - 1, '1');
    EXPECT_EQ(automaton_states(parse_seed(worst)), w << (span - w)) << worst;
  }
  EXPECT_EQ(automaton_states(
                parse_seed("1" + std::string(16, '0') + std::string(15, '1'))),
            std::size_t{1} << 20);
}

}  // namespace
}  // namespace raa
