#include "search/search.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RAA_SEARCH_AVX2 1
#endif

#include "partitions/evaluation.hpp"

namespace raa {
namespace {

// Inside the search, bit i of a letter set stands for letter letters-1-i, so
// that A is the top bit: the sets that hold A are all in the upper half, and
// the subset built first for any set is the subset of its first letter, as
// in a normalized row.
using Set = std::uint32_t;

constexpr double NONE = -std::numeric_limits<double>::infinity();

// The best scores of one letter set: level[j] for a partition into j
// subsets, NONE where there is none. A set without A has at most 19 letters.
struct alignas(32) Levels {
  std::array<double, AA_COUNT> level;
};

// Runs task(0) to task(count - 1) on `threads` threads, the calling one
// among them, which reports progress after each of its tasks.
template <class Task, class Report>
void share(std::size_t count, unsigned threads, const Task& task,
           const Report& report) {
  std::atomic<std::size_t> next{0};
  const auto work = [&](bool caller) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      task(i);
      if (caller) report();
    }
  };
  std::vector<std::jthread> helpers;
  const auto extra = std::min<std::size_t>(threads, count) - 1;
  for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(work, false);
  work(true);
}

// Runs task(begin, end) over [0, size) in pieces, on `threads` threads.
template <class Task>
void share_range(std::size_t size, unsigned threads, const Task& task) {
  constexpr std::size_t PIECE = std::size_t{1} << 13;
  const std::size_t pieces = (size + PIECE - 1) / PIECE;
  share(
      pieces, threads,
      [&](std::size_t i) { task(i * PIECE, std::min(size, (i + 1) * PIECE)); },
      [] {});
}

// What one subset adds to the score, for every letter set: f ln(f / b)
// when both sums are positive. The sums are built up a letter at a time:
// the set's top letter joins the set below it, which has been summed, so
// the sets of one top letter can be summed side by side.
std::vector<double> subset_terms(std::size_t letters,
                                 const std::array<double, PAIR_COUNT>& f_table,
                                 const std::array<double, PAIR_COUNT>& b_table,
                                 unsigned threads) {
  const Set count = Set{1} << letters;
  std::vector<double> f(count);
  std::vector<double> b(count);
  for (std::size_t top = 0; top < letters; ++top) {
    const Set start = Set{1} << top;
    const std::size_t i = letters - 1 - top;
    share_range(start, threads, [&](std::size_t begin, std::size_t end) {
      for (auto rest = static_cast<Set>(begin); rest < end; ++rest) {
        double f_add = f_table[pair_index(i, i)];
        double b_add = b_table[pair_index(i, i)];
        for (Set bits = rest; bits != 0; bits &= bits - 1) {
          const std::size_t j =
              letters - 1 - static_cast<std::size_t>(std::countr_zero(bits));
          f_add += f_table[pair_index(i, j)] + f_table[pair_index(j, i)];
          b_add += b_table[pair_index(i, j)] + b_table[pair_index(j, i)];
        }
        f[start | rest] = f[rest] + f_add;
        b[start | rest] = b[rest] + b_add;
      }
    });
  }
  share_range(count, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t set = begin; set < end; ++set) {
      f[set] =
          f[set] > 0 && b[set] > 0 ? f[set] * std::log(f[set] / b[set]) : 0;
    }
  });
  return f;
}

// The letters of an inner set, bit i for AA[i].
std::uint32_t letter_bits(Set set, std::size_t letters) {
  std::uint32_t bits = 0;
  for (; set != 0; set &= set - 1) {
    bits |= std::uint32_t{1}
            << (letters - 1 - static_cast<std::size_t>(std::countr_zero(set)));
  }
  return bits;
}

// The subset convolution at the heart of the search, on sets of `bits`
// letters: out[m].level[j] = max over x within m of
// terms[x] + parts[m - x].level[j - 1], for j = 1 to 19. Maxima are exact
// whatever the order they are taken in, which is what lets the work be cut
// up and shared among threads with the same result.
using Leaf = void (*)(unsigned bits, const double* terms, const Levels* parts,
                      Levels* out, int taken);

// A part of n letters has levels up to n, so levels up to 4V are enough
// when parts hold fewer than 4V letters. Visiting V blocks of four levels
// for every pair of one call, rather than as many as each part needs, costs
// more additions but no branches that go astray.
constexpr int blocks_needed(unsigned bits, int taken) {
  return std::min(5, (taken + static_cast<int>(bits)) / 4 + 1);
}

