// Stage 4 of observed_stages.hpp: each pair's identity as the clustering
// measures it (alignments/pair_counts.hpp), for the identity deciles: the
// rows as bytes compared 32 at a time (base/equal_bytes.hpp), per
// pair of a block, in code compiled twice, for any x86-64 and for AVX2.
#include <algorithm>

#include "base/cpu.hpp"
#include "base/equal_bytes.hpp"
#include "seeds/observed_stages.hpp"

namespace raa::detail {
namespace {

// Fills the codes of gaps, of other bytes without a letter and of the padding past the last
// column; their bits in letters stay 0.
constexpr std::uint8_t NOT_LETTER = 0xFF;

// Has to be inlined: only so is the body compiled with the instruction set of its caller, AVX2 and
// POPCNT within deciles_avx2.
[[gnu::always_inline]] inline void deciles(
    const Identity& e, std::size_t rows, std::size_t a0,
    const std::vector<std::uint64_t>& mask, BlockCounts& counts) {
  const std::size_t a_end = std::min(rows, a0 + BLOCK);
  for (std::size_t a = a0; a < a_end; ++a) {
    const std::uint8_t* a_codes = e.codes.data() + a * e.stride;
    const std::uint64_t* a_bits = e.letters.data() + a * e.words;
    // Starting after a counts a pair once, under its smaller row, also when both rows lie in this
    // block.
    for (std::size_t b = a + 1; b < rows; ++b) {
      const auto [both, same] =
          shared_letters(a_codes, a_bits, e.codes.data() + b * e.stride,
                         e.letters.data() + b * e.words, e.stride, e.words);
      // The division rounds down: 45 equal letters of 60 shared give 450 / 60 = 7. Equal rows
      // would give 10, so the last decile takes them; a pair without shared letters goes to decile
      // 0.
      const std::size_t decile =
          both == 0 ? 0 : std::min(IDENTITY_DECILES - 1, 10 * same / both);
      ++counts.decile_pairs[decile];
      // The shift binds before the &: bit a - a0 of mask[b] tells whether the pair (a, b) was
      // found. The mask is indexed by the row b itself, so it needs an entry for every row.
      counts.decile_found[decile] += mask[b] >> (a - a0) & 1U;
    }
  }
}

void deciles_portable(const Identity& e, std::size_t rows, std::size_t a0,
                      const std::vector<std::uint64_t>& mask,
                      BlockCounts& counts) {
  deciles(e, rows, a0, mask, counts);
}

#ifdef RAA_X86_AVX2
__attribute__((target("avx2,popcnt"))) void deciles_avx2(
    const Identity& e, std::size_t rows, std::size_t a0,
    const std::vector<std::uint64_t>& mask, BlockCounts& counts) {
  deciles(e, rows, a0, mask, counts);
}
#endif

}  // namespace

// Reads columns() bytes of every row, so the rows must be of equal length; SeedObserver::add calls
// residues_of first, which throws otherwise.
Identity identity_of(const Alignment& alignment, Lowercase lowercase) {
  const AlignedLetters index = aligned_letters(lowercase);
  Identity e;
  const std::size_t columns = alignment.columns();
  // Rounded up so that a row is a whole number of chunks: with chunks of 32 bytes, 70 columns take
  // 96 bytes, and their bits two words of 64.
  e.stride = (columns + CHUNK - 1) / CHUNK * CHUNK;
  e.words = (e.stride + WORD_BITS - 1) / WORD_BITS;
  e.codes.assign(alignment.rows.size() * e.stride, NOT_LETTER);
  e.letters.assign(alignment.rows.size() * e.words, 0);
  for (std::size_t r = 0; r < alignment.rows.size(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const std::int8_t k =
          index[static_cast<unsigned char>(alignment.rows[r][c])];
      if (k == NOT_A_LETTER) continue;
      e.codes[r * e.stride + c] = static_cast<std::uint8_t>(k);
      e.letters[r * e.words + c / WORD_BITS] |= std::uint64_t{1}
                                                << (c % WORD_BITS);
    }
  }
  return e;
}

void count_deciles(const Identity& identity, std::size_t rows, std::size_t a0,
                   const std::vector<std::uint64_t>& mask,
                   BlockCounts& counts) {
#ifdef RAA_X86_AVX2
  // Both are asked for because deciles_avx2 is compiled for both; on a processor without one of
  // them it could stop at an illegal instruction.
  if (has_avx2() && has_popcnt()) {
    deciles_avx2(identity, rows, a0, mask, counts);
    return;
  }
#endif
  deciles_portable(identity, rows, a0, mask, counts);
}

}  // namespace raa::detail
