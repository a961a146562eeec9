/*
 * Scores a partition by summing the pair tables into cells, and finds the best one by a
 * depth-first walk over label rows. best_information_partition derives a rounding margin from the
 * tables, then starts the recursion in Walk with no letter placed. Each call extends the shared
 * row by one letter, and the same scoring serves finished rows and the bound on unfinished ones.
 */
#include "information_plain.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace raa::plain {

double information(const std::array<int, AA_COUNT>& row, std::size_t letters,
                   std::size_t groups,
                   const std::array<double, PAIR_COUNT>& f_table,
                   const std::array<double, PAIR_COUNT>& b_table) {
  std::vector<double> f(groups * groups, 0.0);
  std::vector<double> b(groups * groups, 0.0);
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      // Labels must lie in 0 to groups - 1, or the index leaves the vectors; with 3 groups, labels
      // 2 and 1 give cell 7.
      const auto cell = static_cast<std::size_t>(row[i]) * groups +
                        static_cast<std::size_t>(row[j]);
      f[cell] += f_table[i * AA_COUNT + j];
      b[cell] += b_table[i * AA_COUNT + j];
    }
  }
  std::vector<double> terms;
  for (std::size_t cell = 0; cell < f.size(); ++cell) {
    if (f[cell] > 0 && b[cell] > 0) {
      terms.push_back(f[cell] * std::log(f[cell] / b[cell]));
    }
  }
  // Adding in sorted order makes the same terms give the same bits, however the subsets are
  // numbered.
  std::sort(terms.begin(), terms.end(),
            [](double x, double y) { return std::strong_order(x, y) < 0; });
  double sum = 0.0;
  for (const double term : terms) sum += term;
  return sum;
}

namespace {

struct Walk {
  std::size_t letters;
  std::size_t k;
  const std::array<double, PAIR_COUNT>& f;
  const std::array<double, PAIR_COUNT>& b;
  std::uint64_t most_nodes;
  double slack;
  std::array<int, AA_COUNT> row{};
  Best best;

  std::vector<std::uint32_t> subsets_of(std::size_t groups) const {
    std::vector<std::uint32_t> subsets(groups, 0);
    for (std::size_t i = 0; i < letters; ++i) {
      subsets[static_cast<std::size_t>(row[i])] |= std::uint32_t{1} << i;
    }
    return subsets;
  }

  // Letters before `next` placed in `groups` subsets.
  void place(std::size_t next, std::size_t groups) {
    // Calls still pending when the budget runs out count themselves too, so nodes ends above
    // most_nodes, which marks the walk as unfinished.
    if (++best.nodes > most_nodes) return;
    if (next == letters) {
      if (groups != k) return;
      const double value = information(row, letters, groups, f, b);
      const auto subsets = subsets_of(groups);
      if (best.subsets.empty() || value > best.value ||
          (value == best.value && subsets < best.subsets)) {
        best.subsets = subsets;
        best.value = value;
      }
      return;
    }
    if (groups + (letters - next) < k) return;
    // The refinement bound: the free letters each in a subset of its own.
    if (!best.subsets.empty()) {
      std::array<int, AA_COUNT> alone = row;
      for (std::size_t i = next; i < letters; ++i) {
        alone[i] = static_cast<int>(groups + i - next);
      }
      const double bound =
          information(alone, letters, groups + letters - next, f, b);
      // Both sides are rounded sums; the slack keeps a node whose bound falls just short of a tie.
      if (bound < best.value - slack) return;
    }
    // At most one unused label is tried, so each partition comes up once, under its normalized
    // labels.
    for (std::size_t g = 0; g <= std::min(groups, k - 1); ++g) {
      row[next] = static_cast<int>(g);
      place(next + 1, std::max(groups, g + 1));
    }
  }
};

}  // namespace

Best best_information_partition(std::size_t letters, std::size_t k,
                                const std::array<double, PAIR_COUNT>& f_table,
                                const std::array<double, PAIR_COUNT>& b_table,
                                std::uint64_t most_nodes) {
  double total = 0;
  double widest = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      const double f = f_table[i * AA_COUNT + j];
      total += f;
      if (f > 0) {
        // A zero background under a positive f makes this infinite, and the slack with it, so the
        // bound then cuts nothing.
        widest =
            std::max(widest, std::abs(std::log(f / b_table[i * AA_COUNT + j])));
      }
    }
  }
  Walk walk{letters, k,          f_table,
            b_table, most_nodes, 1e-9 * total * (1 + widest),
            {},      {}};
  walk.place(0, 0);
  walk.best.finished = walk.best.nodes <= most_nodes;
  return walk.best;
}

}  // namespace raa::plain