// The maximum as the vector instruction takes it, so that both loops agree
// to the bit on any value.
inline double max_of(double kept, double candidate) {
  return kept > candidate ? kept : candidate;
}

template <int V>
void leaf_portable_blocks(unsigned bits, const double* terms,
                          const Levels* parts, Levels* out) {
  const Set size = Set{1} << bits;
  for (Set m = 0; m < size; ++m) {
    std::array<double, AA_COUNT> best;
    best.fill(NONE);
    for (Set x = m;; x = (x - 1) & m) {
      const double term = terms[x];
      const auto& level = parts[m ^ x].level;
      for (std::size_t j = 0; j < 4 * V; ++j) {
        best[j] = max_of(best[j], term + level[j]);
      }
      if (x == 0) break;
    }
    auto& level = out[m].level;
    for (std::size_t j = 1; j < AA_COUNT; ++j) {
      level[j] = max_of(level[j], best[j - 1]);
    }
  }
}

void leaf_portable(unsigned bits, const double* terms, const Levels* parts,
                   Levels* out, int taken) {
  switch (blocks_needed(bits, taken)) {
    case 1:
      return leaf_portable_blocks<1>(bits, terms, parts, out);
    case 2:
      return leaf_portable_blocks<2>(bits, terms, parts, out);
    case 3:
      return leaf_portable_blocks<3>(bits, terms, parts, out);
    case 4:
      return leaf_portable_blocks<4>(bits, terms, parts, out);
    default:
      return leaf_portable_blocks<5>(bits, terms, parts, out);
  }
}

#ifdef RAA_SEARCH_AVX2
// The same, four levels to an instruction: block v of the accumulators
// holds levels 4v+1 to 4v+4 of the set, from levels 4v to 4v+3 of the part,
// an aligned load.
template <int V>
__attribute__((target("avx2"), always_inline)) inline void leaf_avx2_blocks(
    unsigned bits, const double* terms, const Levels* parts, Levels* out) {
  const Set size = Set{1} << bits;
  for (Set m = 0; m < size; ++m) {
    __m256d best[5];
    for (auto& block : best) block = _mm256_set1_pd(NONE);
    for (Set x = m;; x = (x - 1) & m) {
      const __m256d term = _mm256_set1_pd(terms[x]);
      const double* level = parts[m ^ x].level.data();
#pragma GCC unroll 5
      for (int v = 0; v < V; ++v) {
        best[v] = _mm256_max_pd(
            best[v], _mm256_add_pd(term, _mm256_load_pd(level + 4 * v)));
      }
      if (x == 0) break;
    }
    alignas(32) std::array<double, AA_COUNT> lanes;
    for (int v = 0; v < 5; ++v) _mm256_store_pd(lanes.data() + 4 * v, best[v]);
    auto& level = out[m].level;
    for (std::size_t j = 1; j < AA_COUNT; ++j) {
      level[j] = max_of(level[j], lanes[j - 1]);
    }
  }
}

__attribute__((target("avx2"))) void leaf_avx2(unsigned bits,
                                               const double* terms,
                                               const Levels* parts, Levels* out,
                                               int taken) {
  switch (blocks_needed(bits, taken)) {
    case 1:
      return leaf_avx2_blocks<1>(bits, terms, parts, out);
    case 2:
      return leaf_avx2_blocks<2>(bits, terms, parts, out);
    case 3:
      return leaf_avx2_blocks<3>(bits, terms, parts, out);
    case 4:
      return leaf_avx2_blocks<4>(bits, terms, parts, out);
    default:
      return leaf_avx2_blocks<5>(bits, terms, parts, out);
  }
}
#endif

// Below this many bits a convolution is done in one piece: the levels of its
// parts, 2^7 x 160 bytes, stay in the first level of cache.
constexpr unsigned LEAF_BITS = 7;

// Splits on the top bit, which lies in neither set, in x or in the part:
// three convolutions of half the size whose sets lie close together.
void convolve(Leaf leaf, unsigned bits, const double* terms,
              const Levels* parts, Levels* out, int taken) {
  if (bits <= LEAF_BITS) {
    leaf(bits, terms, parts, out, taken);
    return;
  }
  const Set half = Set{1} << (bits - 1);
  convolve(leaf, bits - 1, terms, parts, out, taken);
  convolve(leaf, bits - 1, terms + half, parts, out + half, taken);
  convolve(leaf, bits - 1, terms, parts + half, out + half, taken + 1);
}

