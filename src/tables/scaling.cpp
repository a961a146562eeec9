#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>

namespace raa {
namespace {

// "weights[A][R]", the entry of pair_index(i, j) as the Python module's
// Tables(weights) indexes it, with letters.
std::string entry_name(std::size_t i, std::size_t j) {
  return std::string("weights[") + AA[i] + "][" + AA[j] + "]";
}

}  // namespace

double table_sum(const std::array<double, PAIR_COUNT>& table) {
  double sum = 0.0;
  for (const double value : table) sum += value;
  return sum;
}

std::array<double, PAIR_COUNT> pair_products(
    const std::array<double, AA_COUNT>& p) {
  std::array<double, PAIR_COUNT> b;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      b[pair_index(i, j)] = p[i] * p[j];
    }
  }
  return b;
}

std::array<double, AA_COUNT> row_sums(
    const std::array<double, PAIR_COUNT>& table) {
  std::array<double, AA_COUNT> sums{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      sums[i] += table[pair_index(i, j)];
    }
  }
  return sums;
}

PairTables scaled_tables(const std::array<double, PAIR_COUNT>& weights) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const double w = weights[pair_index(i, j)];
      if (!std::isfinite(w)) {
        throw ArgumentError(entry_name(i, j) +
                            " is not finite: " + shortest_text(w));
      }
      if (w < 0) {
        throw ArgumentError(entry_name(i, j) +
                            " is negative: " + shortest_text(w));
      }
      const double mirror = weights[pair_index(j, i)];
      if (w != mirror && std::isfinite(mirror) && mirror >= 0) {
        throw ArgumentError(entry_name(i, j) + " is " + shortest_text(w) +
                            " but " + entry_name(j, i) + " is " +
                            shortest_text(mirror) +
                            ": the weights are not symmetric");
      }
    }
  }
  // -0 weighs what 0 does, and no table keeps its sign: f = -0 / total would
  // be -0 and print as such.
  std::array<double, PAIR_COUNT> w;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    w[r] = weights[r] == 0 ? 0.0 : weights[r];
  }
  double total = table_sum(w);
  if (std::isinf(total)) {
    // 400 entries of at most DBL_MAX add up to less than 2^1033; scaling by
    // a power of two leaves every ratio as it was.
    for (double& value : w) value = std::ldexp(value, -16);
    total = table_sum(w);
  }
  if (total == 0) throw ArgumentError("the weights are all 0");

  PairTables tables;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) tables.f[r] = w[r] / total;
  tables.b = pair_products(row_sums(tables.f));
  return tables;
}

std::array<double, PAIR_COUNT> unit_sum(
    const std::array<double, PAIR_COUNT>& weights) {
  const double total = table_sum(weights);
  std::array<double, PAIR_COUNT> f;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) f[r] = weights[r] / total;
  // The sum of all but the last lies in [1/2, 2], so 1 - rest is exact
  // (Sterbenz), and rest + (1 - rest) rounds to 1 itself.
  double rest = 0.0;
  for (std::size_t r = 0; r + 1 < PAIR_COUNT; ++r) rest += f[r];
  // As far as 400 roundings of the sum can take it from 1.
  constexpr double SLACK = PAIR_COUNT * std::numeric_limits<double>::epsilon();
  const double last = 1.0 - rest;
  if (f.back() > 0 && rest >= 0.5 && last >= 0 &&
      std::fabs(last - f.back()) <= SLACK) {
    f.back() = last;
  }
  return f;
}

}  // namespace raa
