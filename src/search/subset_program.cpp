// The subset program, in stages:
//   1. best_partition_sums builds the table by top letter: the sets whose
//      top bit is t take their subsets from the terms of sets with that top
//      bit and their rest from the sets below 2^t, all done already. Each
//      top letter is one subset convolution of t bits.
//   2. convolve_shared cuts a large convolution into chunks by the pattern
//      of its highest bits and shares the chunks among threads.
//   3. convolve splits a chunk on its top bit, down to leaves of LEAF_BITS
//      bits that stay in the first level of cache.
//   4. The leaves are the kernels of kernels.cpp.
// Every value is a maximum over the same sums; maxima are exact whatever
// the order they are taken in, which is what lets the work be cut up and
// shared with the same bits as a result.

#include "search/subset_program.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <raa/io/error.hpp>

#include "base/tasks.hpp"
#include "search/kernels.hpp"

namespace raa::detail {
namespace {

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

// Convolutions of up to this many bits would make at most four chunks, too
// few to share: they are done in one piece on the calling thread.
constexpr unsigned UNSHARED_BITS = LEAF_BITS + 2;

struct Progress {
  const std::function<void(double)>& report;
  double total = 0;
  std::atomic<double> done{0};
  void add(double work) { done.fetch_add(work); }
  void report_progress() const {
    if (report) report(std::min(1.0, done.load() / total));
  }
};

void convolve_shared(Leaf leaf, unsigned bits, const double* terms,
                     const Levels* parts, Levels* out, unsigned threads,
                     Progress& progress) {
  if (bits <= UNSHARED_BITS) {
    for (Set m = 0; m < (Set{1} << bits); ++m) out[m].level.fill(NONE);
    convolve(leaf, bits, terms, parts, out, 0);
    progress.add(std::pow(3.0, bits));
    progress.report_progress();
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
  run_tasks(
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
      [&] { progress.report_progress(); });
  // The last chunk may have ended on another thread.
  progress.report_progress();
}

}  // namespace

std::unique_ptr<Levels[]> best_partition_sums(
    std::size_t letters, const double* terms, unsigned threads, Kernel kernel,
    const std::function<void(double)>& progress) {
  if (letters == 0 || letters > AA_COUNT) {
    throw ArgumentError("search: 1 to 20 letters");
  }
  const Leaf leaf = leaf_loop(kernel);
  const unsigned below = static_cast<unsigned>(letters) - 1;
  auto best = std::make_unique_for_overwrite<Levels[]>(std::size_t{1} << below);
  best[0].level.fill(NONE);
  best[0].level[0] = 0.0;
  Progress told{progress, 0};
  for (unsigned top = 0; top < below; ++top) told.total += std::pow(3.0, top);
  for (unsigned top = 0; top < below; ++top) {
    const Set start = Set{1} << top;
    convolve_shared(leaf, top, terms + start, best.get(), best.get() + start,
                    threads, told);
  }
  return best;
}

}  // namespace raa::detail