// Chunks of a large convolution: the sets whose top bits follow one pattern,
// computed from every way of sharing the pattern's letters between x and the
// part. Up to 2^8 patterns; the largest costs (2/3)^8, 4%, of the whole.
constexpr unsigned CHUNK_BITS = 8;

struct Progress {
  const std::function<void(double)>& report;
  double total = 0;
  std::atomic<double> done{0};
  void add(double work) { done.fetch_add(work); }
  void tell() const {
    if (report) report(std::min(1.0, done.load() / total));
  }
};

void convolve_shared(Leaf leaf, unsigned bits, const double* terms,
                     const Levels* parts, Levels* out, unsigned threads,
                     Progress& progress) {
  // Chunks on one thread too, so that progress is told as the work goes.
  if (bits <= LEAF_BITS + 2) {
    for (Set m = 0; m < (Set{1} << bits); ++m) out[m].level.fill(NONE);
    convolve(leaf, bits, terms, parts, out, 0);
    progress.add(std::pow(3.0, bits));
    progress.tell();
    return;
  }
  const unsigned high = std::min(CHUNK_BITS, bits - LEAF_BITS);
  const unsigned low = bits - high;
  // The patterns with most letters cost most: they go first.
  std::vector<Set> patterns(std::size_t{1} << high);
  for (Set p = 0; p < patterns.size(); ++p) patterns[p] = p;
  std::stable_sort(patterns.begin(), patterns.end(), [](Set a, Set b) {
    return std::popcount(a) > std::popcount(b);
  });
  share(
      patterns.size(), threads,
      [&](std::size_t i) {
        const Set pattern = patterns[i];
        Levels* chunk = out + (std::size_t{pattern} << low);
        // Filled here rather than all at once, by the thread that needs it.
        for (Set m = 0; m < (Set{1} << low); ++m) chunk[m].level.fill(NONE);
        for (Set x = pattern;; x = (x - 1) & pattern) {
          const Set r = pattern ^ x;
          convolve(leaf, low, terms + (std::size_t{x} << low),
                   parts + (std::size_t{r} << low), chunk, std::popcount(r));
          if (x == 0) break;
        }
        progress.add(std::pow(2.0, std::popcount(pattern)) *
                     std::pow(3.0, low));
      },
      [&] { progress.tell(); });
  // The last chunk may have ended on another thread.
  progress.tell();
}

Leaf choose_leaf(detail::Kernel kernel) {
#ifdef RAA_SEARCH_AVX2
  __builtin_cpu_init();
  if (kernel == detail::Kernel::automatic && __builtin_cpu_supports("avx2")) {
    return leaf_avx2;
  }
#endif
  (void)kernel;
  return leaf_portable;
}

// Among the subsets of the first letter of `set` that reach `target` with
// `parts` subsets for the rest, the one that comes first by the tie rule.
Set pick_subset(Set set, std::size_t parts, double target,
                const std::vector<double>& terms, const Levels* best,
                std::size_t letters) {
  const Set top = Set{1} << (std::bit_width(set) - 1);
  const Set others = set ^ top;
  Set chosen = 0;
  std::uint32_t chosen_bits = 0;
  for (Set x = others;; x = (x - 1) & others) {
    const Set subset = top | x;
    if (terms[subset] + best[others ^ x].level[parts] == target) {
      const std::uint32_t bits = letter_bits(subset, letters);
      if (chosen == 0 || bits < chosen_bits) {
        chosen = subset;
        chosen_bits = bits;
      }
    }
    if (x == 0) break;
  }
  if (chosen == 0)
    throw std::logic_error("search: no subset reaches its score");
  return chosen;
}

}  // namespace

