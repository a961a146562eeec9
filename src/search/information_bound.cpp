// The information search's bound, in stages:
//   1. information_problem: the tables checked, the letters placed in
//      positions (positions.hpp).
//   2. bound_tables: R and C, the row and column terms of every set of
//      positions, and their best sums over partitions into j subsets for
//      every set without the first position (the subset program).
//   3. A node's bound: its known cells, the cells between its fixed groups
//      and each free letter cut by rows and by columns, and the best sum
//      of R (or C) over partitions of its free positions.

#include "search/information_bound.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/search/information_search.hpp>

#include "base/tasks.hpp"

namespace raa::detail {
namespace {

inline double phi(double f, double b) {
  return f > 0 && b > 0 ? f * std::log(f / b) : 0.0;
}

std::string pair_name(std::size_t i, std::size_t j) {
  return std::string{AA[i], ',', AA[j]};
}

void check_tables(std::size_t letters,
                  const std::array<double, PAIR_COUNT>& f_table,
                  const std::array<double, PAIR_COUNT>& b_table) {
  if (const std::string refused = entries_refused(letters, f_table, b_table);
      !refused.empty()) {
    throw InformationTablesError(refused);
  }
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      const double f = f_table[pair_index(i, j)];
      const double b = b_table[pair_index(i, j)];
      const std::string pair = pair_name(i, j);
      if (f > 0 && b == 0) {
        throw InformationTablesError(
            "needs a background above 0 wherever the joint frequency is, not "
            "f(" +
            pair + ") = " + shortest_text(f) + " with b(" + pair + ") = 0");
      }
    }
  }
  for (std::size_t i = 0; i < letters; ++i) {
    bool joint = false;
    bool background = false;
    for (std::size_t j = 0; j < letters; ++j) {
      joint |= f_table[pair_index(i, j)] > 0 || f_table[pair_index(j, i)] > 0;
      background |=
          b_table[pair_index(i, j)] > 0 || b_table[pair_index(j, i)] > 0;
    }
    if (!joint && background) {
      throw InformationTablesError(
          "needs a background of 0 for a letter whose joint frequencies are "
          "all 0, as for " +
          std::string(1, AA[i]));
    }
  }
}

// The sums of a set's rows and columns against every position: rf[v] is the
// joint frequency of the set's letters with v, cf[v] of v with them.
struct Sums {
  std::array<double, AA_COUNT> rf{};
  std::array<double, AA_COUNT> rb{};
  std::array<double, AA_COUNT> cf{};
  std::array<double, AA_COUNT> cb{};

  void add(const InformationProblem& p, std::size_t u) {
    for (std::size_t v = 0; v < p.n(); ++v) {
      rf[v] += p.f[pair_index(u, v)];
      rb[v] += p.b[pair_index(u, v)];
      cf[v] += p.f[pair_index(v, u)];
      cb[v] += p.b[pair_index(v, u)];
    }
  }
};

Sums sums_of(const InformationProblem& p, Set set) {
  Sums sums;
  for (const std::size_t b : each_bit(set)) {
    sums.add(p, p.positions.position_of_bit(b));
  }
  return sums;
}

// phi of the cell set x set.
double inner_term(const InformationProblem& p, Set set, const Sums& sums) {
  double f = 0;
  double b = 0;
  for (const std::size_t bit : each_bit(set)) {
    const std::size_t v = p.positions.position_of_bit(bit);
    f += sums.rf[v];
    b += sums.rb[v];
  }
  return phi(f, b);
}

