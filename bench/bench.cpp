// Each function of the library beside its plain rendering from literal.cpp,
// on the same inputs from a fixed seed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <raa/condense/condense.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/search.hpp>

#include "literal.hpp"
#include "random_input.hpp"

namespace raa {
namespace {

using bench::SEED;

// Takes whatever is written and keeps nothing.
class NullBuf : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

struct NullStreams {
  NullBuf buf;
  std::ostream out{&buf};
  std::FILE* file = std::fopen("/dev/null", "w");
  ~NullStreams() { std::fclose(file); }
};

// The table of an alphabet file of B random partitions, as read.
PartitionTable table_of(std::size_t B) {
  std::istringstream in(bench::random_alphabet(B, SEED));
  PartitionTable table{};
  read_partitions(in, table, nullptr);
  return table;
}

std::vector<PartitionRow> random_rows() {
  const PartitionTable table = table_of(MAX_PARTITIONS);
  return {table.begin(), table.end()};
}

const int (*as_ints(const PartitionTable& table))[literal::N] {
  return reinterpret_cast<const int(*)[literal::N]>(table.data());
}

void BM_Condensate(benchmark::State& state) {
  const auto B = static_cast<std::size_t>(state.range(0));
  const PartitionTable table = table_of(B);
  NullStreams null;
  for (auto _ : state) condensate(B, table, BLOSUM_FIJ, BLOSUM_BIJ, null.out);
}
BENCHMARK(BM_Condensate)->Arg(1)->Arg(8)->Arg(64)->Arg(256);

void BM_CondensateLiteral(benchmark::State& state) {
  const auto B = static_cast<int>(state.range(0));
  const PartitionTable table = table_of(static_cast<std::size_t>(B));
  NullStreams null;
  for (auto _ : state) {
    literal::condensate(B, as_ints(table), BLOSUM_FIJ.data(), BLOSUM_BIJ.data(),
                        null.file);
  }
}
BENCHMARK(BM_CondensateLiteral)->Arg(1)->Arg(8)->Arg(64)->Arg(256);

void BM_ReadPartitions(benchmark::State& state) {
  const std::string text = bench::random_alphabet(MAX_PARTITIONS, SEED);
  NullStreams null;
  for (auto _ : state) {
    std::istringstream in(text);
    PartitionTable table{};
    read_partitions(in, table, &null.out);
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadPartitions);

void BM_ReadPartitionsLiteral(benchmark::State& state) {
  std::string text = bench::random_alphabet(MAX_PARTITIONS, SEED);
  NullStreams null;
  for (auto _ : state) {
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    int table[literal::PARTITIONS][literal::N] = {};
    literal::read_partitions(in, table, null.file);
    std::fclose(in);
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadPartitionsLiteral);

// The row functions go round the 256 rows of the random file; a constant
// count keeps a division out of the loop.
constexpr std::size_t ROWS = MAX_PARTITIONS;

void BM_Normalize(benchmark::State& state) {
  const auto rows = random_rows();
  std::size_t i = 0;
  for (auto _ : state) {
    PartitionRow row = rows[i++ % ROWS];
    normalize(row);
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(BM_Normalize);

void BM_NormalizeLiteral(benchmark::State& state) {
  const auto rows = random_rows();
  std::size_t i = 0;
  for (auto _ : state) {
    PartitionRow row = rows[i++ % ROWS];
    literal::normalize(row.data());
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(BM_NormalizeLiteral);

// Pairs of rows with the same grouping under other labels, so that every
// one of the 190 letter pairs has to be looked at.
std::vector<std::pair<PartitionRow, PartitionRow>> equal_pairs() {
  std::vector<std::pair<PartitionRow, PartitionRow>> pairs;
  for (const PartitionRow& row : random_rows()) {
    PartitionRow renamed = row;
    for (auto& label : renamed) label = 19 - label;
    pairs.emplace_back(row, renamed);
  }
  return pairs;
}

void BM_Equals(benchmark::State& state) {
  const auto pairs = equal_pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [p, q] = pairs[i++ % ROWS];
    benchmark::DoNotOptimize(equals(p, q));
  }
}
BENCHMARK(BM_Equals);

void BM_EqualsLiteral(benchmark::State& state) {
  const auto pairs = equal_pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [p, q] = pairs[i++ % ROWS];
    benchmark::DoNotOptimize(literal::equals(p.data(), q.data()));
  }
}
BENCHMARK(BM_EqualsLiteral);

// Pairs of unrelated rows, which nearly always group differently: the
// yardstick may stop at its first comparisons.
std::vector<std::pair<PartitionRow, PartitionRow>> unrelated_pairs() {
  const auto rows = random_rows();
  std::vector<std::pair<PartitionRow, PartitionRow>> pairs;
  for (std::size_t i = 0; i < ROWS; ++i) {
    pairs.emplace_back(rows[i], rows[(i + 1) % ROWS]);
  }
  return pairs;
}

void BM_EqualsUnrelated(benchmark::State& state) {
  const auto pairs = unrelated_pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [p, q] = pairs[i++ % ROWS];
    benchmark::DoNotOptimize(equals(p, q));
  }
}
BENCHMARK(BM_EqualsUnrelated);

void BM_EqualsUnrelatedLiteral(benchmark::State& state) {
  const auto pairs = unrelated_pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [p, q] = pairs[i++ % ROWS];
    benchmark::DoNotOptimize(literal::equals(p.data(), q.data()));
  }
}
BENCHMARK(BM_EqualsUnrelatedLiteral);

void BM_EvalPartition(benchmark::State& state) {
  const auto rows = random_rows();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        eval_partition(rows[i++ % ROWS], BLOSUM_FIJ, BLOSUM_BIJ));
  }
}
BENCHMARK(BM_EvalPartition);

void BM_EvalPartitionLiteral(benchmark::State& state) {
  const auto rows = random_rows();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(literal::eval_partition(
        rows[i++ % ROWS].data(), BLOSUM_FIJ.data(), BLOSUM_BIJ.data()));
  }
}
BENCHMARK(BM_EvalPartitionLiteral);

// One subset of all 20 letters: 400 additions in a row, in either version.
void BM_EvalPartitionOneSubset(benchmark::State& state) {
  const PartitionRow row{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(eval_partition(row, BLOSUM_FIJ, BLOSUM_BIJ));
  }
}
BENCHMARK(BM_EvalPartitionOneSubset);

void BM_EvalPartitionOneSubsetLiteral(benchmark::State& state) {
  const PartitionRow row{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(literal::eval_partition(
        row.data(), BLOSUM_FIJ.data(), BLOSUM_BIJ.data()));
  }
}
BENCHMARK(BM_EvalPartitionOneSubsetLiteral);

// What any exact rendering of eval_partition pays at the least: one
// logarithm and one division per subset, here on sums computed beforehand.
void BM_EvalPartitionLogTerms(benchmark::State& state) {
  std::vector<std::vector<std::pair<double, double>>> terms;
  for (const PartitionRow& row : random_rows()) {
    auto& sums = terms.emplace_back(AA_COUNT);
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      for (std::size_t k = 0; k < AA_COUNT; ++k) {
        if (row[j] != row[k]) continue;
        const auto g = static_cast<std::size_t>(row[j]);
        sums[g].first += BLOSUM_FIJ[pair_index(j, k)];
        sums[g].second += BLOSUM_BIJ[pair_index(j, k)];
      }
    }
    std::erase(sums, std::pair<double, double>{});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double sum = 0.0;
    for (const auto& [f_sum, b_sum] : terms[i++ % ROWS]) {
      sum += f_sum * std::log(f_sum / b_sum);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EvalPartitionLogTerms);

// The exact search on the built-in tables, every k at once, on one thread
// and on all of them; the process CPU time counts every thread's work.
void BM_BestPartitions(benchmark::State& state) {
  SearchOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        best_score_partitions(blosum62_tables(), SubsetChoice::all(), options)
            .back());
  }
}
BENCHMARK(BM_BestPartitions)
    ->Arg(1)
    ->Arg(0)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain subset program: a minute, so it runs once.
void BM_BestPartitionsLiteral(benchmark::State& state) {
  static int rows[literal::N][literal::N];
  static double values[literal::N];
  for (auto _ : state) {
    literal::best_partitions(literal::N, BLOSUM_FIJ.data(), BLOSUM_BIJ.data(),
                             rows, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_BestPartitionsLiteral)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_GreedyPartitions(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        greedy_partitions(blosum62_tables(), {}, SubsetChoice::all()).back());
  }
}
BENCHMARK(BM_GreedyPartitions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
