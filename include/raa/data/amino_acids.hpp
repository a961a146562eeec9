#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The one place the amino-acid order and the system's fixed sizes are
// defined; every row, pair index and table follows it.
namespace raa {

// The amino-acid order: letter AA[k] is letter number k in partition rows,
// pair indices and the rows and columns of the frequency tables.
inline constexpr std::string_view AA = "ARNDCQEGHILKMFPSTWYV";

inline constexpr std::size_t AA_COUNT = 20;
inline constexpr std::size_t MAX_PARTITIONS = 256;
inline constexpr std::size_t PAIR_COUNT = AA_COUNT * AA_COUNT;

static_assert(AA.size() == AA_COUNT);

// Marks a byte that is not one of the 20 amino-acid letters.
inline constexpr std::int8_t NOT_A_LETTER = -1;

// Byte -> position in AA, or NOT_A_LETTER; built from AA so the order lives in
// one place.
inline constexpr std::array<std::int8_t, 256> LETTER_INDEX = [] {
  std::array<std::int8_t, 256> index{};
  index.fill(NOT_A_LETTER);
  for (std::size_t k = 0; k < AA.size(); ++k) {
    index[static_cast<unsigned char>(AA[k])] = static_cast<std::int8_t>(k);
  }
  return index;
}();

// Position of an amino-acid letter in AA, or NOT_A_LETTER for any other byte.
constexpr int letter_index(char c) {
  return LETTER_INDEX[static_cast<unsigned char>(c)];
}

// Index of the ordered pair (AA[i], AA[j]) in the flattened 20 x 20 tables.
constexpr std::size_t pair_index(std::size_t i, std::size_t j) {
  return i * AA_COUNT + j;
}

}  // namespace raa
