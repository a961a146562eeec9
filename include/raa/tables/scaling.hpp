#pragma once

#include <array>

#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>

// Pair weights into the tables a partition is scored by.
namespace raa {

// Turns pair weights (frequencies or counts, symmetric, finite and not
// negative, not all 0) into a pair of tables: f is the weights scaled to add
// up to 1 over the 400 ordered pairs, b[pair_index(i, j)] is p_i p_j with p_i
// the sum of row i of f. A letter whose weights are all 0 weighs nothing.
// Weights whose sum would overflow are first scaled down by a power of two.
// Throws ArgumentError for weights outside that contract, naming the
// first entry at fault in row-major order as "weights[A][R]" with its value:
// "weights[A][R] is negative: -1", "... is not finite: nan", "weights[A][R]
// is 2 but weights[R][A] is 1: the weights are not symmetric", or "the
// weights are all 0".
PairTables scaled_tables(const std::array<double, PAIR_COUNT>& weights);

// The sum of each row of a table, in AA order, added along the row: for the
// f of scaled_tables, the letter frequencies p of its b.
std::array<double, AA_COUNT> row_sums(
    const std::array<double, PAIR_COUNT>& table);

// The 400 entries of a table added in index order, from 0.0.
double table_sum(const std::array<double, PAIR_COUNT>& table);

// The table of p_i p_j, by pair_index: a background of letter frequencies.
std::array<double, PAIR_COUNT> pair_products(
    const std::array<double, AA_COUNT>& p);

// Weights (finite, not negative, not all 0) over their sum, with the last
// entry, that of V with V, set so that they add up to exactly 1 in the order
// scaled_tables adds them: such a table, written out and read back, is
// itself to the bit. When the last entry cannot absorb the rounding (it is 0,
// which it stays, as a pair never seen; it would fall below 0; or it would
// move by more than the rounding of 400 additions can), the weights are only
// divided.
std::array<double, PAIR_COUNT> unit_sum(
    const std::array<double, PAIR_COUNT>& weights);

}  // namespace raa
