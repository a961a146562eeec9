#pragma once

#include <cstdint>
#include <string>

#include <raa/partitions/partition.hpp>

// Partitions and scores as the tools' tables and the Python module write
// them, so that every output agrees to the byte.
namespace raa {

// The number of subsets of a normalized row.
std::int32_t subset_count(const PartitionRow& normalized);

// The subsets in display_partition order, separated by single spaces:
// "AGPST RHK NDQE C ILMV FWY".
std::string subsets_text(const PartitionRow& normalized);

// A score as the tables of the tools print it: "%.6f".
std::string score_text(double score);

// A small probability, such as chance hits, as the tables print it:
// "%.3e", "4.004e-08".
std::string exponent_text(double value);

}  // namespace raa
