#pragma once

// The comparison behind every identity of two aligned rows (the clustering
// of pair_counts.cpp, the identity deciles of the seeds): rows encoded as
// one byte a column, padded to a multiple of CHUNK bytes, and compared
// CHUNK bytes at a time. Inlined into each caller, so that a
// caller compiled for AVX2 gets 32-byte lanes.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace raa::detail {

inline constexpr std::size_t CHUNK = 32;  // bytes compared at once
// Equal bytes are counted in byte lanes, emptied into a total every FLUSH
// chunks: a lane then holds at most 31, and the eight lanes of a 64-bit word
// at most 248, so that one multiplication adds them up within a byte.
inline constexpr std::size_t FLUSH = 31;
inline constexpr std::uint64_t BYTE_ONES = 0x0101010101010101;

using Bytes = std::uint8_t __attribute__((vector_size(CHUNK)));
using Words = std::uint64_t __attribute__((vector_size(CHUNK)));

// The bytes at which a and b agree, over `chunks` chunks of CHUNK bytes.
[[gnu::always_inline]] inline std::size_t count_equal(const std::uint8_t* a,
                                                      const std::uint8_t* b,
                                                      std::size_t chunks) {
  std::size_t total = 0;
  for (std::size_t start = 0; start < chunks; start += FLUSH) {
    const std::size_t end = std::min(chunks, start + FLUSH);
    Bytes lanes{};
    for (std::size_t c = start; c < end; ++c) {
      Bytes x, y;
      std::memcpy(&x, a + c * CHUNK, CHUNK);
      std::memcpy(&y, b + c * CHUNK, CHUNK);
      // -1 in every lane that agrees
      lanes -= reinterpret_cast<Bytes>(x == y);
    }
    const Words words = reinterpret_cast<Words>(lanes);
    for (std::size_t w = 0; w < CHUNK / sizeof(std::uint64_t); ++w) {
      total += (words[w] * BYTE_ONES) >> 56;
    }
  }
  return total;
}

// Of two rows encoded with one byte a column (the same byte, such as 0xFF,
// wherever a row holds no letter) and a bit set of the columns that hold a
// letter, `stride` bytes and `words` 64-bit words a row: the columns where
// both hold a letter, and those of them where the letters are equal.
struct SharedLetters {
  std::size_t both = 0;
  std::size_t same = 0;
};

[[gnu::always_inline]] inline SharedLetters shared_letters(
    const std::uint8_t* a, const std::uint64_t* a_bits, const std::uint8_t* b,
    const std::uint64_t* b_bits, std::size_t stride, std::size_t words) {
  std::size_t both = 0;
  std::size_t either = 0;
  for (std::size_t w = 0; w < words; ++w) {
    both += static_cast<std::size_t>(std::popcount(a_bits[w] & b_bits[w]));
    either += static_cast<std::size_t>(std::popcount(a_bits[w] | b_bits[w]));
  }
  // Columns where neither holds a letter are equal bytes too.
  return {both, count_equal(a, b, stride / CHUNK) - (stride - either)};
}

}  // namespace raa::detail
