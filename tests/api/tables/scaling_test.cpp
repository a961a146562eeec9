#include <gtest/gtest.h>

#include <array>

#include <raa/tables/scaling.hpp>

namespace raa {
namespace {

// Ten ordered pairs of weight 1: each is 0.1 as a double, and ten of them add
// up to 0.9999999999999999, not 1.
std::array<double, PAIR_COUNT> ten_ones() {
  std::array<double, PAIR_COUNT> w{};
  for (std::size_t k = 0; k < 5; ++k) {
    w[pair_index(k, k + 1)] = w[pair_index(k + 1, k)] = 1;
  }
  return w;
}

double sum_of(const std::array<double, PAIR_COUNT>& f) {
  double sum = 0;
  for (const double x : f) sum += x;
  return sum;
}

TEST(UnitSum, LastEntryTakesUpTheRounding) {
  std::array<double, PAIR_COUNT> w = ten_ones();
  w.back() = 1;
  const auto f = unit_sum(w);
  EXPECT_EQ(sum_of(f), 1.0);
  EXPECT_EQ(f[pair_index(0, 1)], 1.0 / 11);
  EXPECT_NEAR(f.back(), 1.0 / 11, 1e-15);
}

// A pair with no weight is not given the rounding: it stays 0, and the sum
// stays a rounding short of 1.
TEST(UnitSum, APairOfNoWeightStaysZero) {
  const auto f = unit_sum(ten_ones());
  EXPECT_EQ(f.back(), 0.0);
  EXPECT_EQ(f[pair_index(0, 1)], 0.1);
  EXPECT_EQ(sum_of(f), 0.9999999999999999);
}

}  // namespace
}  // namespace raa