// R and C of every set: the sets of one pattern of the top bits to a task,
// each set reached from a smaller one by adding one position below the
// lowest it holds, with the sums of each depth kept on a stack.
void fill_terms(InformationProblem& p, unsigned threads) {
  const std::size_t n = p.n();
  const std::size_t count = std::size_t{1} << n;
  p.row_terms.assign(count, 0.0);
  if (!p.symmetric) p.col_terms.assign(count, 0.0);
  const std::size_t high = std::min<std::size_t>(n, 8);
  const std::size_t low = n - high;
  run_tasks(
      std::size_t{1} << high, threads,
      [&](std::size_t pattern) {
        std::vector<Sums> stack(low + 1);
        const auto visit = [&](auto& self, Set set, std::size_t below,
                               std::size_t depth) -> void {
          const Sums& sums = stack[depth];
          const double inner = inner_term(p, set, sums);
          double row = inner;
          double col = inner;
          for (std::size_t v = 0; v < n; ++v) {
            if ((set & p.positions.bit(v)) != 0) continue;
            row += phi(sums.rf[v], sums.rb[v]);
            col += phi(sums.cf[v], sums.cb[v]);
          }
          const bool allowed = p.positions.allowed(set);
          p.row_terms[set] = allowed ? row : NONE;
          if (!p.symmetric) p.col_terms[set] = allowed ? col : NONE;
          for (std::size_t b = below; b-- > 0;) {
            stack[depth + 1] = sums;
            stack[depth + 1].add(p, n - 1 - b);
            self(self, set | Set{1} << b, b, depth + 1);
          }
        };
        const auto start = static_cast<Set>(pattern << low);
        stack[0] = sums_of(p, start);
        visit(visit, start, low, 0);
      },
      [] {});
}

// A node's known cells, with the cells between its fixed groups and each
// free letter cut by rows and by columns: the part of its bound that does
// not depend on how the free letters are grouped.
struct KnownPart {
  double row;
  double col;
};

KnownPart known_part(const InformationProblem& p, const InformationNode& node) {
  KnownPart known{node.exact, node.exact};
  for (const std::size_t b : each_bit(node.free)) {
    const std::size_t v = p.positions.position_of_bit(b);
    known.row += node.out_row[v];
    known.col += node.out_col[v];
  }
  return known;
}

InformationNode child_with_sums(const InformationProblem& p,
                                const Groups& groups,
                                const InformationNode& node, Set set,
                                const Sums& sums) {
  InformationNode child;
  child.free = node.free ^ set;
  child.exact = node.exact + inner_term(p, set, sums);
  for (const Set g : groups) {
    double rf = 0, rb = 0, cf = 0, cb = 0;
    for (const std::size_t b : each_bit(g)) {
      const std::size_t v = p.positions.position_of_bit(b);
      rf += sums.rf[v];
      rb += sums.rb[v];
      cf += sums.cf[v];
      cb += sums.cb[v];
    }
    child.exact += phi(rf, rb) + phi(cf, cb);
  }
  for (const std::size_t b : each_bit(child.free)) {
    const std::size_t v = p.positions.position_of_bit(b);
    child.out_row[v] = node.out_row[v] + phi(sums.rf[v], sums.rb[v]);
    child.out_col[v] = node.out_col[v] + phi(sums.cf[v], sums.cb[v]);
  }
  return child;
}

}  // namespace

InformationProblem information_problem(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const Constraints& constraints) {
  if (letters == 0 || letters > AA_COUNT) {
    throw ArgumentError("information search: 1 to 20 letters");
  }
  check_tables(letters, f_table, b_table);
  LetterSet weighted = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      if (f_table[pair_index(i, j)] > 0 || f_table[pair_index(j, i)] > 0) {
        weighted |= LetterSet{1} << i;
      }
    }
  }
  InformationProblem p;
  p.positions = positions_of(letters, weighted, constraints);
  const std::size_t n = p.n();
  const auto& letter_at = p.positions.letter_at;
  double total = 0;
  double widest = 0;  // the largest |ln(f / b)| of an entry
  for (std::size_t x = 0; x < n; ++x) {
    for (std::size_t y = 0; y < n; ++y) {
      const double f = f_table[pair_index(letter_at[x], letter_at[y])];
      const double b = b_table[pair_index(letter_at[x], letter_at[y])];
      p.f[pair_index(x, y)] = f;
      p.b[pair_index(x, y)] = b;
      total += f;
      if (f > 0) widest = std::max(widest, std::abs(std::log(f / b)));
      p.symmetric &= f == f_table[pair_index(letter_at[y], letter_at[x])] &&
                     b == b_table[pair_index(letter_at[y], letter_at[x])];
    }
  }
  // Every cell of every partition has a ratio between those of its entries,
  // so no term exceeds its share of total * widest; each sum the search
  // makes is off by a few hundred roundings of such terms at most, far
  // below this.
  p.slack = 1e-9 * total * (1 + widest);
  return p;
}

