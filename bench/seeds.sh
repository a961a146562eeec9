#!/usr/bin/env bash
# The seeds' figures in doc/raa-seeds.md, all from one run of raa_seeds_bench:
#   - the observed counts on 2,000 sequences x 400 columns (1,999,000 pairs)
#     on every core and on one, against the plain loop over pairs and
#     columns (one core), with and without the identity deciles, and the
#     column-pairs a second;
#   - the chance on 10^6 and 10^7 residues (linear), beside reading the
#     10^7 as aligned FASTA;
#   - the model: the seed of the largest automaton at L = 64, and the best
#     pattern of weight 8 within span 16 on one core and on all;
#   - a set of two subset patterns observed on the same alignment against
#     its plain loop;
#   - the index of ublast's scheme on 10^6 and 10^7 letters, and the
#     adaptive matches of 10^4 queries of 300 letters on the 10^7;
# then the peak memory of the pairs' count at 1,000 to 8,000 sequences (a
# quarter million to 32 million pairs), and the index's time and peak
# memory on 10^7 and 10^8 letters.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need benchmark time
cmake --preset release >/dev/null
cmake --build --preset release --target raa_seeds_bench raa-bench-seeds-memory \
  raa-bench-seeds-index >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"
# The fast ones as the median of five repetitions, the plain ones once; in
# groups that share their counters, as the CSV output wants.
fast() {
  build/release/bin/raa_seeds_bench --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_filter="$1" 2>/dev/null
}
{
  fast '^BM_Observed(OneThread|ByIdentity|ByIdentityOneThread)?(/|$)'
  fast '^BM_ObservedChance/'
  fast '^BM_ReadAlignment$'
  fast '^BM_SensitivityWidest$'
  fast '^BM_BestPattern/'
  fast '^BM_ObservedScheme(OneThread)?(/|$)'
  fast '^BM_IndexBuild/'
  fast '^BM_AdaptiveQueries'
} >"$work/fast.csv"
build/release/bin/raa_seeds_bench --benchmark_format=csv \
  --benchmark_filter='Plain' 2>/dev/null >"$work/plain.csv"
# Columns: name, iterations, real_time, cpu_time, time_unit, ...; the wall
# time is the one compared, as the threads' work is what is measured.
awk -F, '
  /^"BM_.*_median"/ {
    gsub(/"/, "", $1); sub(/_median$/, "", $1); sub(/\/real_time$/, "", $1)
    wall[$1] = $3
  }
  /^"BM_.*Plain\/iterations:1"/ {
    gsub(/"/, "", $1); sub(/\/iterations:1$/, "", $1); wall[$1] = $3
  }
  END {
    pairs_columns = 1999000 * 400
    split("BM_Observed BM_ObservedByIdentity BM_ObservedScheme", names, " ")
    for (i = 1; i <= 3; i++) {
      name = names[i]; plain = wall[name "Plain"]
      printf "%-22s all cores %7.1f ms (%5.0fx)   one core %7.1f ms (%5.0fx)   plain %8.0f ms\n",
             name, wall[name], plain / wall[name], wall[name "OneThread"],
             plain / wall[name "OneThread"], plain
      printf "%-22s %.2e column-pairs/s on all cores, %.2e on one, plain %.2e\n", "",
             pairs_columns / wall[name] * 1000, pairs_columns / wall[name "OneThread"] * 1000,
             pairs_columns / plain * 1000
    }
    print "  (target: >= 10x the plain loop on all cores, goal 50x)"
    c6 = wall["BM_ObservedChance/1000000"]; c7 = wall["BM_ObservedChance/10000000"]
    printf "observed_chance: 10^6 residues %.1f ms, 10^7 %.1f ms (x%.1f for 10x the residues); reading the 10^7 as FASTA %.1f ms\n",
           c6, c7, c7 / c6, wall["BM_ReadAlignment"]
    print "  (target: linear, 10^7 residues under a second)"
    printf "sensitivity of 1 0^16 1^15 (1,048,576 states) at L = 64: %.1f ms\n",
           wall["BM_SensitivityWidest"]
    for (name in wall) if (name ~ /^BM_BestPattern\//) {
      split(name, part, "/")
      printf "best pattern, weight 8 within span 16, %s thread(s): %.1f ms\n", part[2], wall[name]
    }
    i6 = wall["BM_IndexBuild/1000000"]; i7 = wall["BM_IndexBuild/10000000"]
    printf "index of 1011101 (Murphy 10 at the 1s): 10^6 letters %.1f ms, 10^7 %.1f ms (x%.1f for 10x the letters)\n",
           i6, i7, i7 / i6
    printf "adaptive matches of 10^4 queries of 300 letters on the 10^7: %.1f ms\n", wall["BM_AdaptiveQueries"]
    print "  (target: linear or n log n in the database; 10^7 letters and 10^4 queries in seconds)"
  }' "$work/fast.csv" "$work/plain.csv"

for rows in 1000 2000 4000 8000; do
  /usr/bin/time -v build/release/bin/raa-bench-seeds-memory $rows \
    >"$work/out.txt" 2>"$work/time.txt"
  printf '%s; peak memory %s kB\n' "$(cat "$work/out.txt")" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
done

for letters in 10000000 100000000; do
  /usr/bin/time -v build/release/bin/raa-bench-seeds-index $letters \
    >"$work/out.txt" 2>"$work/time.txt"
  printf '%s; %s s, peak memory %s kB\n' "$(cat "$work/out.txt")" \
    "$(awk -F': ' '/Elapsed/ { print $2 }' "$work/time.txt")" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
done
