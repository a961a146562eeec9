#include <raa/data/blosum62.hpp>

namespace raa {
namespace {

constexpr bool is_symmetric(const std::array<double, PAIR_COUNT>& table) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (table[pair_index(i, j)] != table[pair_index(j, i)]) return false;
    }
  }
  return true;
}

// A pair and its reverse must always carry the same weight.
static_assert(is_symmetric(BLOSUM_FIJ));
static_assert(is_symmetric(BLOSUM_BIJ));

}  // namespace

const PairTables& blosum62_tables() {
  static constexpr PairTables TABLES{BLOSUM_FIJ, BLOSUM_BIJ};
  return TABLES;
}

}  // namespace raa
