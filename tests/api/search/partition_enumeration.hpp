#pragma once

// What the search tests share: random tables, every partition of the first
// letters, one by one, whether a partition meets constraints (checked here
// letter by letter, apart from the library's rule), and whether one
// partition merges two subsets of another.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>

namespace raa::test {

using Table = std::array<double, PAIR_COUNT>;

using Tables = PairTables;

// The options of a search that sets its threads and progress alone.
inline SearchOptions on_threads(unsigned threads,
                                std::function<void(double)> progress = {}) {
  SearchOptions options;
  options.threads = threads;
  options.progress = std::move(progress);
  return options;
}

// Random tables of the first `weighted` letters, the others weighing
// nothing. The joint table is symmetric, as frequencies are; the background
// one is drawn on its own, so that it is no product of margins.
inline Tables random_tables(std::uint32_t seed,
                            std::size_t weighted = AA_COUNT) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  Tables tables;
  for (std::size_t i = 0; i < weighted; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // Mostly small entries off the diagonal, as in substitution data.
      const double f = i == j ? 5 * draw(rng) : std::pow(draw(rng), 3);
      tables.f[pair_index(i, j)] = tables.f[pair_index(j, i)] = f / 100;
      tables.b[pair_index(i, j)] = draw(rng) / 100;
      tables.b[pair_index(j, i)] = draw(rng) / 100;
    }
  }
  return tables;
}

// Tables where only A and R weigh anything, apart more than together: f
// is 1/2 for A with A and R with R, b 1/4 for each of the four pairs. Apart
// they are worth ln 2 by the score and the information, and their chance
// is 1/2, together 1; their match is 1 either way.
inline Tables a_and_r_apart() {
  Tables tables;
  tables.f[pair_index(0, 0)] = tables.f[pair_index(1, 1)] = 0.5;
  tables.b[pair_index(0, 0)] = tables.b[pair_index(1, 1)] = 0.25;
  tables.b[pair_index(0, 1)] = tables.b[pair_index(1, 0)] = 0.25;
  return tables;
}

// Letter `to` made the same as letter `from` in both tables, its row and
// its column, so that partitions that swap them tie.
inline void make_alike(Tables& tables, std::size_t from, std::size_t to) {
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    tables.f[pair_index(to, j)] = tables.f[pair_index(from, j)];
    tables.b[pair_index(to, j)] = tables.b[pair_index(from, j)];
  }
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    tables.f[pair_index(j, to)] = tables.f[pair_index(j, from)];
    tables.b[pair_index(j, to)] = tables.b[pair_index(j, from)];
  }
}

// Calls `visit` with every partition of the first `letters` letters into
// exactly `subsets` subsets, as a row labelled by first appearance; the
// letters after them join subset 0.
inline void for_each_partition(
    std::size_t letters, std::size_t subsets,
    const std::function<void(const PartitionRow&)>& visit) {
  PartitionRow row{};
  std::function<void(std::size_t, std::size_t)> place = [&](std::size_t letter,
                                                            std::size_t used) {
    if (letter == letters) {
      if (used == subsets) visit(row);
      return;
    }
    // Too few letters left to open the subsets still missing.
    if (subsets - used > letters - letter) return;
    const std::size_t open = std::min(used + 1, subsets);
    for (std::size_t label = 0; label < open; ++label) {
      row[letter] = static_cast<std::int32_t>(label);
      place(letter + 1, std::max(used, label + 1));
    }
  };
  place(0, 0);
}

// Constraints written as letters: each letter of `apart` alone, the letters
// of each group of `together` in one subset, no subset above `max_size`.
struct Rules {
  std::string_view apart;
  std::vector<std::string_view> together;
  std::size_t max_size = AA_COUNT;
};

// The letters of a text, bit i for AA[i].
inline LetterSet letters_of(std::string_view text) {
  LetterSet set = 0;
  for (const char c : text) set |= LetterSet{1} << letter_index(c);
  return set;
}

