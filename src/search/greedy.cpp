#include <algorithm>

#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/greedy.hpp>

namespace raa {

std::vector<ScoredPartition> greedy_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, Objective objective) {
  const auto value = [&](const PartitionRow& row) {
    return objective == Objective::score ? eval_partition(row, f_table, b_table)
                                         : information(row, f_table, b_table);
  };
  PartitionRow row;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    row[k] = static_cast<std::int32_t>(k);
  }
  std::vector<ScoredPartition> chain{{AA_COUNT, row, value(row)}};
  for (std::size_t subsets = AA_COUNT; subsets > 1; --subsets) {
    const auto count = static_cast<std::int32_t>(subsets);
    PartitionRow chosen{};
    double chosen_score = 0.0;
    bool any = false;
    for (std::int32_t i = 0; i < count; ++i) {
      for (std::int32_t j = i + 1; j < count; ++j) {
        // Merging j into i keeps the row normalized once the labels above
        // j move down by one.
        PartitionRow merged = row;
        for (auto& label : merged) {
          if (label == j) label = i;
          if (label > j) --label;
        }
        const double score = value(merged);
        if (!any || score > chosen_score) {
          chosen = merged;
          chosen_score = score;
          any = true;
        }
      }
    }
    row = chosen;
    chain.push_back({subsets - 1, row, chosen_score});
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace raa
