#pragma once

// The information search's bound (why it holds: information_search.hpp):
// the problem on the placed letters, the sums of a set's rows and columns,
// the bound tables, and a node's bound; with the space walk() takes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/search/constraints.hpp>

#include "search/branch_and_bound.hpp"
#include "search/positions.hpp"
#include "search/subset_program.hpp"

namespace raa::detail {

// The tables on the positions, pair_index(p, q) of positions.
struct InformationProblem {
  Positions positions;
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  bool symmetric = true;
  double slack = 0;
  // R and C of every set (see information_search.hpp), and their best sums
  // over partitions of the sets without position 0; C only when the tables
  // are not symmetric, as it equals R otherwise. Sets the constraints do
  // not allow have NONE.
  std::vector<double> row_terms;
  std::vector<double> col_terms;
  std::unique_ptr<Levels[]> row_best;
  std::unique_ptr<Levels[]> col_best;

  std::size_t n() const { return positions.n; }
};

// Checks the tables (InformationTablesError) and places their letters.
InformationProblem information_problem(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const Constraints& constraints);

// Fills the terms and the best sums of the problem.
void bound_tables(InformationProblem& p, unsigned threads,
                  const std::function<void(double)>& progress);

// A node below its fixed groups: its free positions, the phi of the cells
// among fixed groups (`exact`) and, for every free position v, the phi of
// the cells G_i x {v} and {v} x G_i summed over the fixed groups.
struct InformationNode {
  Set free = 0;
  double exact = 0;
  std::array<double, AA_COUNT> out_row{};
  std::array<double, AA_COUNT> out_col{};
};

// The node below `node`, whose fixed groups are `groups`, that fixes
// `group`.
InformationNode information_child(const InformationProblem& p,
                                  const Groups& groups,
                                  const InformationNode& node, Set group);

// The bound of a node that must make `more` groups of its free positions.
double node_bound(const InformationProblem& p, const InformationNode& node,
                  std::size_t more);

// The space walk() takes.
class InformationSpace {
 public:
  using Node = InformationNode;

  explicit InformationSpace(const InformationProblem& p) : p_(p) {}

  std::size_t positions() const { return p_.n(); }
  double slack() const { return p_.slack; }
  Node root() const;
  double root_bound(Set group, std::size_t groups, double threshold) const;
  Node child(const Node& node, const Groups& fixed, Set group) const {
    return information_child(p_, fixed, node, group);
  }
  void children(const Node& node, const Groups& fixed, std::size_t more,
                double threshold, std::vector<Child<Node>>& out) const;
  Leaf leaf(const Node& node, const Groups& fixed) const;

 private:
  const InformationProblem& p_;
};

}  // namespace raa::detail
