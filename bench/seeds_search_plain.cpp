/*
 * Finds the partition of the first letters into k groups with the greatest match whose chance
 * stays within a limit, by depth-first search. best_seed_partition sets up a Walk, whose place()
 * assigns one letter per level, recomputes both sums from the row, and cuts branches that cannot
 * succeed. The best partition and the node count live in the Walk and are shared by the whole
 * recursion.
 */
#include "seeds_search_plain.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace raa::plain {
namespace {

struct Walk {
  std::size_t letters;
  std::size_t k;
  const std::array<double, PAIR_COUNT>& f;
  const std::array<double, PAIR_COUNT>& b;
  double limit;
  std::uint64_t most_nodes;
  // Allowance for rounding in the cuts, so that they do not drop a partition at the very edge; the
  // final test against the limit does without it.
  double slack;
  std::array<int, AA_COUNT> row{};
  SeedsBest best;

  // Match and chance of the first `placed` letters as `row` groups them,
  // the cells row by row.
  std::pair<double, double> sums(std::size_t placed) const {
    double match = 0;
    double chance = 0;
    for (std::size_t i = 0; i < placed; ++i) {
      for (std::size_t j = 0; j < placed; ++j) {
        if (row[i] != row[j]) continue;
        match += f[i * AA_COUNT + j];
        chance += b[i * AA_COUNT + j];
      }
    }
    return {match, chance};
  }

  void place(std::size_t next, std::size_t groups) {
    // The count stays above the limit once it passes it, so every later call returns here and the
    // recursion unwinds.
    if (++best.nodes > most_nodes) return;
    const auto [match, chance] = sums(next);
    // Sound as long as the cells of b are not negative: further letters can then only add chance.
    if (chance > limit + slack) return;
    if (next == letters) {
      if (groups != k || chance > limit) return;
      std::vector<std::uint32_t> subsets(groups, 0);
      for (std::size_t i = 0; i < letters; ++i) {
        subsets[static_cast<std::size_t>(row[i])] |= std::uint32_t{1} << i;
      }
      // Equal matches go to the smaller list of subset masks, so the result does not depend on the
      // order of the walk.
      if (!best.found || match > best.match ||
          (match == best.match && subsets < best.subsets)) {
        best.found = true;
        best.subsets = subsets;
        best.match = match;
        best.chance = chance;
      }
      return;
    }
    // Each letter left opens at most one group: with 1 group, 2 letters left and k = 4, at most 3
    // can be reached.
    if (groups + (letters - next) < k) return;
    if (best.found) {
      // Every pair with a letter still to place, as if it shared a subset.
      double open = 0;
      for (std::size_t i = 0; i < letters; ++i) {
        for (std::size_t j = 0; j < letters; ++j) {
          if (i >= next || j >= next) open += f[i * AA_COUNT + j];
        }
      }
      // Strictly below, less the slack, so that ties survive to be settled by their subsets.
      if (match + open < best.match - slack) return;
    }
    // g == groups opens a new group, up to k. Numbering groups by first appearance visits each
    // partition once: three letters with k = 3 give 5 complete rows, not 27.
    for (std::size_t g = 0; g <= std::min(groups, k - 1); ++g) {
      row[next] = static_cast<int>(g);
      place(next + 1, std::max(groups, g + 1));
    }
  }
};

}  // namespace

SeedsBest best_seed_partition(std::size_t letters, std::size_t k,
                              const std::array<double, PAIR_COUNT>& f_table,
                              const std::array<double, PAIR_COUNT>& b_table,
                              double limit, std::uint64_t most_nodes) {
  double total = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      total += f_table[i * AA_COUNT + j] + b_table[i * AA_COUNT + j];
    }
  }
  Walk walk{letters,      k,  f_table, b_table, limit, most_nodes,
            1e-9 * total, {}, {}};
  walk.place(0, 0);
  // Reaching most_nodes exactly still counts as finished. Otherwise best holds only the best found
  // before giving up.
  walk.best.finished = walk.best.nodes <= most_nodes;
  return walk.best;
}

}  // namespace raa::plain
