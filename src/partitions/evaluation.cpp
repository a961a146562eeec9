#include "partitions/evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "partitions/writer.hpp"

namespace raa {

bool equals(const PartitionRow& p, const PartitionRow& q) {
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
  Writer writer(out);
  writer.put('{');
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      writer.put(row[i] == row[j] ? '1' : '0');
      if (i + 1 < AA_COUNT || j + 1 < AA_COUNT) writer.put(',');
    }
    writer.put('\n');
  }
  writer.put('}');
  writer.flush();
}

double eval_partition(const PartitionRow& row,
                      const std::array<double, PAIR_COUNT>& f_table,
                      const std::array<double, PAIR_COUNT>& b_table) {
  // Visit only the labels that occur, in increasing order: a label no letter
  // carries adds nothing, so the sum is the same, to the bit, as walking every
  // label from 0 to the largest, and the cost does not depend on label size.
  PartitionRow labels = row;
  std::sort(labels.begin(), labels.end());
  const auto end = std::unique(labels.begin(), labels.end());
  double sum = 0.0;
  for (auto label = std::lower_bound(labels.begin(), end, 0); label != end;
       ++label) {
    double f_sum = 0.0;
    double b_sum = 0.0;
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      if (row[j] != *label) continue;
      for (std::size_t k = 0; k < AA_COUNT; ++k) {
        if (row[k] != *label) continue;
        f_sum += f_table[pair_index(j, k)];
        b_sum += b_table[pair_index(j, k)];
      }
    }
    if (f_sum > 0 && b_sum > 0) sum += f_sum * std::log(f_sum / b_sum);
  }
  return sum;
}

}  // namespace raa
