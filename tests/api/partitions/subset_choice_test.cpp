/*
 * Checks that a SubsetChoice acts as a set of numbers from 1 to 20, whether filled by its
 * constructor or by add, and that it refuses numbers outside that range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/partitions/subset_choice.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

// A set: the numbers in increasing order, each once, whatever the order and
// repeats they came in.
TEST(SubsetChoice, NumbersInIncreasingOrderEachOnce) {
  const SubsetChoice some{20, 8, 1, 8};
  EXPECT_EQ(some.counts(), (std::vector<std::size_t>{1, 8, 20}));
  EXPECT_EQ(some.largest(), 20U);
  EXPECT_FALSE(some.empty());
  // Asks about neighbours of the members and numbers out of range; contains answers false for the
  // latter, where add throws.
  for (const std::size_t k : {0U, 2U, 7U, 9U, 19U, 21U, 64U}) {
    EXPECT_FALSE(some.contains(k)) << k;
  }
  EXPECT_TRUE(some.contains(8));
  EXPECT_EQ(some, (SubsetChoice{1, 8, 20}));

  const SubsetChoice none;
  EXPECT_TRUE(none.empty());
  // 0 can stand for "none" because it is never a valid member.
  EXPECT_EQ(none.largest(), 0U);
  EXPECT_TRUE(none.counts().empty());

  std::vector<std::size_t> every;
  for (std::size_t k = 1; k <= 20; ++k) every.push_back(k);
  EXPECT_EQ(SubsetChoice::all().counts(), every);
}

TEST(SubsetChoice, RefusesNumbersOutsideOneToTwenty) {
  SubsetChoice choice;
  EXPECT_ERROR(Error, choice.add(0),
               "a number of subsets is from 1 to 20, not 0");
  EXPECT_ERROR(Error, choice.add(21),
               "a number of subsets is from 1 to 20, not 21");
  EXPECT_THROW((SubsetChoice{3, 40}), Error);
  // A refused add leaves the set as it was.
  EXPECT_TRUE(choice.empty());
}

}  // namespace
}  // namespace raa
