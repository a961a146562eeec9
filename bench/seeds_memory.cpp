// Counts the seeds' pairs on a generated alignment of ROWS sequences and 400
// columns, as seeds_bench.cpp does, for seeds.sh to measure its peak memory
// with /usr/bin/time: raa-bench-seeds-memory ROWS [--by-identity].
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <raa/partitions/reader.hpp>
#include <raa/seeds/observed.hpp>

#include "random_alignment.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: raa-bench-seeds-memory ROWS [--by-identity]\n", stderr);
    return 2;
  }
  const auto rows =
      static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10));
  const bool by_identity = argc > 2 && std::string(argv[2]) == "--by-identity";
  std::mt19937 rng(20260126);
  const raa::Alignment alignment = raa::bench::random_alignment(
      {.rows = rows, .columns = 400, .families = 40, .change = 0.3}, rng);
  raa::SeedObserver observer(
      {{raa::parse_partition("LVIM C A G ST P FYW EDNQ KR H"),
        raa::parse_seed("1101011")}},
      {.by_identity = by_identity,
       .threads = std::max(1U, std::thread::hardware_concurrency())});
  observer.add(alignment);
  const raa::ObservedCounts counts = observer.counts(0);
  std::printf("%zu rows: %llu pairs, %llu found\n", rows,
              static_cast<unsigned long long>(counts.pairs),
              static_cast<unsigned long long>(counts.found));
  return 0;
}
