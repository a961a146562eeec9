#pragma once

#include <array>

#include <raa/data/amino_acids.hpp>

// The pair of tables every score is taken against.
namespace raa {

// The two tables a partition is weighed by: the joint frequency of every
// ordered letter pair, and the frequency expected from the letters'
// background frequencies alone. Entry pair_index(i, j) belongs to the pair
// (AA[i], AA[j]); both tables are symmetric.
struct PairTables {
  std::array<double, PAIR_COUNT> f{};  // joint
  std::array<double, PAIR_COUNT> b{};  // background
};

}  // namespace raa
