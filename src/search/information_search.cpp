// The exact search under the information, in stages (why the bound holds is
// told in information_search.hpp):
//   1. information_problem (information_bound.cpp): the tables checked, the
//      letters that weigh anything or that the constraints name put in
//      positions, the others left to place afterwards (positions.hpp).
//   2. bound_tables (information_bound.cpp): R and C of every set of
//      positions and their best sums over partitions (the subset program).
//   3. For every number of groups j of the positions that some k asked for
//      needs: a first partition from the greedy merge and a local search,
//      then the branch and bound (walk in branch_and_bound.hpp), which
//      keeps every partition whose value could equal the best.
//   4. For every k: the partitions kept for the j that k allows, each with
//      the unplaced letters placed by the tie rule, valued by information;
//      the best, ties by the rule.

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/information_search.hpp>

#include "base/tasks.hpp"
#include "search/bound_search.hpp"
#include "search/branch_and_bound.hpp"
#include "search/information_bound.hpp"
#include "search/information_search_detail.hpp"
#include "search/search_detail.hpp"

namespace raa {

InformationTablesError::InformationTablesError(const std::string& reason)
    : Error("the information search " + reason) {}

namespace detail {
namespace {

inline double phi(double f, double b) {
  return f > 0 && b > 0 ? f * std::log(f / b) : 0.0;
}

// The information of groups of positions, in any order of sums.
double value_of(const InformationProblem& p, const std::vector<int>& label,
                std::size_t groups) {
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  for (std::size_t x = 0; x < p.n(); ++x) {
    for (std::size_t y = 0; y < p.n(); ++y) {
      const std::size_t cell = pair_index(static_cast<std::size_t>(label[x]),
                                          static_cast<std::size_t>(label[y]));
      f[cell] += p.f[pair_index(x, y)];
      b[cell] += p.b[pair_index(x, y)];
    }
  }
  double sum = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t h = 0; h < groups; ++h) {
      sum += phi(f[pair_index(g, h)], b[pair_index(g, h)]);
    }
  }
  return sum;
}

// The set of the positions labelled g.
Set group_set(const Positions& pos, const std::vector<int>& label, int g) {
  Set set = 0;
  for (std::size_t x = 0; x < pos.n; ++x) {
    if (label[x] == g) set |= pos.bit(x);
  }
  return set;
}

// Moves single positions to other groups while that raises the value and
// the groups stay allowed.
double improve(const InformationProblem& p, std::vector<int>& label,
               std::size_t groups) {
  const Positions& pos = p.positions;
  double best = value_of(p, label, groups);
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t u = 0; u < p.n(); ++u) {
      const int from = label[u];
      const Set left = group_set(pos, label, from) ^ pos.bit(u);
      if (left == 0 || !pos.allowed(left)) continue;
      int chosen = from;
      for (std::size_t g = 0; g < groups; ++g) {
        if (static_cast<int>(g) == from) continue;
        const Set joined = group_set(pos, label, static_cast<int>(g));
        if (!pos.allowed(joined | pos.bit(u))) continue;
        label[u] = static_cast<int>(g);
        const double value = value_of(p, label, groups);
        if (value > best) {
          best = value;
          chosen = static_cast<int>(g);
          moved = true;
        }
        label[u] = from;
      }
      label[u] = chosen;
    }
  }
  return best;
}