namespace detail {

LetterSetResult best_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SearchOptions& options,
    Kernel kernel) {
  if (letters == 0 || letters > AA_COUNT) {
    throw std::out_of_range("search: 1 to 20 letters");
  }
  const unsigned threads =
      options.threads != 0 ? options.threads
                           : std::max(1u, std::thread::hardware_concurrency());
  const Leaf leaf = choose_leaf(kernel);
  const std::vector<double> terms =
      subset_terms(letters, f_table, b_table, threads);

  // best[set] for every set without A, built up by top letter: the sets
  // whose top bit is t come from the terms of sets with that top bit and the
  // sets below it, which are done.
  const unsigned below = static_cast<unsigned>(letters) - 1;
  const auto best =
      std::make_unique_for_overwrite<Levels[]>(std::size_t{1} << below);
  best[0].level.fill(NONE);
  best[0].level[0] = 0.0;
  Progress progress{options.progress, 0};
  for (unsigned top = 0; top < below; ++top) {
    progress.total += std::pow(3.0, top);
  }
  for (unsigned top = 0; top < below; ++top) {
    const Set start = Set{1} << top;
    convolve_shared(leaf, top, terms.data() + start, best.get(),
                    best.get() + start, threads, progress);
  }

  // The whole set: the subset of A, then the best of the rest; each piece
  // of the subsets of A on its own, then the pieces' maxima.
  const Set a = Set{1} << below;
  const Set others = a - 1;
  const auto for_each_first = [&](std::size_t begin, std::size_t end,
                                  const auto& visit) {
    for (auto x = static_cast<Set>(begin); x < end; ++x) {
      const double term = terms[a | x];
      const auto& level = best[others ^ x].level;
      const auto rest = static_cast<std::size_t>(std::popcount(others ^ x));
      for (std::size_t k = 1; k <= rest + 1; ++k) {
        visit(x, k, term + level[k - 1]);
      }
    }
  };
  std::vector<double> values(letters + 1, NONE);
  std::mutex merging;
  share_range(a, threads, [&](std::size_t begin, std::size_t end) {
    std::vector<double> piece(letters + 1, NONE);
    for_each_first(begin, end, [&](Set, std::size_t k, double value) {
      piece[k] = std::max(piece[k], value);
    });
    const std::lock_guard lock(merging);
    for (std::size_t k = 1; k <= letters; ++k) {
      values[k] = std::max(values[k], piece[k]);
    }
  });

  // The subset of A for every k in one more pass: the first by the tie rule
  // among those that reach the best value.
  std::vector<Set> first(letters + 1, 0);
  std::vector<std::uint32_t> first_bits(letters + 1, 0);
  const auto keep_first = [&](std::vector<Set>& chosen,
                              std::vector<std::uint32_t>& chosen_bits,
                              std::size_t k, Set subset) {
    const std::uint32_t bits = letter_bits(subset, letters);
    if (chosen[k] == 0 || bits < chosen_bits[k]) {
      chosen[k] = subset;
      chosen_bits[k] = bits;
    }
  };
  share_range(a, threads, [&](std::size_t begin, std::size_t end) {
    std::vector<Set> piece(letters + 1, 0);
    std::vector<std::uint32_t> piece_bits(letters + 1, 0);
    for_each_first(begin, end, [&](Set x, std::size_t k, double value) {
      if (value == values[k]) keep_first(piece, piece_bits, k, a | x);
    });
    const std::lock_guard lock(merging);
    for (std::size_t k = 1; k <= letters; ++k) {
      if (piece[k] != 0) keep_first(first, first_bits, k, piece[k]);
    }
  });

  // The rest of each partition, subset by subset; one k to a task.
  LetterSetResult result{std::vector<std::vector<std::uint32_t>>(letters),
                         {values.begin() + 1, values.end()}};
  share(
      letters, threads,
      [&](std::size_t task) {
        const std::size_t k = task + 1;
        auto& subsets = result.partitions[task];
        subsets.push_back(first_bits[k]);
        Set set = (a | others) ^ first[k];
        for (std::size_t parts = k - 1; parts-- > 0;) {
          const Set subset = pick_subset(set, parts, best[set].level[parts + 1],
                                         terms, best.get(), letters);
          subsets.push_back(letter_bits(subset, letters));
          set ^= subset;
        }
      },
      [] {});
  return result;
}

}  // namespace detail

std::vector<ScoredPartition> best_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table,
    const SearchOptions& options) {
  const detail::LetterSetResult found =
      detail::best_partitions_of_first(AA_COUNT, f_table, b_table, options);
  std::vector<ScoredPartition> result;
  for (const auto& subsets : found.partitions) {
    ScoredPartition best{subsets.size(), {}, 0.0};
    for (std::size_t s = 0; s < subsets.size(); ++s) {
      for (std::uint32_t bits = subsets[s]; bits != 0; bits &= bits - 1) {
        best.row[static_cast<std::size_t>(std::countr_zero(bits))] =
            static_cast<std::int32_t>(s);
      }
    }
    best.score = eval_partition(best.row, f_table, b_table);
    result.push_back(best);
  }
  return result;
}

}  // namespace raa