void bound_tables(InformationProblem& p, unsigned threads,
                  const std::function<void(double)>& progress) {
  fill_terms(p, threads);
  if (p.symmetric) {
    p.row_best = best_partition_sums(p.n(), p.row_terms.data(), threads,
                                     Kernel::automatic, progress);
  } else {
    const auto half = [&](double base) {
      return std::function<void(double)>([&, base](double done) {
        if (progress) progress(base + done / 2);
      });
    };
    p.row_best = best_partition_sums(p.n(), p.row_terms.data(), threads,
                                     Kernel::automatic, half(0.0));
    p.col_best = best_partition_sums(p.n(), p.col_terms.data(), threads,
                                     Kernel::automatic, half(0.5));
  }
}

InformationNode information_child(const InformationProblem& p,
                                  const Groups& groups,
                                  const InformationNode& node, Set group) {
  return child_with_sums(p, groups, node, group, sums_of(p, group));
}

double node_bound(const InformationProblem& p, const InformationNode& node,
                  std::size_t more) {
  const KnownPart known = known_part(p, node);
  const double row = known.row + p.row_best[node.free].level[more];
  if (p.symmetric) return row;
  return std::min(row, known.col + p.col_best[node.free].level[more]);
}

InformationNode InformationSpace::root() const {
  InformationNode root;
  root.free = (Set{1} << p_.n()) - 1;
  return root;
}

// At the root the terms are exact: no fixed group to cut cells with.
double InformationSpace::root_bound(Set group, std::size_t groups,
                                    double) const {
  const Set left = ((Set{1} << p_.n()) - 1) ^ group;
  double bound = p_.row_terms[group] + p_.row_best[left].level[groups - 1];
  if (!p_.symmetric) {
    bound = std::min(bound,
                     p_.col_terms[group] + p_.col_best[left].level[groups - 1]);
  }
  return bound;
}

void InformationSpace::children(const Node& node, const Groups& fixed,
                                std::size_t more, double threshold,
                                std::vector<Child<Node>>& out) const {
  const Set top = Set{1} << (std::bit_width(node.free) - 1);
  const Set rest = node.free ^ top;
  // A first pass on the terms alone: R of the new group, whose cells with
  // the fixed groups are cut into letters, bounds the child as well.
  const KnownPart known = known_part(p_, node);
  for (Set x = rest;; x = (x - 1) & rest) {
    const Set set = top | x;
    const Set left = rest ^ x;
    double quick =
        known.row + p_.row_terms[set] + p_.row_best[left].level[more - 1];
    if (!p_.symmetric) {
      quick = std::min(quick, known.col + p_.col_terms[set] +
                                  p_.col_best[left].level[more - 1]);
    }
    if (quick != NONE && quick >= threshold) {
      const Node child = information_child(p_, fixed, node, set);
      const double bound = node_bound(p_, child, more - 1);
      if (bound != NONE && bound >= threshold) {
        out.push_back({set, bound, child});
      }
    }
    if (x == 0) break;
  }
}

Leaf InformationSpace::leaf(const Node& node, const Groups& fixed) const {
  if (!p_.positions.allowed(node.free)) return {};
  return {information_child(p_, fixed, node, node.free).exact};
}

}  // namespace raa::detail
