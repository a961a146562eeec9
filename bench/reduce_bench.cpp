// The FASTA reducer beside its plain rendering (reduce_plain.cpp), in
// memory, on 4 MiB of records of the form reduce.sh generates: bytes per
// second of each kernel and of the plain loop.
#include <benchmark/benchmark.h>

#include <string>

#include <raa/partitions/reader.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#include "random_input.hpp"
#include "reduce/fasta_reducer_detail.hpp"
#include "reduce_plain.hpp"

namespace raa {
namespace {

// A lower bound: the loop in text() tests the size before each record, so the last record runs
// past it by up to its own length.
constexpr std::size_t TEXT_BYTES = std::size_t{4} << 20;
constexpr std::size_t BLOCK = std::size_t{1} << 18;  // as the tool reads
constexpr const char* ALPHABET = "AST RQEK ND C G H ILMV FY P W";

// Built on the first call and kept, so the kernels and the plain loop are timed on the same bytes.
const std::string& text() {
  static const std::string fasta = [] {
    bench::Rng rng(bench::SEED);
    std::string t;
    for (std::size_t n = 1; t.size() < TEXT_BYTES; ++n) {
      t += ">sp|Q" + std::to_string(n) +
           "|PROT_HUMAN Uncharacterized protein OS=Homo sapiens OX=9606\n";
      // From 100 to 800 letters, both ends included.
      const std::size_t length = 100 + bench::pick(rng, 701);
      for (std::size_t i = 0; i < length; ++i) {
        t += AA[bench::pick(rng, AA_COUNT)];
        // The second test closes a short last line; a length such as 120 still gets one newline at
        // its end, not two.
        if ((i + 1) % 60 == 0 || i + 1 == length) t += '\n';
      }
    }
    return t;
  }();
  return fasta;
}

void reduce_with(benchmark::State& state, Kernel kernel) {
  const ByteMap map = byte_map(letter_map(parse_partition(ALPHABET)));
  // A copy, since the reducer takes a writable pointer and text() is shared. It is not restored
  // between iterations.
  std::string bytes = text();
  for (auto _ : state) {
    // Blocks are cut at fixed offsets, often inside a line, so one state must see them in order,
    // and each pass needs a new one to start at the first line.
    detail::FastaState reducer(map, "bench", kernel);
    for (std::size_t from = 0; from < bytes.size(); from += BLOCK) {
      reducer.reduce(bytes.data() + from, std::min(BLOCK, bytes.size() - from));
    }
    // Makes the compiler treat the buffer as read and memory as changed, so the reducer's work is
    // not dropped.
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(bytes.size()));
}

void BM_ReduceFasta(benchmark::State& state) {
  reduce_with(state, Kernel::automatic);
}
BENCHMARK(BM_ReduceFasta);

void BM_ReduceFastaPortable(benchmark::State& state) {
  reduce_with(state, Kernel::portable);
}
BENCHMARK(BM_ReduceFastaPortable);

void BM_ReduceFastaPlain(benchmark::State& state) {
  const PartitionRow row = parse_partition(ALPHABET);
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain::reduce_fasta(text(), row));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text().size()));
}
BENCHMARK(BM_ReduceFastaPlain);

}  // namespace
}  // namespace raa

BENCHMARK_MAIN();
