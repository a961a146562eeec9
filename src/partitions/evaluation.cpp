#include "partitions/evaluation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "partitions/error.hpp"

namespace raa {

bool equals(const PartitionRow& p, const PartitionRow& q) {
  // Rows that group differently mostly differ already in which letters share
  // A's subset: a test without branches that lets most of them go at once.
  std::uint32_t with_a = 0;
  for (std::size_t k = 1; k < AA_COUNT; ++k) {
    with_a |= static_cast<std::uint32_t>((p[k] == p[0]) != (q[k] == q[0]));
  }
  if (with_a != 0) return false;
  std::uint32_t any = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    any |= static_cast<std::uint32_t>(p[k]) | static_cast<std::uint32_t>(q[k]);
  }
  if (any < 64) {
    // Both rows group alike when the letters of each label of p carry one
    // label in q, and both rows have as many labels. The table keeps the
    // last q label seen for each p label; every letter must find its own.
    std::array<std::uint8_t, 64> q_of_p;
    std::uint64_t p_used = 0;
    std::uint64_t q_used = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      q_of_p[static_cast<std::size_t>(p[k])] = static_cast<std::uint8_t>(q[k]);
      p_used |= std::uint64_t{1} << p[k];
      q_used |= std::uint64_t{1} << q[k];
    }
    std::uint32_t differ = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      differ |= q_of_p[static_cast<std::size_t>(p[k])] ^
                static_cast<std::uint32_t>(q[k]);
    }
    return differ == 0 && std::popcount(p_used) == std::popcount(q_used);
  }
  PartitionRow a = p;
  PartitionRow b = q;
  normalize(a);
  normalize(b);
  return a == b;
}

std::int32_t max_partition(const PartitionRow& row) {
  return std::max(0, *std::max_element(row.begin(), row.end()));
}

void display_subset_matching_matrix(const PartitionRow& row,
                                    std::ostream& out) {
  // The braces, 400 flags, 399 commas and 20 newlines.
  std::array<char, 2 + PAIR_COUNT + (PAIR_COUNT - 1) + AA_COUNT> text;
  std::size_t size = 0;
  text[size++] = '{';
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      text[size++] = row[i] == row[j] ? '1' : '0';
      if (i + 1 < AA_COUNT || j + 1 < AA_COUNT) text[size++] = ',';
    }
    text[size++] = '\n';
  }
  text[size++] = '}';
  out.write(text.data(), static_cast<std::streamsize>(size));
  if (!out.good()) throw WriteError();
}

double eval_partition(const PartitionRow& row,
                      const std::array<double, PAIR_COUNT>& f_table,
                      const std::array<double, PAIR_COUNT>& b_table) {
  // The letters of each label that occurs, as bits in AA order, the labels
  // in increasing order. A label no letter carries adds nothing, so the sum
  // is the same, to the bit, as walking every label from 0 to the largest,
  // and the cost does not depend on label size.
  std::array<std::uint32_t, AA_COUNT> subsets{};
  std::size_t count = 0;
  std::uint32_t any = 0;
  for (const std::int32_t label : row) any |= static_cast<std::uint32_t>(label);
  if (any < 32) {
    std::array<std::uint32_t, 32> letters{};
    std::uint32_t used = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      letters[static_cast<std::size_t>(row[k])] |= std::uint32_t{1} << k;
      used |= std::uint32_t{1} << row[k];
    }
    for (; used != 0; used &= used - 1) {
      subsets[count++] =
          letters[static_cast<std::size_t>(std::countr_zero(used))];
    }
  } else {
    PartitionRow labels = row;
    std::sort(labels.begin(), labels.end());
    const auto end = std::unique(labels.begin(), labels.end());
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (row[k] < 0) continue;
      const auto rank = static_cast<std::size_t>(
          std::lower_bound(labels.begin(), end, row[k]) - labels.begin());
      subsets[rank] |= std::uint32_t{1} << k;
    }
    count = static_cast<std::size_t>(end - labels.begin());
  }
  double sum = 0.0;
  for (std::size_t s = 0; s < count; ++s) {
    // The subset's letters in AA order, and its pairs with j outer, k inner.
    std::array<std::size_t, AA_COUNT> members;
    std::size_t size = 0;
    for (std::uint32_t bits = subsets[s]; bits != 0; bits &= bits - 1) {
      members[size++] = static_cast<std::size_t>(std::countr_zero(bits));
    }
    if (size == 0) continue;
    double f_sum = 0.0;
    double b_sum = 0.0;
    for (std::size_t j = 0; j < size; ++j) {
      const std::size_t base = members[j] * AA_COUNT;
      for (std::size_t k = 0; k < size; ++k) {
        f_sum += f_table[base + members[k]];
        b_sum += b_table[base + members[k]];
      }
    }
    if (f_sum > 0 && b_sum > 0) sum += f_sum * std::log(f_sum / b_sum);
  }
  return sum;
}

}  // namespace raa
