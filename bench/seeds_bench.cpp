// The seeds against their plain renderings (seeds_plain.hpp), in the same
// run; seeds.sh runs it and gives the ratios.
//
// - Observed: one generated alignment of 2,000 sequences and 400 columns
//   (1,999,000 pairs) in 40 families, on every core and on one, against
//   the plain loop over pairs and columns on one; with and without the
//   identity deciles. Counters: column-pairs a second (pairs x columns
//   over the time).
// - Chance: 10^7 residues in 25,000 sequences of 400, each an alignment of
//   its own (so no pair is counted, and each is too small to share among
//   threads), beside reading the same residues as aligned FASTA; and
//   10^6, to show it linear.
// - Model: the sensitivity of the seed of the largest automaton (a million
//   states) at L = 64, and the best pattern of weight 8 within span 16.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <thread>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>

#include "random_alignment.hpp"
#include "seeds_plain.hpp"

namespace raa {
namespace {

constexpr bench::AlignmentShape SHAPE{
    .rows = 2000, .columns = 400, .families = 40, .change = 0.3};
const std::string ALPHABET = "LVIM C A G ST P FYW EDNQ KR H";  // 10 groups
const std::string PATTERN = "1101011";

const Alignment& alignment() {
  static const Alignment a = [] {
    std::mt19937 rng(20260126);
    return bench::random_alignment(SHAPE, rng);
  }();
  return a;
}

unsigned cores() { return std::max(1U, std::thread::hardware_concurrency()); }

void column_pairs(benchmark::State& state, const ObservedCounts& counts) {
  state.counters["found"] = static_cast<double>(counts.found);
  state.counters["column_pairs"] =
      benchmark::Counter(static_cast<double>(counts.pairs) * SHAPE.columns,
                         benchmark::Counter::kIsIterationInvariantRate);
}

void observe(benchmark::State& state, bool by_identity, unsigned threads) {
  const SeedProbe probe{parse_partition(ALPHABET), parse_seed(PATTERN)};
  for (auto _ : state) {
    SeedObserver observer({probe},
                          {.by_identity = by_identity, .threads = threads});
    observer.add(alignment());
    column_pairs(state, observer.counts(0));
  }
}

void BM_Observed(benchmark::State& state) { observe(state, false, cores()); }
BENCHMARK(BM_Observed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObservedOneThread(benchmark::State& state) { observe(state, false, 1); }
BENCHMARK(BM_ObservedOneThread)->Unit(benchmark::kMillisecond);

void BM_ObservedByIdentity(benchmark::State& state) {
  observe(state, true, cores());
}
BENCHMARK(BM_ObservedByIdentity)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObservedByIdentityOneThread(benchmark::State& state) {
  observe(state, true, 1);
}
BENCHMARK(BM_ObservedByIdentityOneThread)->Unit(benchmark::kMillisecond);

void observe_plainly(benchmark::State& state, bool by_identity) {
  const LetterMap letters = letter_map(parse_partition(ALPHABET));
  for (auto _ : state) {
    const plain::Observed counts = plain::observed(
        alignment().rows, letters, PATTERN, Lowercase::insert, by_identity);
    ObservedCounts shown;
    shown.pairs = counts.pairs;
    shown.found = counts.found;
    column_pairs(state, shown);
  }
}

void BM_ObservedPlain(benchmark::State& state) {
  observe_plainly(state, false);
}
BENCHMARK(BM_ObservedPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ObservedByIdentityPlain(benchmark::State& state) {
  observe_plainly(state, true);
}
BENCHMARK(BM_ObservedByIdentityPlain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// `residues` / 400 sequences, one alignment each.
const std::vector<Alignment>& sequences(std::size_t residues) {
  static std::map<std::size_t, std::vector<Alignment>> made;
  auto& out = made[residues];
  if (out.empty()) {
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < residues / SHAPE.columns; ++i) {
      out.push_back(bench::random_alignment(
          {.rows = 1, .columns = SHAPE.columns, .gap = 0, .other = 0.01}, rng));
    }
  }
  return out;
}

void BM_ObservedChance(benchmark::State& state) {
  const auto residues = static_cast<std::size_t>(state.range(0));
  const std::vector<Alignment>& all = sequences(residues);
  const SeedProbe probe{parse_partition(ALPHABET), parse_seed(PATTERN)};
  for (auto _ : state) {
    SeedObserver observer({probe}, {.threads = cores()});
    for (const Alignment& a : all) observer.add(a);
    state.counters["observed_chance"] = *observer.counts(0).observed_chance();
  }
  state.counters["residues"] =
      benchmark::Counter(static_cast<double>(residues),
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ObservedChance)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same residues read as one aligned FASTA file.
void BM_ReadAlignment(benchmark::State& state) {
  std::string text;
  for (const Alignment& a : sequences(10'000'000)) {
    text += ">s\n" + a.rows[0] + "\n";
  }
  for (auto _ : state) {
    std::istringstream in(text);
    benchmark::DoNotOptimize(read_alignments(in, "-"));
  }
}
BENCHMARK(BM_ReadAlignment)->Unit(benchmark::kMillisecond);

void BM_SensitivityWidest(benchmark::State& state) {
  const Seed seed =
      parse_seed("1" + std::string(16, '0') + std::string(15, '1'));
  for (auto _ : state) {
    benchmark::DoNotOptimize(model_sensitivity(seed, 0.7, 64));
  }
  state.counters["states"] = static_cast<double>(automaton_states(seed));
}
BENCHMARK(BM_SensitivityWidest)->Unit(benchmark::kMillisecond);

void BM_BestPattern(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(best_pattern(8, 16, 0.4, 64, threads));
  }
}
BENCHMARK(BM_BestPattern)
    ->Arg(1)
    ->Arg(static_cast<long>(cores()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
