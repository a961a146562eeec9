#pragma once

// The searches for the best partitions of the 20 letters, behind one entry:
// best_partitions takes the tables, what is maximized (the objective, with
// its seed budget under seeds), the constraints and the numbers of subsets
// wanted, and runs the exact search of that objective. The score's own
// search is here too; the information's is in information_search.hpp, the
// seeds' in seeds_search.hpp, the greedy merge in greedy.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <raa/base/limits.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/constraints.hpp>

namespace raa {

// What a search maximizes: the score (eval_partition, the subsets' own
// pairs), the information (information, every pair of subsets) or, for
// seeds, the match probability within a chance budget (seed_probabilities
// in seeds_search.hpp).
enum class Objective { score, information, seeds };

// "score", "information" or "seeds", as raa-search --objective takes it.
std::string_view objective_name(Objective objective);

// The cost of a seed index: a seed of `weight` matching positions may make
// at most `chance` chance hits per placement pair, s^weight <= chance for a
// partition of chance probability s.
struct SeedBudget {
  unsigned weight = 1;
  double chance = 1.0;

  // The largest chance probability s a partition may have:
  // std::pow(chance, 1.0 / weight), the one number the budget is held to.
  double chance_limit() const;
};

// A partition of the 20 letters, normalized, with its number of subsets and
// its value under the search's objective, named: eval_partition(row, f, b)
// as raa-inspect prints it, information(row, f, b), or under seeds the
// match p of seed_probabilities, with its chance s beside it.
struct ScoredPartition {
  std::size_t subsets = 0;
  Objective objective = Objective::score;
  PartitionRow row{};
  double value = 0.0;
  double chance = 0.0;  // under seeds only; 0 otherwise
};

struct SearchOptions {
  // Worker threads; 0 takes one per core. The result is the same for any
  // number.
  unsigned threads = 0;
  // Called now and then on the calling thread with the fraction of the work
  // done, from 0 to 1.
  std::function<void(double)> progress;
};

// What is sought: the objective, its budget under seeds, and the
// constraints every partition must meet.
struct Goal {
  Objective objective = Objective::score;
  SeedBudget budget;  // under seeds only
  Constraints constraints;
};

// Throws ConstraintsError for constraints no partition meets at any k, and
// ArgumentError under seeds for a budget outside its range: a
// weight from 1 to MOST_SEED_WEIGHT, a chance above 0 and below 1.
void check_goal(const Goal& goal);

// Entry k is set when results of k subsets are wanted, k from 1 to 20;
// entry 0 is never read.
using SubsetChoice = std::array<bool, AA_COUNT + 1>;

// Every k from 1 to 20 wanted.
SubsetChoice all_subset_counts();

// The numbers of subsets wanted, in increasing order.
std::vector<std::size_t> wanted_counts(const SubsetChoice& wanted);

// The results whose number of subsets is wanted, in their order.
std::vector<ScoredPartition> keep_wanted(
    const std::vector<ScoredPartition>& results, const SubsetChoice& wanted);

// The value of a row under an objective: eval_partition, information, or
// the match of seed_probabilities.
double value_under(Objective objective, const PartitionRow& row,
                   const PairTables& tables);

// The one entry: for every k wanted, in increasing order, the exact best
// partition into k subsets under the goal, as the objective's own search
// finds it (best_score_partitions, best_information_partitions,
// best_seed_partitions), ties by its tie rule. A k that no partition meets
// (the constraints, or the budget under seeds) is left out. Throws as
// check_goal does, and the errors of the objective's search for tables it
// cannot take.
std::vector<ScoredPartition> best_partitions(const PairTables& tables,
                                             const Goal& goal,
                                             const SubsetChoice& wanted,
                                             const SearchOptions& options = {});

// The exact optimum under the score: for every k from 1 to 20, in that
// order, a partition of the 20 letters into k subsets that scores highest,
// among those whose every subset the constraints allow (a k none meets is
// left out). The score of a partition is eval_partition's: the sum over its
// subsets S of f ln(f / b), with f and b the sums of f_table and b_table
// over the ordered pairs of letters of S, for subsets where both are
// positive. Any finite tables are taken. The search adds its own terms in
// its own order, so that for tables of frequencies (entries from 0 to 1
// that add up to about 1), no partition into k subsets scores higher than
// the one returned by more than 1e-12.
//
// Ties, as the search computes the scores (the terms added from the last
// subset to the first), go by the subsets in normalized order, each read as
// a number with bit i standing for AA[i]: the subset of A is the smallest
// that begins a best partition, and the rest is, by the same rule, a best
// partition of the other letters into k - 1 subsets. So the result does
// not depend on the thread count.
//
// The search is a dynamic program over the 2^20 letter sets: for every set
// of letters without A and every k, the best partition of that set into k
// subsets, built from the subset of its first letter and the best partition
// of what remains; a subset the constraints do not allow has no term. Its
// tables take about 90 MB. Throws ConstraintsError for constraints no
// partition meets.
std::vector<ScoredPartition> best_score_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const SearchOptions& options = {}, const Constraints& constraints = {});

}  // namespace raa
