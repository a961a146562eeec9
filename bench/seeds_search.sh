#!/usr/bin/env bash
# The figures of the seeds search in doc/raa-search.md: for every W from 2
# to 8 and C from 1e-4 to 1e-9, every k of the built-in tables on all cores
# (wall and CPU time, the k within the budget, nodes), three of them on one
# thread; then, in the same run of raa_seeds_search_bench, the search against its
# plain rendering (bench/seeds_search_plain.cpp) on the first 10, 12 and 14
# letters, one thread each; and the peak memory of raa-search --objective
# seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need benchmark time
cmake --preset release >/dev/null
cmake --build --preset release --target raa_seeds_search_bench raa-search >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"
build/release/bin/raa_seeds_search_bench --benchmark_format=csv 2>/dev/null \
  >"$work/bench.csv"
# Columns: name, iterations, real_time, cpu_time, time_unit, ..., then the
# counters in the order of their names.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); at[$i] = i } }
  /^"BM_/ {
    gsub(/"/, "", $1)
    n = split($1, part, "/")
    a = part[2]; sub(/.*:/, "", a)
    b = part[3]; sub(/.*:/, "", b)
    if (part[1] == "BM_SeedsBudget") {
      t = part[4]; sub(/.*:/, "", t)
      wall[a, b, t] = $3; cpu[a, b, t] = $4
      within[a, b, t] = $at["k_within"]; nodes[a, b, t] = $at["nodes"]
    } else if (part[1] == "BM_SeedsLetters") {
      fast[a, b] = $4
    } else {
      plain[a, b] = $4; done[a, b] = $at["finished"]
    }
  }
  END {
    print "every k of BLOSUM62, all cores: wall s (CPU s), k within, nodes"
    printf "   W"
    for (e = 4; e <= 9; e++) printf "  %24s", "C = 1e-" e
    print ""
    worst = 0
    for (w = 2; w <= 8; w++) {
      printf "  %2d", w
      for (e = 4; e <= 9; e++) {
        printf "  %5.2f (%5.1f) %2d %7d", wall[w, e, 0] / 1000, cpu[w, e, 0] / 1000,
               within[w, e, 0], nodes[w, e, 0]
        if (wall[w, e, 0] > worst) { worst = wall[w, e, 0]; ww = w; we = e }
      }
      print ""
    }
    printf "slowest: %.2f s wall (W = %d, C = 1e-%d); target 10 s, goal 1 s\n",
           worst / 1000, ww, we
    print "one thread: wall s, and all cores against it"
    split("8 4|6 5|8 8", one, "|")
    for (i = 1; i <= 3; i++) {
      split(one[i], x, " ")
      printf "  W = %d, C = 1e-%d: %.2f s, %.1fx faster on all cores\n", x[1], x[2],
             wall[x[1], x[2], 1] / 1000, wall[x[1], x[2], 1] / wall[x[1], x[2], 0]
    }
    print "the first letters, every k, one thread: search and plain CPU ms"
    for (l = 10; l <= 14; l += 2) {
      for (t = 20; t <= 30; t += 10) {
        printf "  %2d letters, limit %.1f x the letters alone: %8.1f  %10.1f  %6.0fx%s\n",
               l, t / 10, fast[l, t], plain[l, t], plain[l, t] / fast[l, t],
               done[l, t] == 1 ? "" : " (plain gave up)"
      }
    }
  }' "$work/bench.csv"

echo
echo "peak memory of raa-search --objective seeds --weight 8 --chance 1e-6 (/usr/bin/time -v):"
for threads in 1 "$(nproc)"; do
  /usr/bin/time -v build/release/bin/raa-search --objective seeds --weight 8 \
    --chance 1e-6 --threads "$threads" 2>"$work/time.txt" >/dev/null
  awk -v t="$threads" '/Maximum resident/ {
      printf "  %2d thread(s)  %6.1f MiB\n", t, $NF / 1024 }' "$work/time.txt"
done
