#pragma once

#include <array>
#include <cstddef>
#include <iostream>

#include "data/amino_acids.hpp"
#include "partitions/partition.hpp"

namespace raa {

// Sorts the 400 ordered letter pairs into classes that every partition among
// rows 0 to B-1 of `table` treats alike, and prints the option line
// " -A classes -B partitions -M \{...\} -f ... -b ..." with a newline.
// The -f and -b values are the sums of f_table and b_table per class.
// Throws std::out_of_range when B exceeds MAX_PARTITIONS.
void condensate(std::size_t B, const PartitionTable& table,
                const std::array<double, PAIR_COUNT>& f_table,
                const std::array<double, PAIR_COUNT>& b_table,
                std::ostream& out = std::cout);

}  // namespace raa
