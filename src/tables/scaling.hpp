#pragma once

#include <array>

#include "data/amino_acids.hpp"
#include "data/pair_tables.hpp"

// Pair weights into the tables a partition is scored by.
namespace raa {

// Turns pair weights (frequencies or counts, symmetric, finite and not
// negative, not all 0) into a pair of tables: f is the weights scaled to add
// up to 1 over the 400 ordered pairs, b[pair_index(i, j)] is p_i p_j with p_i
// the sum of row i of f. A letter whose weights are all 0 weighs nothing.
// Weights whose sum would overflow are first scaled down by a power of two.
// Throws std::invalid_argument for weights outside that contract, naming the
// first entry at fault in row-major order as "weights[A][R]" with its value:
// "weights[A][R] is negative: -1", "... is not finite: nan", "weights[A][R]
// is 2 but weights[R][A] is 1: the weights are not symmetric", or "the
// weights are all 0".
PairTables scaled_tables(const std::array<double, PAIR_COUNT>& weights);

}  // namespace raa
