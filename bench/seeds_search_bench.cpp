// The exact search for seeds against its plain rendering, in the same run:
// every k of the built-in tables for each budget, W from 2 to 8 and C from
// 1e-4 to 1e-9, on all cores, and a few on one thread; and, on the first
// letters of the built-in tables (12 to 14), the search and the plain one
// of bench/seeds_search_plain.cpp for every k on one thread, the limit a
// multiple of the chance of the letters alone (given up after 10^9 nodes,
// counter finished = 0).
#include <benchmark/benchmark.h>

#include <cmath>

#include <raa/data/blosum62.hpp>
#include <raa/search/seeds_search.hpp>

#include "search/seeds_search_detail.hpp"
#include "seeds_search_plain.hpp"

namespace raa {
namespace {

// The counters every benchmark gives, as the CSV output needs: the nodes
// of the branch and bound, the queries with a partition, and whether it
// finished.
void count(benchmark::State& state, const detail::BoundResult& result) {
  std::uint64_t nodes = 0;
  for (const std::uint64_t n : result.nodes) nodes += n;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["k_within"] = static_cast<double>(result.queries.size());
  state.counters["finished"] = 1;
}

// Every k of the 20 letters within the budget of weight W and 10^-e chance.
void BM_SeedsBudget(benchmark::State& state) {
  const SeedBudget budget{static_cast<unsigned>(state.range(0)),
                          std::pow(10.0, -static_cast<double>(state.range(1)))};
  const auto threads = static_cast<unsigned>(state.range(2));
  std::vector<detail::SeedQuery> queries;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) {
    queries.push_back({k, budget.chance_limit()});
  }
  SearchOptions options;
  options.threads = threads;
  detail::BoundResult result;
  for (auto _ : state) {
    result = detail::best_seed_partitions_of_first(
        AA_COUNT, blosum62_tables().f, blosum62_tables().b, queries, options);
    benchmark::DoNotOptimize(result.values.data());
  }
  count(state, result);
}
BENCHMARK(BM_SeedsBudget)
    ->ArgNames({"weight", "exponent", "threads"})
    ->ArgsProduct({benchmark::CreateDenseRange(2, 8, 1),
                   benchmark::CreateDenseRange(4, 9, 1),
                   {0}})
    ->Args({8, 4, 1})
    ->Args({6, 5, 1})
    ->Args({8, 8, 1})
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The limit of the first `letters` letters: `tenths` tenths of their
// chance alone.
double limit_of(std::size_t letters, std::int64_t tenths) {
  double alone = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    alone += blosum62_tables().b[pair_index(i, i)];
  }
  return alone * static_cast<double>(tenths) / 10;
}

void BM_SeedsLetters(benchmark::State& state) {
  const auto letters = static_cast<std::size_t>(state.range(0));
  const double limit = limit_of(letters, state.range(1));
  std::vector<detail::SeedQuery> queries;
  for (std::size_t k = 1; k <= letters; ++k) queries.push_back({k, limit});
  SearchOptions one_thread;
  one_thread.threads = 1;
  detail::BoundResult result;
  for (auto _ : state) {
    result = detail::best_seed_partitions_of_first(
        letters, blosum62_tables().f, blosum62_tables().b, queries, one_thread);
    benchmark::DoNotOptimize(result.values.data());
  }
  count(state, result);
}

void BM_SeedsPlainLetters(benchmark::State& state) {
  const auto letters = static_cast<std::size_t>(state.range(0));
  const double limit = limit_of(letters, state.range(1));
  constexpr std::uint64_t MOST_NODES = 1'000'000'000;
  bool finished = true;
  std::uint64_t nodes = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    nodes = 0;
    for (std::size_t k = 1; k <= letters && finished; ++k) {
      const plain::SeedsBest best =
          plain::best_seed_partition(letters, k, blosum62_tables().f,
                                     blosum62_tables().b, limit, MOST_NODES);
      finished = best.finished;
      nodes += best.nodes;
      found += best.found ? 1 : 0;
      benchmark::DoNotOptimize(best.match);
    }
  }
  // The same counters in every benchmark, as the CSV output needs.
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["k_within"] = static_cast<double>(found);
  state.counters["finished"] = finished ? 1 : 0;
}

// Ten letters to fourteen, the limit twice or three times the chance of
// the letters alone.
#define RAA_LETTER_SETS                                                 \
  ArgNames({"letters", "tenths"})                                       \
      ->ArgsProduct({benchmark::CreateDenseRange(10, 14, 2), {20, 30}}) \
      ->Iterations(1)                                                   \
      ->MeasureProcessCPUTime()                                         \
      ->UseRealTime()                                                   \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SeedsLetters)->RAA_LETTER_SETS;
BENCHMARK(BM_SeedsPlainLetters)->RAA_LETTER_SETS;

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
