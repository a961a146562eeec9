#pragma once

// What the information and the seeds searches share around the branch and
// bound (walk in branch_and_bound.hpp), in stages:
//   1. The walks a search needs: for every k asked, one per number of
//      groups j of the positions that can make k subsets (add_walks), keyed
//      by j, and under seeds by the limit too.
//   2. run_walks: the bound's tables, with a share of the progress, then
//      every walk, each an equal share of the rest, in the order of keys.
//   3. best_completed: for every k, the partitions the walks of its j kept,
//      with the letters left out of the positions placed by the tie rule,
//      each valued by the objective's own sum; the highest that counts,
//      ties by the subsets in normalized order, each read as a number with
//      bit i for AA[i], the smallest first.
// Not installed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <raa/search/constraints.hpp>

#include "search/branch_and_bound.hpp"
#include "search/positions.hpp"

namespace raa::detail {

// What a search on the first letters found: for each query a partition
// meets (a k asked for, under seeds with its limit), in the order of the
// queries, the query's index, its k, the partition (subsets, each a set of
// letters with bit i for AA[i], in normalized order), its value by the
// objective's own sum (the information, or the match), under seeds its
// chance, and the nodes the branch and bound visited for it.
struct BoundResult {
  std::vector<std::size_t> queries;
  std::vector<std::size_t> subsets;
  std::vector<std::vector<LetterSet>> partitions;
  std::vector<double> values;
  std::vector<double> chances;
  std::vector<std::uint64_t> nodes;
};

template <class Key>
using Walks = std::map<Key, Kept>;

// Stage 1: a walk under key_of(j) for every number of groups j that can
// complete a partition into k subsets; the largest such j, or 0.
template <class Key, class KeyOf>
std::size_t add_walks(const Positions& positions, std::size_t k,
                      const KeyOf& key_of, Walks<Key>& walks) {
  std::size_t most = 0;
  for (std::size_t j = 1; j <= std::min(k, positions.n); ++j) {
    if (completes(positions, j, k)) {
      walks[key_of(j)];
      most = j;
    }
  }
  return most;
}

// Stage 2: `tables(report)` builds the bound's tables, reporting its share
// `tables_share` of the progress; then `walk(key, report)` runs each walk.
// `progress` is told the fraction done, and 1 at the end.
template <class Key, class Tables, class Walk>
void run_walks(Walks<Key>& walks, double tables_share,
               const std::function<void(double)>& progress,
               const Tables& tables, const Walk& walk) {
  const auto report = [&](double done) {
    if (progress) progress(std::min(1.0, done));
  };
  if (!walks.empty()) {
    tables([&](double done) { report(tables_share * done); });
    const double each = (1 - tables_share) / static_cast<double>(walks.size());
    double base = tables_share;
    for (auto& [key, kept] : walks) {
      kept = walk(key, [&](double done) { report(base + each * done); });
      base += each;
      report(base);
    }
  }
  report(1.0);
}

// What a completed partition is worth to the search: nothing when it does
// not count (over the limit under seeds).
struct Valued {
  double value = 0;
  double chance = 0;
};

// Stage 3 for query `query` of k subsets: the walks of its numbers of
// groups (those key_of(j) names that were walked), their partitions within
// `slack` of the best completed, valued by `value_of(partition)`
// (std::optional<Valued>), and the best appended to `result`; nothing when
// none counts.
template <class Key, class KeyOf, class ValueOf>
void best_completed(const Positions& positions, const Walks<Key>& walks,
                    std::size_t query, std::size_t k, const KeyOf& key_of,
                    double slack, const ValueOf& value_of,
                    BoundResult& result) {
  std::vector<const Kept*> searched;
  for (std::size_t j = 1; j <= std::min(k, positions.n); ++j) {
    if (!completes(positions, j, k)) continue;
    const auto at = walks.find(key_of(j));
    if (at != walks.end()) searched.push_back(&at->second);
  }
  const Completed tied = completed(positions, searched, slack, k);
  const std::vector<LetterSet>* chosen = nullptr;
  Valued chosen_value;
  for (const auto& partition : tied.partitions) {
    const std::optional<Valued> valued = value_of(partition);
    if (!valued) continue;
    if (chosen == nullptr || valued->value > chosen_value.value ||
        (valued->value == chosen_value.value && partition < *chosen)) {
      chosen = &partition;
      chosen_value = *valued;
    }
  }
  if (chosen == nullptr) return;
  result.queries.push_back(query);
  result.subsets.push_back(k);
  result.partitions.push_back(*chosen);
  result.values.push_back(chosen_value.value);
  result.chances.push_back(chosen_value.chance);
  result.nodes.push_back(tied.nodes);
}

}  // namespace raa::detail
