#pragma once

// The searches for the best partitions of the 20 letters, in one shape:
// the tables, what is maximized where an objective is to be chosen (a
// Goal), the numbers of subsets wanted (a SubsetChoice) and the options
// (constraints, threads, progress). best_partitions runs the exact search
// of a goal's objective: the score's (best_score_partitions, here), the
// information's (information_search.hpp) or the seeds' (seeds_search.hpp);
// the greedy merge (greedy.hpp) takes the same arguments.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/base/limits.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/partitions/subset_choice.hpp>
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

// What is sought: the objective, and its budget under seeds.
struct Goal {
  Objective objective = Objective::score;
  SeedBudget budget;  // under seeds only
};

// Throws ArgumentError under seeds for a budget outside its range: a weight
// from 1 to MOST_SEED_WEIGHT, a chance above 0 and below 1.
void check_goal(const Goal& goal);

// The names a caller gives the parts of a goal in its messages: raa-search
// says "--weight", "--chance" and "--objective seeds", Python "weight",
// "chance" and "objective='seeds'".
struct GoalNames {
  std::string_view weight;
  std::string_view chance;
  std::string_view seeds;
};

// A goal whose parts do not go together.
class GoalError : public Error {
 public:
  using Error::Error;
};

// The goal of `objective`, its budget `weight` and `chance` under seeds,
// held to the rule every caller shares: the seeds objective takes both and
// every other objective neither. Throws GoalError with the first part at
// fault, in the order weight, chance: "WEIGHT needs SEEDS" for a budget
// given without the seeds objective, "SEEDS needs WEIGHT" for one missing
// with it; then as check_goal.
Goal goal_of(Objective objective, std::optional<unsigned> weight,
             std::optional<double> chance, const GoalNames& names);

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

// How a search runs, and what every partition it returns respects.
struct SearchOptions {
  // Every subset of every partition returned meets them.
  Constraints constraints;
  // Worker threads; 0 takes one per core. The result is the same for any
  // number.
  unsigned threads = 0;
  // Called now and then on the calling thread with the fraction of the work
  // done, from 0 to 1.
  std::function<void(double)> progress;
};

// The value of a row under an objective: eval_partition, information, or
// the match of seed_probabilities.
double value_under(Objective objective, const PartitionRow& row,
                   const PairTables& tables);

// The one entry: for every k of `subsets`, in increasing order, the exact
// best partition into k subsets under the goal, as the objective's own
// search finds it (best_score_partitions, best_information_partitions,
// best_seed_partitions), ties by its tie rule. A k that no partition meets
// (the constraints, or the budget under seeds) is left out. Throws as
// check_goal does, ConstraintsError for constraints no partition meets, and
// the errors of the objective's search for tables it cannot take.
std::vector<ScoredPartition> best_partitions(const PairTables& tables,
                                             const Goal& goal,
                                             const SubsetChoice& subsets,
                                             const SearchOptions& options = {});

// The exact optimum under the score: for every k of `subsets`, in
// increasing order, a partition of the 20 letters into k subsets that
// scores highest, among those whose every subset the constraints allow (a k
// none meets is left out). The score of a partition is eval_partition's:
// the sum over its subsets S of f ln(f / b), with f and b the sums of
// tables.f and tables.b over the ordered pairs of letters of S, for subsets
// where both are positive. Any finite tables are taken. The search adds its
// own terms in its own order, so that for tables of frequencies (entries
// from 0 to 1 that add up to about 1), no partition into k subsets scores
// higher than the one returned by more than 1e-12.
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
// tables take about 90 MB, whatever k are wanted. Throws ConstraintsError
// for constraints no partition meets.
std::vector<ScoredPartition> best_score_partitions(
    const PairTables& tables, const SubsetChoice& subsets,
    const SearchOptions& options = {});

}  // namespace raa
