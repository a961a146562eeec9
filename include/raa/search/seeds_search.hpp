#pragma once

// The exact best partitions for the seeds of a k-mer search: for every k,
// the partition into k subsets with the highest match probability p among
// those whose chance probability s is within a limit (seed_probabilities
// in partitions/evaluation.hpp; for a seed of weight W and a budget of C
// chance hits per placement pair, the limit is C^(1/W)).
//
// Both p and s are sums of one term per subset, F(S) and B(S), the sums of
// f and b over the ordered pairs of S. The search is a branch and bound
// over partitions: a node has fixed subsets, whose p0 and s0 are known,
// and must make r more subsets of its free letters U; its children fix the
// subset of the first free letter, so every partition is reached by one
// path.
//
// Why the answer is exact. Take any completion Q of a node, a partition of
// U into r subsets the constraints allow, with s0 + s(Q) <= T. For every
// lambda >= 0,
//   p0 + p(Q) = p0 + (p(Q) - lambda s(Q)) + lambda s(Q)
//            <= p0 + L_lambda(U, r) + lambda (T - s0),
// where L_lambda(U, r) is the greatest sum of F - lambda B over partitions
// of U into r allowed subsets (so at least p(Q) - lambda s(Q)) and
// s(Q) <= T - s0. The subset program gives L_lambda for every U and r at
// once, one table per lambda; the bound of a node is the least of these
// over a few lambdas, lambda = 0 among them (the greatest p alone). And
// s(Q) is at least S(U, r), the least sum of B over those partitions,
// another table of the subset program: a node with s0 + S(U, r) > T has no
// completion within the budget, and every node kept has one. A node is
// dropped only when its bound, less a slack that covers the rounding of
// every sum (1e-9 of the tables' sums, where each sum rounds off less than
// 2^-53 of a few hundred entries), is below the match of a partition found
// surely within the budget, or when it has no completion within the
// budget by more than that slack; so no partition that could equal the
// best is lost. The tables are kept as floats rounded outwards, L up and S
// down, which loosens no bound. Any choice of lambdas gives a true bound;
// good ones, near the slopes of the best match against the chance, only
// make it tighter.
//
// Ties and rounding. Every partition kept is valued again as
// seed_probabilities sums it, the one sum the tools print: a partition
// over the limit by that sum is never returned, and among those within it
// the highest match wins, ties of equal matches by the subsets in
// normalized order, each read as a number with bit i for AA[i], the
// smallest first. So the result does not depend on the thread count, and
// no partition of the size within the limit has a higher match by that
// sum. A partition the search's own sums put too near the limit to tell
// is kept but raises no threshold, so it never hides one within it.
// Letters whose joint and background frequencies are all 0 change neither
// sum, whose bits depend on the subsets alone: they are placed afterwards
// by the tie rule, within the largest subset.
//
// What the tables must be: every entry finite and not negative.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>

namespace raa {

// Tables the seeds search cannot take; the message says which entry.
class SeedsTablesError : public Error {
 public:
  explicit SeedsTablesError(const std::string& reason);
};

// For every k of `subsets`, in increasing order, the partition of the 20
// letters into k subsets with the highest match among those the
// constraints allow whose chance is at most the budget's chance_limit(): a
// ScoredPartition whose value is the match and whose chance is the chance,
// both as seed_probabilities gives them. A k no partition meets is left
// out. The tables of the bound are made once for all k. Throws as
// check_goal does for the budget, SeedsTablesError for tables outside the
// contract above, ConstraintsError for constraints no partition meets.
std::vector<ScoredPartition> best_seed_partitions(
    const PairTables& tables, const SeedBudget& budget,
    const SubsetChoice& subsets, const SearchOptions& options = {});

}  // namespace raa
