// The k-mer counter beside its plain rendering (kmers_plain.cpp), in
// memory, on 1 MiB of records of the form kmers.sh generates, one
// sequence at a time: residues per second of each form of the row and of
// the plain loop, for the 1,000 3-mers and 100 gap-1 pairs of ten groups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <raa/kmers/kmer_counter.hpp>
#include <raa/partitions/reader.hpp>

#include "kmers_plain.hpp"
#include "random_input.hpp"

namespace raa {
namespace {

constexpr std::size_t RESIDUES = std::size_t{1} << 20;
constexpr const char* ALPHABET = "AST RQEK ND C G H ILMV FY P W";

const std::vector<std::string>& sequences() {
  static const std::vector<std::string> all = [] {
    bench::Rng rng(bench::SEED);
    std::vector<std::string> s;
    for (std::size_t total = 0; total < RESIDUES;) {
      std::string sequence;
      const std::size_t length = 100 + bench::pick(rng, 701);
      for (std::size_t i = 0; i < length; ++i) {
        sequence += AA[bench::pick(rng, AA_COUNT)];
      }
      total += length;
      s.push_back(std::move(sequence));
    }
    return s;
  }();
  return all;
}

FeatureLayout layout() {
  FeatureRequest request;
  request.alphabets.push_back({parse_partition(ALPHABET), ""});
  request.lengths = {3};
  request.gaps = {1};
  return FeatureLayout(request);
}

void count_with(benchmark::State& state, RowForm form) {
  const FeatureLayout features = layout();
  KmerCounter counter(features, form);
  for (auto _ : state) {
    for (const std::string& sequence : sequences()) {
      counter.begin();
      counter.add(sequence);
      benchmark::DoNotOptimize(counter.end().counts.data());
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(RESIDUES));
}

void BM_CountDense(benchmark::State& state) {
  count_with(state, RowForm::dense);
}
BENCHMARK(BM_CountDense);

void BM_CountSparse(benchmark::State& state) {
  count_with(state, RowForm::sparse);
}
BENCHMARK(BM_CountSparse);

void BM_CountPlain(benchmark::State& state) {
  const std::vector<PartitionRow> rows{parse_partition(ALPHABET)};
  for (auto _ : state) {
    for (const std::string& sequence : sequences()) {
      benchmark::DoNotOptimize(plain::kmer_row(sequence, rows, {3}, {1}));
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(RESIDUES));
}
BENCHMARK(BM_CountPlain);

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
