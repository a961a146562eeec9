// The exact search for seeds, in stages (why it is exact is told in
// seeds_search.hpp):
//   1. seeds_problem: the tables checked, the letters that weigh anything
//      or that the constraints name put in positions (positions.hpp), and
//      the match F and chance B of every set of positions, B infinite for
//      sets the constraints do not allow.
//   2. bound_tables: for each multiplier lambda, the best sum of
//      F - lambda B over partitions of every set without position 0 into
//      j groups, and the least sum of B, by the subset program; kept level
//      by level, as floats rounded outwards, so that the children of a node
//      read neighbouring entries.
//   3. For every query, and every number of groups j of the positions it
//      allows: the branch and bound (walk in branch_and_bound.hpp) under
//      the query's limit.
//   4. For every query: the partitions kept, with the unplaced letters
//      placed by the tie rule, valued by seed_probabilities; the best
//      within the limit, ties by the rule.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/search/seeds_search.hpp>

#include "base/tasks.hpp"
#include "search/bound_search.hpp"
#include "search/branch_and_bound.hpp"
#include "search/positions.hpp"
#include "search/search_detail.hpp"
#include "search/seeds_search_detail.hpp"
#include "search/subset_program.hpp"

namespace raa {

SeedsTablesError::SeedsTablesError(const std::string& reason)
    : Error("the seeds search " + reason) {}

namespace detail {
namespace {

// The multipliers of the bound, times the tables' ratio of joint to
// background sums (1 for frequencies): 0 bounds by the match alone, and
// drops most children in most walks, so it comes first; the others by how
// much match a partition buys with its chance, which is from about 1 (few
// large subsets) to 4 and more (near the singletons) for tables of
// substitutions. Each adds a table of the subset program; these four are
// the fewest that keep the walks small on every budget of the built-in
// tables (doc/raa-search.md, "How fast", has the measurements).
constexpr std::array<double, 4> LAMBDAS = {0.0, 1.0, 2.0, 4.0};

// The float next to a float, up or down: `near` finite or infinite on the
// side away from the move, as outward() calls it.
float step(float near, bool up) {
  if (near == 0) {
    const float least = std::numeric_limits<float>::denorm_min();
    return up ? least : -least;
  }
  auto bits = std::bit_cast<std::uint32_t>(near);
  bits = (near > 0) == up ? bits + 1 : bits - 1;
  return std::bit_cast<float>(bits);
}

// The float nearest `value` on the side of the bound: never below it for an
// upper bound, never above it for a lower one.
float outward(double value, bool up) {
  const auto near = static_cast<float>(value);
  if (up ? static_cast<double>(near) < value
         : static_cast<double>(near) > value) {
    return step(near, up);
  }
  return near;
}

// What a table of the subset program bounds: the greatest of its sums from
// above, or the least of the sums of the negated terms (best_partition_sums
// of -B) from below.
enum class Side { greatest, least_of_negated };

// A value of every set of positions without position 0 (n positions in
// all), for every number of groups from 0 to levels - 1, level by level.
class LevelTable {
 public:
  LevelTable() = default;
  LevelTable(std::size_t n, std::size_t levels, const Levels* best, Side side,
             unsigned threads)
      : sets_(std::size_t{1} << (n - 1)), values_(levels * sets_) {
    const bool up = side == Side::greatest;
    run_in_pieces(sets_, threads, [&](std::size_t begin, std::size_t end) {
      for (std::size_t level = 0; level < levels; ++level) {
        float* row = values_.data() + level * sets_;
        for (std::size_t set = begin; set < end; ++set) {
          const double value = best[set].level[level];
          row[set] = outward(up ? value : -value, up);
        }
      }
    });
  }
  const float* level(std::size_t j) const { return values_.data() + j * sets_; }

 private:
  std::size_t sets_ = 0;
  std::vector<float> values_;
};

struct SeedsProblem {
  Positions positions;
  std::vector<double> match;   // F of every set
  std::vector<double> chance;  // B of every set, infinite where not allowed
  double match_slack = 0;
  double chance_slack = 0;
  std::vector<double> lambdas;
  std::vector<LevelTable> best;  // the best F - lambda B, one per lambda
  LevelTable least;              // the least B

