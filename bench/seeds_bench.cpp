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
// - Schemes: the observed counts of a set of two subset patterns on the
//   alignment above, against the plain loop over pairs, placements and
//   columns (plain::observed_scheme).
// - Adaptive: the index of ublast's scheme on random databases of 10^6 and
//   10^7 letters (random_database.hpp), built on every core; and the
//   adaptive matches of every position of 10^4 queries of 300 letters
//   against the 10^7, on every core.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme.hpp>

#include "base/tasks.hpp"
#include "random_alignment.hpp"
#include "random_database.hpp"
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

const std::string MURPHY10 = "A RK NDQE C G H ILMV FWY P ST";
const std::string SET = "1T1T0T11,11T1";

Scheme two_patterns() {
  return make_scheme(
      {exact_symbol(), free_symbol(), parse_symbol("T=" + MURPHY10)}, SET);
}

void observe_scheme(benchmark::State& state, unsigned threads) {
  const Scheme scheme = two_patterns();
  for (auto _ : state) {
    SeedObserver observer({SeedProbe(scheme)}, {.threads = threads});
    observer.add(alignment());
    column_pairs(state, observer.counts(0));
  }
}

void BM_ObservedScheme(benchmark::State& state) {
  observe_scheme(state, cores());
}
BENCHMARK(BM_ObservedScheme)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObservedSchemeOneThread(benchmark::State& state) {
  observe_scheme(state, 1);
}
BENCHMARK(BM_ObservedSchemeOneThread)->Unit(benchmark::kMillisecond);

void BM_ObservedSchemePlain(benchmark::State& state) {
  const Scheme scheme = two_patterns();
  plain::SchemeText text;
  for (const SeedSymbol& s : scheme.symbols) {
    text.symbols.emplace_back(s.name, s.grouping);
  }
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    text.patterns.push_back(scheme.pattern_text(p));
  }
  for (auto _ : state) {
    const plain::Observed counts =
        plain::observed_scheme(alignment().rows, text, Lowercase::insert);
    ObservedCounts shown;
    shown.pairs = counts.pairs;
    shown.found = counts.found;
    column_pairs(state, shown);
  }
}
BENCHMARK(BM_ObservedSchemePlain)->Unit(benchmark::kMillisecond)->Iterations(1);

const Scheme& ublast() {
  static const Scheme scheme =
      make_scheme({parse_symbol("1=" + MURPHY10), free_symbol()}, "1011101");
  return scheme;
}

const std::vector<std::string>& database_sequences(std::size_t letters) {
  static std::map<std::size_t, std::vector<std::string>> made;
  auto& out = made[letters];
  if (out.empty()) {
    std::mt19937 rng(33);
    out = bench::random_database(letters, rng);
  }
  return out;
}

std::shared_ptr<SeedDatabase> database_of(std::size_t letters) {
  auto database = std::make_shared<SeedDatabase>();
  for (const std::string& s : database_sequences(letters)) {
    database->add_sequence(s);
  }
  return database;
}

void BM_IndexBuild(benchmark::State& state) {
  const auto database = database_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const SchemeIndex index(database, ublast(), cores());
    state.counters["bytes_a_letter"] = static_cast<double>(index.memory()) /
                                       static_cast<double>(database->letters());
  }
  state.counters["letters"] =
      benchmark::Counter(static_cast<double>(database->letters()),
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IndexBuild)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AdaptiveQueries(benchmark::State& state) {
  const auto database = database_of(10'000'000);
  const SchemeIndex index(database, ublast(), cores());
  std::mt19937 rng(34);
  std::vector<std::vector<std::uint8_t>> queries;
  for (const std::string& q :
       bench::random_queries(database_sequences(10'000'000), 10'000, rng)) {
    std::vector<std::uint8_t>& codes = queries.emplace_back();
    for (const char c : q) {
      codes.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
    }
  }
  for (auto _ : state) {
    std::vector<std::uint64_t> occurrences(queries.size(), 0);
    detail::run_tasks(
        queries.size(), cores(),
        [&](std::size_t i) {
          const std::vector<std::uint8_t>& q = queries[i];
          for (std::size_t k = 0; k < q.size(); ++k) {
            occurrences[i] +=
                index.adaptive(0, q.data() + k, q.size() - k, 10).count;
          }
        },
        [] {});
    std::uint64_t total = 0;
    for (const std::uint64_t o : occurrences) total += o;
    state.counters["occurrences"] = static_cast<double>(total);
  }
  state.counters["positions"] = benchmark::Counter(
      300.0 * 10'000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AdaptiveQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