// The value of a good partition into j groups for every j: from the finest
// partition the constraints allow, the greedy merge of allowed groups, then
// the local search. NONE for the j it does not reach.
std::vector<double> first_values(const InformationProblem& p) {
  const Positions& pos = p.positions;
  std::vector<double> firsts(p.n() + 1, NONE);
  const std::vector<Set> finest = finest_groups(pos);
  std::vector<int> label(p.n());
  for (std::size_t x = 0; x < p.n(); ++x) {
    for (std::size_t g = 0; g < finest.size(); ++g) {
      if ((finest[g] & pos.bit(x)) != 0) label[x] = static_cast<int>(g);
    }
  }
  for (std::size_t count = finest.size();; --count) {
    std::vector<int> improved = label;
    firsts[count] = improve(p, improved, count);
    if (count == 1) break;
    std::vector<int> chosen;
    double chosen_value = NONE;
    for (int g = 0; g < static_cast<int>(count); ++g) {
      for (int h = g + 1; h < static_cast<int>(count); ++h) {
        if (!pos.allowed(group_set(pos, label, g) | group_set(pos, label, h))) {
          continue;
        }
        std::vector<int> merged = label;
        for (int& l : merged) {
          if (l == h) l = g;
          if (l > h) --l;
        }
        const double value = value_of(p, merged, count - 1);
        if (chosen.empty() || value > chosen_value) {
          chosen = merged;
          chosen_value = value;
        }
      }
    }
    if (chosen.empty()) break;
    label = chosen;
  }
  return firsts;
}

}  // namespace

BoundResult best_information_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SubsetChoice& subsets,
    const SearchOptions& options) {
  InformationProblem p =
      information_problem(letters, f_table, b_table, options.constraints);
  const Positions& pos = p.positions;
  const std::vector<std::size_t> ks =
      counts_within(letters, subsets, "information search");
  const unsigned threads = thread_count(options.threads);
  const auto groups = [](std::size_t j) { return j; };

  Walks<std::size_t> walks;
  for (const std::size_t k : ks) add_walks(pos, k, groups, walks);
  // A tenth of the progress for the tables, the rest shared by the walks.
  const InformationSpace space(p);
  std::vector<double> firsts;
  run_walks(
      walks, 0.1, options.progress,
      [&](const std::function<void(double)>& report) {
        bound_tables(p, threads, report);
        firsts = first_values(p);
      },
      [&](std::size_t j, const std::function<void(double)>& report) {
        return walk(space, space.root(), j, firsts[j], threads, report);
      });

  BoundResult result;
  for (std::size_t q = 0; q < ks.size(); ++q) {
    best_completed(
        pos, walks, q, ks[q], groups, p.slack,
        [&](const std::vector<LetterSet>& partition) -> std::optional<Valued> {
          return Valued{information(row_of(partition), f_table, b_table), 0};
        },
        result);
  }
  return result;
}

double information_bound(std::size_t letters,
                         const std::array<double, PAIR_COUNT>& f_table,
                         const std::array<double, PAIR_COUNT>& b_table,
                         const std::vector<std::uint32_t>& fixed,
                         std::uint32_t free, std::size_t more) {
  InformationProblem p = information_problem(letters, f_table, b_table, {});
  bound_tables(p, 1, {});
  const Positions& pos = p.positions;
  InformationNode node;
  node.free = pos.set_of(free);
  for (const std::uint32_t g : fixed) node.free |= pos.set_of(g);
  Groups groups;
  for (const std::uint32_t g : fixed) {
    const Set set = pos.set_of(g);
    if ((set & (Set{1} << (std::bit_width(node.free) - 1))) == 0) {
      throw ArgumentError(
          "information_bound: each fixed group holds the first letter left");
    }
    node = information_child(p, groups, node, set);
    groups.push_back(set);
  }
  if (groups.empty()) {
    throw ArgumentError("information_bound: no fixed group");
  }
  if (node.free == 0) return more == 0 ? node.exact : NONE;
  return node_bound(p, node, more);
}

}  // namespace detail

std::vector<ScoredPartition> best_information_partitions(
    const PairTables& tables, const SubsetChoice& subsets,
    const SearchOptions& options) {
  const detail::BoundResult found =
      detail::best_information_partitions_of_first(AA_COUNT, tables.f, tables.b,
                                                   subsets, options);
  std::vector<ScoredPartition> result;
  for (std::size_t i = 0; i < found.partitions.size(); ++i) {
    result.push_back({found.subsets[i], Objective::information,
                      detail::row_of(found.partitions[i]), found.values[i]});
  }
  return result;
}

}  // namespace raa