  std::size_t n() const { return positions.n; }
};

SeedsProblem seeds_problem(std::size_t letters,
                           const std::array<double, PAIR_COUNT>& f_table,
                           const std::array<double, PAIR_COUNT>& b_table,
                           const Constraints& constraints,
                           const std::vector<double>& lambdas) {
  if (letters == 0 || letters > AA_COUNT) {
    throw ArgumentError("seeds search: 1 to 20 letters");
  }
  if (const std::string refused = entries_refused(letters, f_table, b_table);
      !refused.empty()) {
    throw SeedsTablesError(refused);
  }
  LetterSet weighted = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      for (const std::size_t pair : {pair_index(i, j), pair_index(j, i)}) {
        if (f_table[pair] > 0 || b_table[pair] > 0) {
          weighted |= LetterSet{1} << i;
        }
      }
    }
  }
  SeedsProblem p;
  p.positions = positions_of(letters, weighted, constraints);
  const Positions& pos = p.positions;
  const std::size_t n = p.n();
  const std::size_t count = std::size_t{1} << n;
  p.match.assign(count, 0.0);
  p.chance.assign(count, 0.0);
  double f_total = 0;
  double b_total = 0;
  // A set is the one without its top position and that position: its sums
  // add the position's pairs with itself and with the rest, both ways.
  for (std::size_t set = 1; set < count; ++set) {
    const std::size_t top = static_cast<std::size_t>(std::bit_width(set)) - 1;
    const std::size_t rest = set ^ (std::size_t{1} << top);
    const std::size_t u = pos.letter_at[pos.position_of_bit(top)];
    double f = f_table[pair_index(u, u)];
    double b = b_table[pair_index(u, u)];
    for (const std::size_t bit : each_bit(rest)) {
      const std::size_t v = pos.letter_at[pos.position_of_bit(bit)];
      f += f_table[pair_index(u, v)] + f_table[pair_index(v, u)];
      b += b_table[pair_index(u, v)] + b_table[pair_index(v, u)];
    }
    p.match[set] = p.match[rest] + f;
    p.chance[set] = p.chance[rest] + b;
  }
  if (n > 0) {
    f_total = p.match[count - 1];
    b_total = p.chance[count - 1];
  }
  for (std::size_t set = 1; set < count; ++set) {
    if (!pos.allowed(static_cast<Set>(set))) p.chance[set] = INFINITY;
  }
  // Each sum of the search adds a few hundred entries at most, each
  // rounding off less than 2^-53 of the sum: far below this.
  p.match_slack = 1e-9 * f_total;
  p.chance_slack = 1e-9 * b_total;
  const double scale = b_total > 0 && f_total > 0 ? f_total / b_total : 1.0;
  if (lambdas.empty()) {
    for (const double lambda : LAMBDAS) p.lambdas.push_back(lambda * scale);
  } else {
    if (lambdas.front() != 0 ||
        std::any_of(lambdas.begin(), lambdas.end(),
                    [](double l) { return !(l >= 0 && l < INFINITY); })) {
      throw ArgumentError(
          "seeds search: multipliers from 0, finite and not below 0");
    }
    p.lambdas = lambdas;
  }
  return p;
}

// The tables of the bound, with the levels that groups of up to `most`
// need: a node that must make r more groups reads level r - 1.
void bound_tables(SeedsProblem& p, std::size_t most, unsigned threads,
                  const std::function<void(double)>& progress) {
  const std::size_t n = p.n();
  const std::size_t count = std::size_t{1} << n;
  std::vector<double> terms(count);
  const double tables = static_cast<double>(p.lambdas.size() + 1);
  double done = 0;
  const auto part = [&](double base) {
    return std::function<void(double)>([&, base](double fraction) {
      if (progress) progress((base + fraction) / tables);
    });
  };
  for (const double lambda : p.lambdas) {
    for (std::size_t set = 0; set < count; ++set) {
      terms[set] = std::isinf(p.chance[set])
                       ? NONE
                       : p.match[set] - lambda * p.chance[set];
    }
    const auto best = best_partition_sums(n, terms.data(), threads,
                                          Kernel::automatic, part(done));
    p.best.emplace_back(n, most, best.get(), Side::greatest, threads);
    done += 1;
  }
  for (std::size_t set = 0; set < count; ++set) {
    terms[set] = std::isinf(p.chance[set]) ? NONE : -p.chance[set];
  }
  // The least chance is the greatest of its negation, negated: NONE (no
  // partition) becomes infinite.
  const auto best = best_partition_sums(n, terms.data(), threads,
                                        Kernel::automatic, part(done));
  p.least = LevelTable(n, most, best.get(), Side::least_of_negated, threads);
}

struct SeedsNode {
  Set free = 0;
  double match = 0;
  double chance = 0;
};

// The space walk() takes for one limit.
class SeedsSpace {
 public:
  using Node = SeedsNode;

  SeedsSpace(const SeedsProblem& p, double limit) : p_(p), limit_(limit) {}

