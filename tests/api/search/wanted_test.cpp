#include <gtest/gtest.h>

#include <vector>

#include <raa/search/search.hpp>

namespace raa {
namespace {

std::vector<std::size_t> subsets_of(const std::vector<ScoredPartition>& all) {
  std::vector<std::size_t> subsets;
  for (const ScoredPartition& result : all) subsets.push_back(result.subsets);
  return subsets;
}

// The results keep their order, whatever the order of the choice, and each
// keeps its row and value.
TEST(KeepWanted, KeepsTheWantedInTheirOrder) {
  std::vector<ScoredPartition> all;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) {
    all.push_back({k, Objective::score, {}, 0.5 * static_cast<double>(k), 0});
  }
  all[7].row[3] = 7;
  SubsetChoice choice{};
  EXPECT_TRUE(keep_wanted(all, choice).empty());
  choice[20] = choice[8] = choice[1] = true;
  const std::vector<ScoredPartition> kept = keep_wanted(all, choice);
  EXPECT_EQ(subsets_of(kept), (std::vector<std::size_t>{1, 8, 20}));
  EXPECT_EQ(kept[1].row, all[7].row);
  EXPECT_EQ(kept[1].value, 4.0);
  EXPECT_EQ(wanted_counts(choice), (std::vector<std::size_t>{1, 8, 20}));
  choice = all_subset_counts();
  EXPECT_EQ(subsets_of(keep_wanted(all, choice)), subsets_of(all));
  EXPECT_EQ(wanted_counts(choice), subsets_of(all));
  // Entry 0 stands for no number of subsets.
  choice.fill(false);
  choice[0] = true;
  EXPECT_TRUE(wanted_counts(choice).empty());
}

}  // namespace
}  // namespace raa
