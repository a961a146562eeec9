#pragma once

#include <array>
#include <cstdint>
#include <iostream>

#include <raa/data/amino_acids.hpp>

// The partition row, the one in-memory form of a reduced alphabet, and its
// normalization and display.
namespace raa {

// Subset label of each letter of AA; letters with equal labels share a subset.
using PartitionRow = std::array<std::int32_t, AA_COUNT>;
// The rows of one alphabet file, in file order.
using PartitionTable = std::array<PartitionRow, MAX_PARTITIONS>;

// Relabels the subsets 0, 1, ... in order of first appearance along AA.
void normalize(PartitionRow& row);

// Prints the letters of each label 0 to 19, in AA order, each subset followed
// by a tab, then a newline.
void display_partition(const PartitionRow& row, std::ostream& out = std::cout);

}  // namespace raa
