#!/usr/bin/env bash
# The counting of pairs in alignments against its plain rendering, in CPU
# time, on a generated alignment of 5,000 sequences and 400 columns in 300
# families (300 clusters at 62% identity); both in the same run of
# raa_alignments_bench. The plain count takes the better part of a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f /usr/include/benchmark/benchmark.h ] || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y libbenchmark-dev
}
cmake --preset release >/dev/null
cmake --build --preset release --target raa_alignments_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fast stages as the median of five repetitions; the plain ones once.
build/release/bin/raa_alignments_bench --benchmark_format=csv \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='(PairCounter|ClusterRows|PairWeights)$' \
  2>/dev/null >"$work/fast.csv"
build/release/bin/raa_alignments_bench --benchmark_format=csv \
  --benchmark_filter='Plain' 2>/dev/null >"$work/plain.csv"
awk -F, '
  /^"BM_.*_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); cpu[$1] = $4 }
  /^"BM_.*Plain\/iterations:1"/ {
    gsub(/"/, "", $1); sub(/\/iterations:1$/, "", $1); cpu[$1] = $4
  }
  END {
    n = split("BM_PairCounter BM_ClusterRows BM_PairWeights", names, " ")
    for (i = 1; i <= n; i++) {
      name = names[i]; plain = name "Plain"
      printf "  %-16s %9.1f ms CPU   plain %9.1f ms   %6.1fx\n", name,
             cpu[name], cpu[plain], cpu[plain] / cpu[name]
    }
    print "  (target: BM_PairCounter >= 20x, goal 100x)"
  }' "$work/fast.csv" "$work/plain.csv"
