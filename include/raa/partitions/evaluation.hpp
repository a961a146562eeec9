#pragma once

#include <array>
#include <iostream>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

// True when both rows group the 20 letters alike, whatever their labels.
bool equals(const PartitionRow& p, const PartitionRow& q);

// The largest label of the row, or 0 when every label is below 0.
std::int32_t max_partition(const PartitionRow& row);

// The same-subset matrix of a row: entry [i][j] is true when AA[i] and AA[j]
// carry one label.
using SubsetMatrix = std::array<std::array<bool, AA_COUNT>, AA_COUNT>;
SubsetMatrix subset_matching_matrix(const PartitionRow& row);

// Prints the 20 x 20 matrix of 1 (same subset) and 0 as comma-separated
// lines, between braces, with no newline after the closing one.
void display_subset_matching_matrix(const PartitionRow& row,
                                    std::ostream& out = std::cout);

// Sum over the labels g of f ln(f / b), with f and b the sums of f_table and
// b_table over the pairs whose two letters both carry g; labels are >= 0.
double eval_partition(const PartitionRow& row,
                      const std::array<double, PAIR_COUNT>& f_table,
                      const std::array<double, PAIR_COUNT>& b_table);
double eval_partition(const PartitionRow& row, const PairTables& tables);

// The relative entropy of the reduced pair table, in nats: the sum over all
// ordered pairs of subsets (g, h) of F ln(F / B), with F and B the sums of
// f_table and b_table over the pairs of a letter of g and a letter of h
// (letters of g outer, of h inner, both in AA order, from 0.0). Terms whose
// F or B is not above 0 add nothing; letters with a label below 0 are in no
// subset. eval_partition is its part with g = h, summed alike.
//
// The terms are added from the smallest to the largest, from 0.0: the value
// depends on the sums of the cells alone, not on how the subsets are
// labelled or ordered, so that partitions that differ only in where letters
// of no weight go (rows and columns of 0 in both tables) have the same bits.
double information(const PartitionRow& row,
                   const std::array<double, PAIR_COUNT>& f_table,
                   const std::array<double, PAIR_COUNT>& b_table);
double information(const PartitionRow& row, const PairTables& tables);

// What a partition gives the seeds of a k-mer search: the match probability
// p, the sum of f_table over the ordered pairs of letters that share a
// subset (two aligned homologous residues fall in one), and the chance
// probability s, the same sum of b_table (two unrelated residues do).
// Summed over the 400 cells, row by row in AA order, from 0.0: the bits
// depend on which pairs share a subset alone, not on the labels, and
// partitions that differ only in where letters of no weight go (rows and
// columns of 0 in both tables) have the same bits; raa-seeds and the search
// for the best alphabet for seeds, which both take this sum, give the same.
// Letters with a label below 0 are in no subset.
struct SeedProbabilities {
  double match = 0.0;   // p
  double chance = 0.0;  // s
};
SeedProbabilities seed_probabilities(
    const PartitionRow& row, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table);
SeedProbabilities seed_probabilities(const PartitionRow& row,
                                     const PairTables& tables);

}  // namespace raa
