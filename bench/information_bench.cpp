// The exact search under the information against its plain rendering, in
// the same run: the whole table k = 1 to 20 on all cores, each k alone with
// the nodes it visits, and the plain branch and bound (one thread, the
// refinement bound alone) for the k at either end, where it can finish:
// 1 to 3 and 16 to 20, given up after 10^7 nodes (counter finished = 0).
// Tables: 0 the built-in BLOSUM62, 1 random with a background of its own
// (as the tests draw them), 2 random with the products of the margins for
// background (as scaled_tables makes them from counts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include <raa/data/blosum62.hpp>
#include <raa/search/information_search.hpp>

#include "information_plain.hpp"
#include "search/information_search_detail.hpp"

namespace raa {
namespace {

PairTables tables_of(std::int64_t which) {
  if (which == 0) return blosum62_tables();
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  PairTables t{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      const double f = i == j ? 5 * draw(rng) : std::pow(draw(rng), 3);
      t.f[pair_index(i, j)] = t.f[pair_index(j, i)] = f / 100;
      t.b[pair_index(i, j)] = draw(rng) / 100;
      t.b[pair_index(j, i)] = draw(rng) / 100;
    }
  }
  if (which == 2) {
    double total = 0;
    for (const double f : t.f) total += f;
    std::array<double, AA_COUNT> margin{};
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        t.f[pair_index(i, j)] /= total;
        margin[i] += t.f[pair_index(i, j)];
      }
    }
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        t.b[pair_index(i, j)] = margin[i] * margin[j];
      }
    }
  }
  return t;
}

void BM_InformationTable(benchmark::State& state) {
  const PairTables tables = tables_of(state.range(0));
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const auto found = detail::best_information_partitions_of_first(
        AA_COUNT, tables.f, tables.b, SubsetChoice::all());
    nodes = 0;
    for (const std::uint64_t n : found.nodes) nodes += n;
    benchmark::DoNotOptimize(found.values.back());
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["finished"] = 1;
}
BENCHMARK(BM_InformationTable)
    ->ArgName("tables")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One k, with the bound's tables it builds first (about a tenth of a
// second on all cores).
void BM_InformationOneK(benchmark::State& state) {
  const PairTables tables = tables_of(state.range(0));
  const auto k = static_cast<std::size_t>(state.range(1));
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const auto found = detail::best_information_partitions_of_first(
        AA_COUNT, tables.f, tables.b, {k});
    nodes = found.nodes[0];
    benchmark::DoNotOptimize(found.values[0]);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["finished"] = 1;
}
BENCHMARK(BM_InformationOneK)
    ->ArgNames({"tables", "k"})
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(1, 20, 1)})
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_InformationPlain(benchmark::State& state) {
  const PairTables tables = tables_of(state.range(0));
  const auto k = static_cast<std::size_t>(state.range(1));
  constexpr std::uint64_t MOST_NODES = 10'000'000;
  plain::Best best;
  for (auto _ : state) {
    best = plain::best_information_partition(AA_COUNT, k, tables.f, tables.b,
                                             MOST_NODES);
    benchmark::DoNotOptimize(best.value);
  }
  state.counters["nodes"] = static_cast<double>(best.nodes);
  state.counters["finished"] = best.finished ? 1 : 0;
}
BENCHMARK(BM_InformationPlain)
    ->ArgNames({"tables", "k"})
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3, 16, 17, 18, 19, 20}})
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain branch and bound for every k of the built-in tables, with no
// budget: half an hour on one thread, run by bench/information.sh only when
// PLAIN_ALL=1.
void BM_InformationPlainTable(benchmark::State& state) {
  const PairTables tables = tables_of(state.range(0));
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    nodes = 0;
    for (std::size_t k = 1; k <= AA_COUNT; ++k) {
      const plain::Best best =
          plain::best_information_partition(AA_COUNT, k, tables.f, tables.b);
      nodes += best.nodes;
      benchmark::DoNotOptimize(best.value);
    }
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["finished"] = 1;
}
BENCHMARK(BM_InformationPlainTable)
    ->ArgName("tables")
    ->Arg(0)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
