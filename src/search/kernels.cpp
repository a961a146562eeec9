// The leaves of the subset convolution, in two renderings that give the same
// bits: a portable loop, and one with four levels to an AVX2 instruction.
// Each is a template over the number of blocks of four levels it visits,
// and one dispatch picks the instance for a call.

#include "search/kernels.hpp"

#include <array>
#include <utility>

#include "base/cpu.hpp"

#ifdef RAA_X86_AVX2
#include <immintrin.h>
#endif

namespace raa::detail {
namespace {

// Four levels to a block: the doubles of one 256-bit vector.
constexpr int LEVELS_PER_BLOCK = 4;
// Blocks that hold every level, 0 to 19.
constexpr int MOST_BLOCKS = static_cast<int>(AA_COUNT) / LEVELS_PER_BLOCK;
static_assert(AA_COUNT % LEVELS_PER_BLOCK == 0);

// A part of n letters has levels up to n, so blocks up to V are enough
// when parts hold fewer than 4V letters. Visiting V blocks for every pair of
// one call, rather than as many as each part needs, costs more additions but
// no branches that go astray.
constexpr int blocks_needed(unsigned bits, int taken) {
  return std::min(MOST_BLOCKS,
                  (taken + static_cast<int>(bits)) / LEVELS_PER_BLOCK + 1);
}

// The maximum as the vector instruction takes it, so that both loops agree
// to the bit on any value.
inline double max_of(double kept, double candidate) {
  return kept > candidate ? kept : candidate;
}

// Level j of a part becomes level j + 1 of the set: best[j] holds the best
// sum with j subsets in the part, lifted into out[m] here.
inline void lift(const double* best, Levels& out) {
  for (std::size_t j = 1; j < AA_COUNT; ++j) {
    out.level[j] = max_of(out.level[j], best[j - 1]);
  }
}

struct Portable {
  template <int V>
  static void blocks(unsigned bits, const double* terms, const Levels* parts,
                     Levels* out) {
    const Set size = Set{1} << bits;
    for (Set m = 0; m < size; ++m) {
      std::array<double, AA_COUNT> best;
      best.fill(NONE);
      for (Set x = m;; x = (x - 1) & m) {
        const double term = terms[x];
        const auto& level = parts[m ^ x].level;
        for (std::size_t j = 0; j < LEVELS_PER_BLOCK * V; ++j) {
          best[j] = max_of(best[j], term + level[j]);
        }
        if (x == 0) break;
      }
      lift(best.data(), out[m]);
    }
  }
};

#ifdef RAA_X86_AVX2
// Block v of the accumulators holds levels 4v+1 to 4v+4 of the set, from
// levels 4v to 4v+3 of the part, an aligned load.
struct Avx2 {
  template <int V>
  __attribute__((target("avx2"))) static void blocks(unsigned bits,
                                                     const double* terms,
                                                     const Levels* parts,
                                                     Levels* out) {
    const Set size = Set{1} << bits;
    for (Set m = 0; m < size; ++m) {
      __m256d best[MOST_BLOCKS];
      for (auto& block : best) block = _mm256_set1_pd(NONE);
      for (Set x = m;; x = (x - 1) & m) {
        const __m256d term = _mm256_set1_pd(terms[x]);
        const double* level = parts[m ^ x].level.data();
// Unrolled whole: V is at most MOST_BLOCKS, 5.
#pragma GCC unroll 5
        for (int v = 0; v < V; ++v) {
          best[v] = _mm256_max_pd(
              best[v], _mm256_add_pd(term, _mm256_load_pd(level + 4 * v)));
        }
        if (x == 0) break;
      }
      alignas(32) std::array<double, AA_COUNT> lanes;
      for (int v = 0; v < MOST_BLOCKS; ++v) {
        _mm256_store_pd(lanes.data() + LEVELS_PER_BLOCK * v, best[v]);
      }
      lift(lanes.data(), out[m]);
    }
  }
};
#endif

using Blocks = void (*)(unsigned bits, const double* terms, const Levels* parts,
                        Levels* out);

template <class Loop, int... V>
constexpr std::array<Blocks, sizeof...(V)> instances(
    std::integer_sequence<int, V...>) {
  return {&Loop::template blocks<V + 1>...};
}

// The one dispatch: the instance of Loop for the blocks the call needs.
template <class Loop>
void leaf(unsigned bits, const double* terms, const Levels* parts, Levels* out,
          int taken) {
  static constexpr auto BY_BLOCKS =
      instances<Loop>(std::make_integer_sequence<int, MOST_BLOCKS>{});
  BY_BLOCKS[static_cast<std::size_t>(blocks_needed(bits, taken) - 1)](
      bits, terms, parts, out);
}

}  // namespace

Leaf leaf_loop(Kernel kernel) {
#ifdef RAA_X86_AVX2
  if (kernel == Kernel::automatic && has_avx2()) return leaf<Avx2>;
#endif
  (void)kernel;
  return leaf<Portable>;
}

}  // namespace raa::detail