  std::size_t positions() const { return p_.n(); }
  double slack() const { return p_.match_slack; }
  Node root() const { return {(Set{1} << p_.n()) - 1, 0.0, 0.0}; }

  double root_bound(Set group, std::size_t groups, double threshold) const {
    return bound(root(), group, groups - 1, threshold).bound;
  }
  Node child(const Node& node, const Groups&, Set group) const {
    return bound(node, group, 0, NONE).node;
  }
  void children(const Node& node, const Groups&, std::size_t more,
                double threshold, std::vector<Child<Node>>& out) const {
    const Set top = Set{1} << (std::bit_width(node.free) - 1);
    const Set rest = node.free ^ top;
    for (Set x = rest;; x = (x - 1) & rest) {
      const Child<Node> child = bound(node, top | x, more - 1, threshold);
      if (child.bound != NONE && child.bound >= threshold) out.push_back(child);
      if (x == 0) break;
    }
  }
  Leaf leaf(const Node& node, const Groups&) const {
    const double chance = node.chance + p_.chance[node.free];
    if (!(chance <= limit_ + p_.chance_slack)) return {};
    return {node.match + p_.match[node.free],
            chance <= limit_ - p_.chance_slack};
  }

 private:
  // The child of `node` that fixes `group`, to make `more` groups of what
  // is left, with its bound: NONE when no completion is within the limit,
  // and the bound as far as needed to see it below `threshold`. The match
  // alone (lambda = 0, the first multiplier) is looked at first: in most
  // walks it drops nearly every child, and it needs no chance.
  Child<Node> bound(const Node& node, Set group, std::size_t more,
                    double threshold) const {
    const Set left = node.free ^ group;
    Child<Node> child{group, NONE, {left, node.match + p_.match[group], 0.0}};
    if (more == 0) {
      child.node.chance = node.chance + p_.chance[group];
      return child;
    }
    const double match = child.node.match;
    double bound = match + p_.best[0].level(more)[left];
    if (bound < threshold) return child;
    const double chance = node.chance + p_.chance[group];
    child.node.chance = chance;
    if (!(chance + p_.least.level(more)[left] <= limit_ + p_.chance_slack)) {
      return child;
    }
    const double room = limit_ - chance;
    for (std::size_t i = 1; i < p_.lambdas.size() && bound >= threshold; ++i) {
      bound = std::min(
          bound, match + p_.best[i].level(more)[left] + p_.lambdas[i] * room);
    }
    child.bound = bound;
    return child;
  }

  const SeedsProblem& p_;
  double limit_;
};

// The match of a good partition into j groups within the limit for every
// j: from the finest partition
// the constraints allow, the greedy merge of the allowed pair that adds
// most match for its chance within the limit (so that the chain reaches
// few groups), then single positions moved while that adds match. Only
// partitions surely within the limit by the search's sums are taken, for their
// match to be a true threshold. NONE where it finds none.
std::vector<double> first_matches(const SeedsProblem& p, double limit) {
  const Positions& pos = p.positions;
  const double most = limit - p.chance_slack;
  std::vector<double> firsts(p.n() + 1, NONE);
  std::vector<Set> groups = finest_groups(pos);
  const auto sums = [&](const std::vector<Set>& of) {
    double match = 0;
    double chance = 0;
    for (const Set g : of) {
      match += p.match[g];
      chance += p.chance[g];
    }
    return std::pair{match, chance};
  };
  if (sums(groups).second > most) return firsts;
  while (true) {
    // Moves of single positions, kept while they add match.
    std::vector<Set> improved = groups;
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t from = 0; from < improved.size(); ++from) {
        for (const std::size_t b : each_bit(improved[from])) {
          const Set u = Set{1} << b;
          const Set left = improved[from] ^ u;
          if (left == 0 || std::isinf(p.chance[left])) continue;
          for (std::size_t to = 0; to < improved.size() && !moved; ++to) {
            const Set joined = improved[to] | u;
            if (to == from || std::isinf(p.chance[joined])) continue;
            const double gain = p.match[left] + p.match[joined] -
                                p.match[improved[from]] - p.match[improved[to]];
            const double cost = p.chance[left] + p.chance[joined] -
                                p.chance[improved[from]] -
                                p.chance[improved[to]];
            if (gain > 0 && sums(improved).second + cost <= most) {
              improved[from] = left;
              improved[to] = joined;
              moved = true;
            }
          }
          if (moved) break;
        }
      }
    }
    const auto [match, chance] = sums(improved);
    if (chance <= most) firsts[improved.size()] = match;
    if (groups.size() == 1) break;
    // The merge that adds most match for its chance within the limit.
    std::size_t best_g = 0;
    std::size_t best_h = 0;
    double best_gain = NONE;  // match added for each unit of chance
    const double chance_now = sums(groups).second;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (std::size_t h = g + 1; h < groups.size(); ++h) {
        const Set merged = groups[g] | groups[h];
        if (std::isinf(p.chance[merged])) continue;
        const double cost =
            p.chance[merged] - p.chance[groups[g]] - p.chance[groups[h]];
        const double gain =
            p.match[merged] - p.match[groups[g]] - p.match[groups[h]];
        const double rate = cost > 0 ? gain / cost : INFINITY;
        if (chance_now + cost <= most && rate > best_gain) {
          best_gain = rate;
          best_g = g;
          best_h = h;
        }
      }
    }
    if (best_gain == NONE) break;
    groups[best_g] |= groups[best_h];
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best_h));
  }
  return firsts;
}

