#!/usr/bin/env bash
# Reproduces the figures of raa-search in doc/performance.md, on the built-in
# tables:
#   - CPU time of the whole table, k = 1 to 20, against the plain subset
#     program of bench/literal.cpp, in the same run (Google Benchmark; the
#     plain program runs once, about a minute);
#   - wall time on all cores against one thread;
#   - peak memory of the tool (/usr/bin/time -v).
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need benchmark time

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "cores: $(nproc)"
build/release/bin/raa_bench --benchmark_filter='BestPartitions|Greedy' \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
# Columns: name, iterations, real_time, cpu_time, time_unit.
awk -F, '/^"BM_/ {
    gsub(/"/, "", $1); real[$1] = $3; cpu[$1] = $4
  }
  END {
    one = "BM_BestPartitions/1/process_time/real_time"
    all = "BM_BestPartitions/0/process_time/real_time"
    plain = "BM_BestPartitionsLiteral/iterations:1/process_time/real_time"
    printf "CPU seconds, whole table:\n"
    printf "  plain subset program   %8.3f s\n", cpu[plain] / 1000
    printf "  search, one thread     %8.3f s   %5.1fx fewer (target >= 10, goal 50)\n",
           cpu[one] / 1000, cpu[plain] / cpu[one]
    printf "  search, all cores      %8.3f s   %5.1fx fewer\n",
           cpu[all] / 1000, cpu[plain] / cpu[all]
    printf "wall time:\n"
    printf "  one thread             %8.3f s\n", real[one] / 1000
    printf "  all cores              %8.3f s   %5.1fx faster\n",
           real[all] / 1000, real[one] / real[all]
    printf "  greedy chain           %8.3f ms\n", real["BM_GreedyPartitions"]
  }' "$work/bench.csv"

echo "peak memory of raa-search (/usr/bin/time -v):"
for threads in 1 "$(nproc)"; do
  /usr/bin/time -v build/release/bin/raa-search --threads "$threads" \
    2>"$work/time.txt" >/dev/null
  awk -v t="$threads" '/Maximum resident/ {
      printf "  %2d thread(s)  %6.1f MiB\n", t, $NF / 1024 }' "$work/time.txt"
done
