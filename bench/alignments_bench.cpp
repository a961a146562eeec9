// The counting of pairs in alignments against its plain rendering, on one
// generated alignment of 5,000 sequences and 400 columns in 300 families
// (a few hundred clusters at 62% identity). alignments.sh runs it and gives
// the ratio of CPU times.
#include <benchmark/benchmark.h>

#include <random>

#include <raa/alignments/pair_counts.hpp>

#include "alignments_plain.hpp"
#include "random_alignment.hpp"

namespace raa {
namespace {

constexpr bench::AlignmentShape SHAPE{
    .rows = 5000, .columns = 400, .families = 300};

// Generated on the first call and kept for the rest of the run. The fixed seed gives every
// benchmark the same rows, without which the times could not be compared.
const Alignment& alignment() {
  static const Alignment a = [] {
    std::mt19937 rng(20260101);
    return bench::random_alignment(SHAPE, rng);
  }();
  return a;
}

// Assigns the counters instead of adding to them, so repeated iterations leave the figures of one
// run. Fast and plain versions both report them, which shows whether they did the same work.
void report(benchmark::State& state, std::size_t clusters, double weight) {
  state.counters["clusters"] = static_cast<double>(clusters);
  state.counters["weight"] = weight;
}

// Clustering and counting, as raa-tables runs them.
void BM_PairCounter(benchmark::State& state) {
  const Alignment& a = alignment();
  for (auto _ : state) {
    // A new counter each time, so that no iteration adds to the counts of the one before.
    PairCounter counter;
    counter.add(a);
    benchmark::DoNotOptimize(counter.weights());
    report(state, counter.totals().clusters, counter.total_weight());
  }
}
BENCHMARK(BM_PairCounter)->Unit(benchmark::kMillisecond);

void BM_PairCounterPlain(benchmark::State& state) {
  const Alignment& a = alignment();
  for (auto _ : state) {
    const auto clusters = plain::cluster_rows(a.rows, true, DEFAULT_IDENTITY);
    const auto weights = plain::pair_weights(a.rows, clusters);
    benchmark::DoNotOptimize(weights);
    double total = 0;
    for (const double w : weights) total += w;
    std::uint32_t count = 0;
    // Labels run from 0 without gaps, so the highest plus one is the number of clusters.
    for (const std::uint32_t c : clusters) count = std::max(count, c + 1);
    report(state, count, total);
  }
}
// 5000 rows make 12,497,500 pairs, each compared over 400 columns, about 5 billion steps; hence a
// single iteration.
BENCHMARK(BM_PairCounterPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two stages apart.
void BM_ClusterRows(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(cluster_rows(alignment(), Clustering{}));
  }
}
BENCHMARK(BM_ClusterRows)->Unit(benchmark::kMillisecond);

void BM_ClusterRowsPlain(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        plain::cluster_rows(alignment().rows, true, DEFAULT_IDENTITY));
  }
}
BENCHMARK(BM_ClusterRowsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PairWeights(benchmark::State& state) {
  // Clustered before the loop, so that only the weighting is timed.
  const auto clusters = cluster_rows(alignment(), Clustering{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair_weights(alignment(), clusters));
  }
}
BENCHMARK(BM_PairWeights)->Unit(benchmark::kMillisecond);

void BM_PairWeightsPlain(benchmark::State& state) {
  // Labels from the fast clustering, so both weight benchmarks get the same input.
  const auto clusters = cluster_rows(alignment(), Clustering{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain::pair_weights(alignment().rows, clusters));
  }
}
BENCHMARK(BM_PairWeightsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
