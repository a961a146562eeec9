// The one entry of the searches, and the exact search under the score, in
// stages:
//   1. subset_terms: what each of the 2^20 letter sets adds as one subset,
//      nothing (NONE) for a set the constraints do not allow.
//   2. best_partition_sums (subset_program.cpp): for every set without the
//      first letter and every k, the best sum of terms over its partitions
//      into k subsets.
//   3. The whole set: the best over the subsets of the first letter, and
//      the first of them by the tie rule, for every k.
//   4. The rest of each partition, subset by subset, each the first by the
//      tie rule among those that reach the value left.

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>
#include <raa/search/seeds_search.hpp>

#include "base/tasks.hpp"
#include "search/positions.hpp"
#include "search/search_detail.hpp"
#include "search/subset_program.hpp"

namespace raa {
namespace detail {
namespace {

// The letters of an inner set, bit i for AA[i].
std::uint32_t letter_bits(Set set, std::size_t letters) {
  std::uint32_t bits = 0;
  for (const std::size_t b : each_bit(set)) {
    bits |= std::uint32_t{1} << (letters - 1 - b);
  }
  return bits;
}

// The tie rule: among the subsets offered, all reaching the same value, the
// one whose letters, read as a number with bit i for AA[i], is smallest.
struct FirstSubset {
  Set subset = 0;  // inner form; 0 until one is offered
  std::uint32_t bits = 0;
  void offer(Set candidate, std::uint32_t candidate_bits) {
    if (subset == 0 || candidate_bits < bits) {
      subset = candidate;
      bits = candidate_bits;
    }
  }
  void offer(const FirstSubset& other) {
    if (other.subset != 0) offer(other.subset, other.bits);
  }
};

// Among the subsets of the first letter of `set` that reach `target` with
// `parts` subsets for the rest, the one that comes first by the tie rule.
Set pick_subset(Set set, std::size_t parts, double target,
                const std::vector<double>& terms, const Levels* best,
                std::size_t letters) {
  const Set top = Set{1} << (std::bit_width(set) - 1);
  const Set others = set ^ top;
  FirstSubset first;
  for (Set x = others;; x = (x - 1) & others) {
    const Set subset = top | x;
    if (terms[subset] + best[others ^ x].level[parts] == target) {
      first.offer(subset, letter_bits(subset, letters));
    }
    if (x == 0) break;
  }
  if (first.subset == 0) {
    throw std::logic_error("search: no subset reaches its score");
  }
  return first.subset;
}

}  // namespace

// The sums are built up a letter at a time: the set's top letter joins the
// set below it, which has been summed, so the sets of one top letter can be
// summed side by side.
std::vector<double> subset_terms(std::size_t letters,
                                 const std::array<double, PAIR_COUNT>& f_table,
                                 const std::array<double, PAIR_COUNT>& b_table,
                                 unsigned threads,
                                 const Constraints& constraints) {
  const Set count = Set{1} << letters;
  std::vector<double> f(count);
  std::vector<double> b(count);
  for (std::size_t top = 0; top < letters; ++top) {
    const Set start = Set{1} << top;
    const std::size_t i = letters - 1 - top;
    run_in_pieces(start, threads, [&](std::size_t begin, std::size_t end) {
      for (auto rest = static_cast<Set>(begin); rest < end; ++rest) {
        double f_add = f_table[pair_index(i, i)];
        double b_add = b_table[pair_index(i, i)];
        for (const std::size_t bit : each_bit(rest)) {
          const std::size_t j = letters - 1 - bit;
          f_add += f_table[pair_index(i, j)] + f_table[pair_index(j, i)];
          b_add += b_table[pair_index(i, j)] + b_table[pair_index(j, i)];
        }
        f[start | rest] = f[rest] + f_add;
        b[start | rest] = b[rest] + b_add;
      }
    });
  }
  const bool constrained = constraints.any();
  run_in_pieces(count, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t set = begin; set < end; ++set) {
      f[set] =
          f[set] > 0 && b[set] > 0 ? f[set] * std::log(f[set] / b[set]) : 0;
      if (constrained && set != 0 &&
          !allowed(constraints, letter_bits(static_cast<Set>(set), letters))) {
        f[set] = NONE;
      }
    }
  });
  return f;
}

SubsetChoice first_counts(std::size_t letters) {
  SubsetChoice counts;
  for (std::size_t k = 1; k <= letters; ++k) counts.add(k);
  return counts;
}

std::vector<std::size_t> counts_within(std::size_t letters,
                                       const SubsetChoice& subsets,
                                       std::string_view search) {
  if (subsets.largest() > letters) {
    throw ArgumentError(std::string(search) +
                        ": numbers of subsets from 1 to the letters, " +
                        std::to_string(letters));
  }
  return subsets.counts();
}

