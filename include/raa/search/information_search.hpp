#pragma once

// The exact best partitions under the information, the relative entropy of
// the whole reduced pair table (information in partitions/evaluation.hpp).
//
// The information is no sum over subsets, so the subset program cannot
// maximize it by itself; the search is a branch and bound over partitions
// whose bound is such a sum, which the subset program does maximize.
//
// Why the answer is exact. Write phi(F, B) = F ln(F / B) (0 when F = 0), so
// that the information of a partition is the sum of phi over its cells g x h.
// For numbers not below 0 with B above 0 wherever F is, the log-sum
// inequality says phi(F1 + F2, B1 + B2) <= phi(F1, B1) + phi(F2, B2):
// cutting a cell into pieces never lowers the sum. A node of the search has
// fixed subsets G_1..G_m and the letters U still free, to make r more
// subsets. For any partition that completes it with subsets N_1..N_r of U:
//   - the cells G_i x G_j are known: their phi is added as it is;
//   - a cell G_i x N_j is cut into the columns of its letters, G_i x {v};
//     summed over j they make the fixed term sum over v in U of
//     phi(G_i x {v}) (the rows of the other orientation likewise);
//   - the row of N_j, every cell N_j x h with h another subset, is cut into
//     columns of single letters: with the cell N_j x N_j kept whole, the row
//     adds at most R(N_j) = phi(N_j x N_j) + sum over letters v outside N_j
//     of phi(N_j x {v}), a number of N_j alone.
// So no completion exceeds the known cells plus the fixed terms plus the
// greatest sum of R over partitions of U into r subsets, which the subset
// program gives for every U and r once for all (bound_tables). The same
// holds with rows and columns swapped, and the smaller of the two bounds is
// taken. With constraints, R has no value for a subset they do not allow,
// and the greatest sum is over the partitions they allow, which hold every
// completion that counts. A node is dropped only when its bound, less a
// slack that covers the rounding of every sum, is below a partition
// already found, so no partition that could equal the best is lost; and
// every partition is reached by one path: each node's next subset is the
// one of its first free letter.
//
// What the tables must be: every entry finite and not negative, the
// background above 0 wherever the joint frequency is (without it a cell of
// F > 0 and B = 0 counts 0, and cutting it can lower the sum), and a letter
// whose joint frequencies are all 0 has a background of 0 too: it weighs
// nothing, and where it goes changes no cell. Tables of frequencies and the
// products of their margins (scaled_tables), and the built-in ones, are of
// that kind. Letters that weigh nothing, and that no constraint names, are
// left out of the search and placed by the tie rule afterwards, as far as
// the largest subset lets them: the search keeps, for each number of
// subsets of the others, only the partitions that leave them room.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>

namespace raa {

// Tables that the information search cannot take; the message says which
// entry and why.
class InformationTablesError : public Error {
 public:
  explicit InformationTablesError(const std::string& reason);
};

// For every k of `subsets`, in increasing order, a partition of the 20
// letters into k subsets of the highest information among those whose every
// subset the constraints allow (a k none meets is left out), its value
// information(row, tables). Ties of equal values (as information adds them)
// go by the rule of best_score_partitions: the subsets in normalized order,
// each read as a number with bit i for AA[i], compared one after the other,
// the smallest first: the subset of A as small as can begin a best
// partition, then the next. So the result does not depend on the thread
// count. Throws InformationTablesError for tables outside the contract
// above and ConstraintsError for constraints no partition meets.
std::vector<ScoredPartition> best_information_partitions(
    const PairTables& tables, const SubsetChoice& subsets,
    const SearchOptions& options = {});

}  // namespace raa
