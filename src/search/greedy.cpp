/*
 * Builds a chain of partitions from the finest one the constraints allow, merging two subsets at
 * each step. Each step tries every allowed pair and keeps the merge of highest value, which is
 * never undone, so a later partition need not be the best of its size. The chain ends when no
 * merge is allowed or, under seeds, within the chance limit.
 */
#include <algorithm>
#include <optional>

#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/greedy.hpp>

namespace raa {
namespace {

// The letters of label g.
LetterSet subset_of(const PartitionRow& row, std::int32_t g) {
  LetterSet letters = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    if (row[i] == g) letters |= LetterSet{1} << i;
  }
  return letters;
}

}  // namespace

std::vector<ScoredPartition> greedy_partitions(const PairTables& tables,
                                               const Goal& goal,
                                               const SubsetChoice& subsets,
                                               const SearchOptions& options) {
  const Constraints& constraints = options.constraints;
  const std::vector<LetterSet> groups = joined_groups(constraints);
  const bool seeds = goal.objective == Objective::seeds;
  double limit = 0;
  check_goal(goal);
  if (seeds) limit = goal.budget.chance_limit();
  // The partition as a result; under seeds, none when over the limit.
  const auto scored = [&](const PartitionRow& row,
                          std::size_t count) -> std::optional<ScoredPartition> {
    ScoredPartition result{count, goal.objective, row, 0.0};
    if (seeds) {
      const SeedProbabilities p = seed_probabilities(row, tables);
      // Written as a negated `<=` so that a NaN chance is refused too.
      if (!(p.chance <= limit)) return std::nullopt;
      result.value = p.match;
      result.chance = p.chance;
    } else {
      result.value = value_under(goal.objective, row, tables);
    }
    return result;
  };

  PartitionRow row;
  row.fill(-1);
  std::int32_t count = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (row[k] >= 0) continue;
    LetterSet with = LetterSet{1} << k;
    // The joined groups are disjoint, so at most one holds letter k; without one, the letter
    // starts alone. Labels are given in order of each subset's first letter, which makes the row
    // normalized.
    for (const LetterSet g : groups) {
      if ((g & with) != 0) with = g;
    }
    for (std::size_t i = k; i < AA_COUNT; ++i) {
      if ((with >> i & 1) != 0) row[i] = count;
    }
    ++count;
  }
  std::vector<ScoredPartition> chain;
  std::optional<ScoredPartition> step =
      scored(row, static_cast<std::size_t>(count));
  // A starting partition over the limit leaves the chain empty.
  while (step) {
    chain.push_back(*step);
    std::optional<ScoredPartition> chosen;
    for (std::int32_t i = 0; i < count; ++i) {
      for (std::int32_t j = i + 1; j < count; ++j) {
        if (!allowed(constraints, subset_of(row, i) | subset_of(row, j))) {
          continue;
        }
        // Merging j into i keeps the row normalized once the labels above
        // j move down by one.
        PartitionRow merged = row;
        // As i < j, a label just set to i is not lowered by the second test. Merging 2 into 0
        // turns labels 0 1 2 3 into 0 1 0 2.
        for (auto& label : merged) {
          if (label == j) label = i;
          if (label > j) --label;
        }
        const auto candidate =
            scored(merged, static_cast<std::size_t>(count - 1));
        // The strict comparison keeps the first pair found among equal values, so ties go to the
        // lowest i, then the lowest j.
        if (candidate && (!chosen || candidate->value > chosen->value)) {
          chosen = candidate;
        }
      }
    }
    step = chosen;
    if (step) {
      row = step->row;
      --count;
    }
  }
  // Sizes not asked for are dropped only now, since the chain has to pass through them to reach
  // smaller ones. The result runs from the fewest subsets to the most.
  std::reverse(chain.begin(), chain.end());
  std::erase_if(chain, [&](const ScoredPartition& partition) {
    return !subsets.contains(partition.subsets);
  });
  return chain;
}

}  // namespace raa