// The walk of one limit and number of groups.
using WalkKey = std::pair<double, std::size_t>;

}  // namespace

BoundResult best_seed_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const std::vector<SeedQuery>& queries, const SearchOptions& options,
    const std::vector<double>& lambdas) {
  for (const SeedQuery& q : queries) {
    if (q.subsets == 0 || q.subsets > letters) {
      throw ArgumentError(
          "seeds search: numbers of subsets from 1 to the letters");
    }
    if (std::isnan(q.limit)) {
      throw ArgumentError("seeds search: a limit that is a number");
    }
  }
  SeedsProblem p =
      seeds_problem(letters, f_table, b_table, options.constraints, lambdas);
  const Positions& pos = p.positions;
  const unsigned threads = thread_count(options.threads);
  // Merging subsets only adds chance: no partition has less than the finest
  // the constraints allow, and a limit below it needs no walk, nor tables.
  double least = 0;
  for (const Set g : finest_groups(pos)) least += p.chance[g];

  Walks<WalkKey> walks;
  std::size_t most = 1;  // groups in a walk
  for (const SeedQuery& q : queries) {
    if (least > q.limit + p.chance_slack) continue;
    const auto key = [&](std::size_t j) { return WalkKey{q.limit, j}; };
    most = std::max(most, add_walks(pos, q.subsets, key, walks));
  }
  // Half of the progress for the tables, the rest shared by the walks.
  std::map<double, std::vector<double>> firsts;  // for each limit
  run_walks(
      walks, 0.5, options.progress,
      [&](const std::function<void(double)>& report) {
        bound_tables(p, most, threads, report);
      },
      [&](const WalkKey& key, const std::function<void(double)>& report) {
        const auto [limit, j] = key;
        const SeedsSpace space(p, limit);
        auto at = firsts.find(limit);
        if (at == firsts.end()) {
          at = firsts.emplace(limit, first_matches(p, limit)).first;
        }
        return walk(space, space.root(), j, at->second[j], threads, report);
      });

  BoundResult result;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    // No walk for a limit below the finest partition: none is found.
    const double limit = queries[q].limit;
    best_completed(
        pos, walks, q, queries[q].subsets,
        [&](std::size_t j) {
          return WalkKey{limit, j};
        },
        p.match_slack,
        [&](const std::vector<LetterSet>& partition) -> std::optional<Valued> {
          const SeedProbabilities value =
              seed_probabilities(row_of(partition), f_table, b_table);
          if (!(value.chance <= limit)) return std::nullopt;
          return Valued{value.match, value.chance};
        },
        result);
  }
  return result;
}

std::vector<ScoredPartition> seed_partitions(
    const PairTables& tables, const std::vector<SeedQuery>& queries,
    const SearchOptions& options) {
  const BoundResult found = best_seed_partitions_of_first(
      AA_COUNT, tables.f, tables.b, queries, options);
  std::vector<ScoredPartition> result;
  for (std::size_t i = 0; i < found.partitions.size(); ++i) {
    result.push_back({found.subsets[i], Objective::seeds,
                      row_of(found.partitions[i]), found.values[i],
                      found.chances[i]});
  }
  return result;
}

}  // namespace detail

std::vector<ScoredPartition> best_seed_partitions(
    const PairTables& tables, const SeedBudget& budget,
    const SubsetChoice& subsets, const SearchOptions& options) {
  joined_groups(options.constraints);
  check_goal({Objective::seeds, budget});
  const double limit = budget.chance_limit();
  std::vector<detail::SeedQuery> queries;
  for (const std::size_t k : subsets.counts()) queries.push_back({k, limit});
  if (queries.empty()) return {};
  return detail::seed_partitions(tables, queries, options);
}

}  // namespace raa