// The rules as the library takes them.
inline Constraints constraints_of(const Rules& rules) {
  Constraints c;
  c.apart = letters_of(rules.apart);
  for (const std::string_view group : rules.together) {
    c.together.push_back(letters_of(group));
  }
  c.max_size = rules.max_size;
  return c;
}

// The options of a search under the rules.
inline SearchOptions constrained(const Rules& rules) {
  SearchOptions options;
  options.constraints = constraints_of(rules);
  return options;
}

// Whether the first `letters` letters of the row keep the rules; the
// letters after them are in no subset and named by no rule.
inline bool keeps(const Rules& rules, const PartitionRow& row,
                  std::size_t letters) {
  const auto at = [](char c) {
    return static_cast<std::size_t>(letter_index(c));
  };
  for (const char c : rules.apart) {
    for (std::size_t i = 0; i < letters; ++i) {
      if (i != at(c) && row[i] == row[at(c)]) return false;
    }
  }
  for (const std::string_view group : rules.together) {
    for (const char c : group) {
      if (row[at(c)] != row[at(group[0])]) return false;
    }
  }
  for (std::size_t i = 0; i < letters; ++i) {
    std::size_t size = 0;
    for (std::size_t j = 0; j < letters; ++j) size += row[j] == row[i];
    if (size > rules.max_size) return false;
  }
  return true;
}

// The subsets of the first `letters` letters of a row labelled 0 to k - 1
// by first appearance, each a set with bit i for AA[i].
inline std::vector<std::uint32_t> subsets_of(const PartitionRow& row,
                                             std::size_t letters) {
  std::vector<std::uint32_t> subsets;
  for (std::size_t i = 0; i < letters; ++i) {
    const auto label = static_cast<std::size_t>(row[i]);
    if (label >= subsets.size()) subsets.resize(label + 1);
    subsets[label] |= std::uint32_t{1} << i;
  }
  return subsets;
}

// The best by `value` of every partition of the first `letters` letters
// into k subsets that keeps the rules, and its subsets; no subsets when
// none keeps them. Of equal values the first met, for tables without ties.
struct BestKept {
  double value = -INFINITY;
  std::vector<std::uint32_t> subsets;
};

inline BestKept best_keeping(
    std::size_t letters, std::size_t k, const Rules& rules,
    const std::function<double(const PartitionRow&)>& value) {
  BestKept best;
  for_each_partition(letters, k, [&](const PartitionRow& row) {
    if (!keeps(rules, row, letters)) return;
    const double v = value(row);
    if (v > best.value) best = {v, subsets_of(row, letters)};
  });
  return best;
}

// Where the tie rule puts the 18 letters of no weight of a_and_r_apart()
// with A and R apart, k = 7 and subsets of at most 3 letters: five subsets
// of their own and the room beside A and R to fill, each subset in turn
// takes the fewest of them that leave a way to finish. A takes N (alone it
// would leave 18 letters for 5 x 3 + 2), R then D and C (17 letters for
// 5 x 3), and every later subset three.
inline PartitionRow a_and_r_in_seven_of_three() {
  constexpr std::array<std::string_view, 7> GROUPS{"AN",  "RDC", "QEG", "HIL",
                                                   "KMF", "PST", "WYV"};
  PartitionRow row{};
  for (std::size_t g = 0; g < GROUPS.size(); ++g) {
    for (const char c : GROUPS[g]) {
      row[static_cast<std::size_t>(letter_index(c))] =
          static_cast<std::int32_t>(g);
    }
  }
  return row;
}

// Every subset of the finer partition lies in one subset of the coarser,
// which has one subset fewer.
inline bool merges_two(const PartitionRow& finer, const PartitionRow& coarser) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      if (finer[i] == finer[j] && coarser[i] != coarser[j]) return false;
    }
  }
  return max_partition(finer) == max_partition(coarser) + 1;
}

}  // namespace raa::test
