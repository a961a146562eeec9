/*
 * Checks seeds written as strings of 1 and 0: which strings parse_seed refuses and for what
 * reason, that both of its limits can be reached exactly, and that contiguous_seed gives the same
 * seed as parsing a run of 1s.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <raa/seeds/seed.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

struct Refused {
  std::string text;
  std::string reason;
  // The quotes keep the empty pattern and the one holding a space visible in a failure message.
  friend void PrintTo(const Refused& c, std::ostream* os) {
    *os << "'" << c.text << "'";
  }
};

class RefusedSeed : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedSeed, SaysWhy) {
  EXPECT_ERROR(SeedError, parse_seed(GetParam().text), GetParam().reason);
}

const std::string ZEROS_17 = "1" + std::string(17, '0') + "1";
const std::string SPAN_33(33, '1');

// The 33-column pattern with 31 0s breaks both limits and is refused for its span, so the span
// takes precedence. ZEROS_17 spans only 19 columns and breaks the limit on 0s alone.
INSTANTIATE_TEST_SUITE_P(
    Patterns, RefusedSeed,
    ::testing::Values(Refused{"", "a seed needs at least one 1"},
                      Refused{"1121", "a seed is written with 1 and 0 alone"},
                      Refused{"11 1", "a seed is written with 1 and 0 alone"},
                      Refused{"0111", "a seed begins and ends with 1"},
                      Refused{"1110", "a seed begins and ends with 1"},
                      Refused{"0", "a seed begins and ends with 1"},
                      Refused{SPAN_33, "a seed spans at most 32 columns"},
                      Refused{"1" + std::string(31, '0') + "1",
                              "a seed spans at most 32 columns"},
                      Refused{ZEROS_17, "a seed has at most 16 0s"}));

TEST(Seed, TakesEveryPatternWithinTheLimits) {
  const Seed one = parse_seed("1");
  EXPECT_EQ(one.span, 1u);
  EXPECT_EQ(one.weight(), 1u);
  const Seed spaced = parse_seed("110100111");
  EXPECT_EQ(spaced.span, 9u);
  EXPECT_EQ(spaced.weight(), 6u);
  // Bit i is column i counted from the left, so the mask mirrors the text: columns 0, 1, 3, 6, 7
  // and 8 hold a 1.
  EXPECT_EQ(spaced.ones, 0b111001011u);
  EXPECT_EQ(spaced.text(), "110100111");
  // The ends of both limits: span 32, and 16 0s.
  EXPECT_EQ(parse_seed(std::string(32, '1')).weight(), 32u);
  // 1 + 16 + 15 = 32 columns, so this pattern sits on both limits at once.
  const std::string sixteen = "1" + std::string(16, '0') + std::string(15, '1');
  EXPECT_EQ(parse_seed(sixteen).text(), sixteen);
  EXPECT_EQ(parse_seed("1" + std::string(16, '0') + "1").weight(), 2u);
}

TEST(Seed, ContiguousOfEveryWeight) {
  EXPECT_EQ(contiguous_seed(1), parse_seed("1"));
  EXPECT_EQ(contiguous_seed(5), parse_seed("11111"));
  EXPECT_EQ(contiguous_seed(32), parse_seed(std::string(32, '1')));
  EXPECT_THROW(contiguous_seed(0), SeedError);
  EXPECT_THROW(contiguous_seed(33), SeedError);
}

}  // namespace
}  // namespace raa