LetterSetResult best_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SearchOptions& options,
    Kernel kernel) {
  const Constraints& constraints = options.constraints;
  if (letters == 0 || letters > AA_COUNT) {
    throw ArgumentError("search: 1 to 20 letters");
  }
  joined_groups(constraints);
  const unsigned threads = thread_count(options.threads);
  const std::vector<double> terms =
      subset_terms(letters, f_table, b_table, threads, constraints);
  const auto best = best_partition_sums(letters, terms.data(), threads, kernel,
                                        options.progress);

  // The whole set: the subset of A, then the best of the rest; each piece
  // of the subsets of A on its own, then the pieces' maxima.
  const Set a = Set{1} << (letters - 1);
  const Set others = a - 1;
  const auto for_each_first = [&](std::size_t begin, std::size_t end,
                                  const auto& visit) {
    for (auto x = static_cast<Set>(begin); x < end; ++x) {
      const double term = terms[a | x];
      const auto& level = best[others ^ x].level;
      const auto rest = static_cast<std::size_t>(std::popcount(others ^ x));
      for (std::size_t k = 1; k <= rest + 1; ++k) {
        visit(x, k, term + level[k - 1]);
      }
    }
  };
  std::vector<double> values(letters + 1, NONE);
  std::mutex merging;
  run_in_pieces(a, threads, [&](std::size_t begin, std::size_t end) {
    std::vector<double> piece(letters + 1, NONE);
    for_each_first(begin, end, [&](Set, std::size_t k, double value) {
      piece[k] = std::max(piece[k], value);
    });
    const std::lock_guard lock(merging);
    for (std::size_t k = 1; k <= letters; ++k) {
      values[k] = std::max(values[k], piece[k]);
    }
  });

  // The subset of A for every k in one more pass: the first by the tie rule
  // among those that reach the best value.
  std::vector<FirstSubset> first(letters + 1);
  run_in_pieces(a, threads, [&](std::size_t begin, std::size_t end) {
    std::vector<FirstSubset> piece(letters + 1);
    for_each_first(begin, end, [&](Set x, std::size_t k, double value) {
      if (value != NONE && value == values[k]) {
        piece[k].offer(a | x, letter_bits(a | x, letters));
      }
    });
    const std::lock_guard lock(merging);
    for (std::size_t k = 1; k <= letters; ++k) first[k].offer(piece[k]);
  });

  // The rest of each partition, subset by subset; one k to a task.
  LetterSetResult result{std::vector<std::vector<std::uint32_t>>(letters),
                         {values.begin() + 1, values.end()}};
  run_tasks(
      letters, threads,
      [&](std::size_t task) {
        const std::size_t k = task + 1;
        if (values[k] == NONE) return;
        auto& subsets = result.partitions[task];
        subsets.push_back(first[k].bits);
        Set set = (a | others) ^ first[k].subset;
        for (std::size_t parts = k - 1; parts-- > 0;) {
          const Set subset = pick_subset(set, parts, best[set].level[parts + 1],
                                         terms, best.get(), letters);
          subsets.push_back(letter_bits(subset, letters));
          set ^= subset;
        }
      },
      [] {});
  return result;
}

}  // namespace detail

std::vector<ScoredPartition> best_score_partitions(
    const PairTables& tables, const SubsetChoice& subsets,
    const SearchOptions& options) {
  if (subsets.empty()) {
    joined_groups(options.constraints);
    return {};
  }
  const detail::LetterSetResult found = detail::best_partitions_of_first(
      AA_COUNT, tables.f, tables.b, options, Kernel::automatic);
  std::vector<ScoredPartition> result;
  for (const auto& partition : found.partitions) {
    // A k no partition the constraints allow reaches has no subsets.
    if (partition.empty() || !subsets.contains(partition.size())) continue;
    ScoredPartition best{partition.size(), Objective::score,
                         detail::row_of(partition), 0.0};
    best.value = eval_partition(best.row, tables);
    result.push_back(best);
  }
  return result;
}

std::string_view objective_name(Objective objective) {
  switch (objective) {
    case Objective::score:
      return "score";
    case Objective::information:
      return "information";
    case Objective::seeds:
      return "seeds";
  }
  return "score";
}

double SeedBudget::chance_limit() const {
  return std::pow(chance, 1.0 / static_cast<double>(weight));
}

double value_under(Objective objective, const PartitionRow& row,
                   const PairTables& tables) {
  switch (objective) {
    case Objective::score:
      return eval_partition(row, tables);
    case Objective::information:
      return information(row, tables);
    case Objective::seeds:
      return seed_probabilities(row, tables).match;
  }
  return 0.0;
}

void check_goal(const Goal& goal) {
  if (goal.objective != Objective::seeds) return;
  const SeedBudget& budget = goal.budget;
  if (budget.weight < 1 || budget.weight > MOST_SEED_WEIGHT) {
    throw ArgumentError("seeds search: a weight from 1 to " +
                        std::to_string(MOST_SEED_WEIGHT));
  }
  if (!(budget.chance > 0 && budget.chance < 1)) {
    throw ArgumentError("seeds search: a chance above 0 and below 1");
  }
}

Goal goal_of(Objective objective, std::optional<unsigned> weight,
             std::optional<double> chance, const GoalNames& names) {
  const bool seeds = objective == Objective::seeds;
  for (const auto& [given, name] :
       {std::pair{weight.has_value(), names.weight},
        std::pair{chance.has_value(), names.chance}}) {
    if (given && !seeds) {
      throw GoalError(std::string(name) + " needs " + std::string(names.seeds));
    }
    if (!given && seeds) {
      throw GoalError(std::string(names.seeds) + " needs " + std::string(name));
    }
  }
  Goal goal{objective, {}};
  if (seeds) goal.budget = {*weight, *chance};
  check_goal(goal);
  return goal;
}

std::vector<ScoredPartition> best_partitions(const PairTables& tables,
                                             const Goal& goal,
                                             const SubsetChoice& subsets,
                                             const SearchOptions& options) {
  // Nothing asked is nothing searched, once the goal and the constraints
  // are known to be sound.
  check_goal(goal);
  joined_groups(options.constraints);
  if (subsets.empty()) return {};
  switch (goal.objective) {
    case Objective::score:
      return best_score_partitions(tables, subsets, options);
    case Objective::information:
      return best_information_partitions(tables, subsets, options);
    case Objective::seeds:
      return best_seed_partitions(tables, goal.budget, subsets, options);
  }
  return {};
}

}  // namespace raa
