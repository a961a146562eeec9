#pragma once

// The counting of alignments/pair_counts.hpp written plainly from its
// definition, as the yardstick of its fast path: every pair of rows
// compared column by column for the clustering, every pair of rows of
// different clusters visited in every column for the weights. O(N^2 L).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <raa/alignments/residues.hpp>
#include <raa/data/amino_acids.hpp>

namespace raa::plain {

// The cluster of each row, numbered in the order of their first rows;
// every row its own cluster when `clustering` is false. A lower-case letter
// is one of the 20 only with Lowercase::aligned.
std::vector<std::uint32_t> cluster_rows(
    const std::vector<std::string>& rows, bool clustering, double identity,
    Lowercase lowercase = Lowercase::insert);

// The 400 ordered pair weights of the rows under `clusters`.
std::array<double, PAIR_COUNT> pair_weights(
    const std::vector<std::string>& rows,
    const std::vector<std::uint32_t>& clusters,
    Lowercase lowercase = Lowercase::insert);

// The relative error within which pair_weights of pair_counts.hpp and the
// plain count above agree, for `rows` sequences of `columns` columns in
// `clusters` clusters (the bounds of pair_counts.cpp): one rounding a pair
// of sequences and column for the plain count; one a cluster and column,
// one for u and a prefix of k terms for the fast one.
double weight_tolerance(std::size_t rows, std::size_t columns,
                        std::size_t clusters);

// The number of clusters of `labels`, as cluster_rows numbers them.
std::uint32_t cluster_count(const std::vector<std::uint32_t>& labels);

}  // namespace raa::plain
