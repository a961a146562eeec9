#!/usr/bin/env bash
# Reproduces raa-condense's figures in doc/performance.md on the worst
# case, 256 random partitions from a fixed seed (191 pair classes):
#   - instructions of a whole run (valgrind's callgrind), the worst-case file
#     minus an empty file, against the plain renderings in raa-condense-literal;
#   - wall time of a whole run, start-up included, against cat printing the
#     same report (hyperfine), with the C++ runtime linked statically and not;
#   - equals and eval_partition against their plain renderings (raa_bench).
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need valgrind hyperfine benchmark

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
# The same tool with the C++ runtime loaded at start-up, for comparison.
cmake -S . -B build/bench-shared -DCMAKE_BUILD_TYPE=Release \
  -DRAA_STATIC_LINK=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench-shared -j 8 --target raa-condense >/dev/null

tool=build/release/bin/raa-condense
shared=build/bench-shared/bin/raa-condense
literal=build/release/bin/raa-condense-literal
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/bin/raa-bench-input >"$work/worst.txt"
: >"$work/empty.txt"
"$tool" "$work/worst.txt" >"$work/report.txt"
"$literal" "$work/worst.txt" | cmp - "$work/report.txt"
echo "worst case: $(wc -l <"$work/worst.txt") partitions," \
  "$(grep -o -- '-A [0-9]*' "$work/report.txt"), report of" \
  "$(wc -c <"$work/report.txt") bytes, the same from both programs"

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 \
    >/dev/null | sed -n 's/.*Collected : //p'
}
fast=$(($(instructions "$tool" "$work/worst.txt") -
  $(instructions "$tool" "$work/empty.txt")))
plain=$(($(instructions "$literal" "$work/worst.txt") -
  $(instructions "$literal" "$work/empty.txt")))
echo
echo "instructions, worst case minus empty file (callgrind):"
echo "  raa-condense          $fast"
echo "  raa-condense-literal  $plain"
awk -v a="$plain" -v b="$fast" \
  'BEGIN { printf "  ratio                 %.1f (target >= 50)\n", a / b }'

echo
echo "start-up, instructions of a run on an empty file:"
echo "  static                $(instructions "$tool" "$work/empty.txt")"
echo "  C++ runtime loaded    $(instructions "$shared" "$work/empty.txt")"

echo
echo "wall time, whole process (hyperfine --warmup 3 -N):"
hyperfine --warmup 3 -N --style none --export-csv "$work/times.csv" \
  -n cat "cat $work/report.txt" \
  -n static "$tool $work/worst.txt" \
  -n static-empty "$tool $work/empty.txt" \
  -n shared "$shared $work/worst.txt" \
  -n shared-empty "$shared $work/empty.txt" >/dev/null 2>"$work/hyperfine.log"
awk -F, 'NR > 1 { mean[$1] = $2; sd[$1] = $3; names[++n] = $1 }
  END {
    for (i = 1; i <= n; i++)
      printf "  %-13s %7.3f ms ± %.3f\n", names[i], 1000 * mean[names[i]],
             1000 * sd[names[i]]
    printf "  static / cat  %.2f (target <= 2.0)\n", mean["static"] / mean["cat"]
    printf "  shared / cat  %.2f\n", mean["shared"] / mean["cat"]
  }' "$work/times.csv"

echo
echo "library calls against their plain renderings (Google Benchmark):"
# The median of five repetitions, as other work on the machine can slow one.
build/release/bin/raa_bench --benchmark_format=csv \
  --benchmark_filter='-BestPartitions|Greedy' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null >"$work/bench.csv"
awk -F, '/^"BM_.*_median"/ {
    gsub(/"/, "", $1); sub(/_median$/, "", $1); t[$1] = $3; names[++n] = $1
  }
  END {
    for (i = 1; i <= n; i++) {
      name = names[i]
      if (name ~ /Literal|LogTerms/) continue
      peer = name; sub(/BM_[A-Za-z]+/, "&Literal", peer)
      printf "  %-26s %10.1f ns  literal %10.1f ns  %6.1fx\n", name, t[name],
             t[peer], t[peer] / t[name]
    }
    printf "  %-26s %10.1f ns  (its logarithms alone)\n", \
           "BM_EvalPartitionLogTerms", t["BM_EvalPartitionLogTerms"]
  }' "$work/bench.csv"
echo "  (targets: equals and eval_partition >= 10x)"
