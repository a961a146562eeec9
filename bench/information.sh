#!/usr/bin/env bash
# The figures of the information search in doc/performance.md: for the
# built-in tables and two random ones, the whole table k = 1 to 20 on all cores
# (wall and CPU time, nodes), each k alone, and the plain branch and bound
# of bench/information_plain.cpp (the refinement bound alone, one thread)
# for the k it finishes, all in the same run of raa_information_bench; then
# the peak memory of raa-search --objective information. With PLAIN_ALL=1,
# also the plain one for every k of BLOSUM62, which takes half an hour.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need benchmark time
cmake --preset release >/dev/null
cmake --build --preset release --target raa_information_bench raa-search \
  >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"
filter='^BM_Information(Table|OneK|Plain)/'
[ "${PLAIN_ALL:-0}" = 1 ] && filter='^BM_Information'
build/release/bin/raa_information_bench --benchmark_format=csv \
  --benchmark_filter="$filter" 2>/dev/null >"$work/bench.csv"
# Columns: name, iterations, real_time, cpu_time, time_unit, ..., the
# counters finished and nodes last.
awk -F, '
  /^"BM_/ {
    gsub(/"/, "", $1)
    n = split($1, part, "/")
    tables = part[2]; sub(/tables:/, "", tables)
    k = part[3]; sub(/k:/, "", k)
    finished = $(NF - 1); nodes = $NF
    if (part[1] == "BM_InformationPlainTable") {
      plain_table_wall = $3; plain_table_cpu = $4; plain_table_nodes = nodes
    } else if (part[1] == "BM_InformationTable") {
      table_wall[tables] = $3; table_cpu[tables] = $4; table_nodes[tables] = nodes
    } else if (part[1] == "BM_InformationOneK") {
      wall[tables, k] = $3; cpu[tables, k] = $4; count[tables, k] = nodes
    } else {
      plain[tables, k] = $4; plain_nodes[tables, k] = nodes
      plain_done[tables, k] = finished
    }
  }
  END {
    split("BLOSUM62|random, a background of its own|random, products of the margins", names, "|")
    for (t = 0; t <= 2; t++) {
      printf "\n%s: whole table %.2f s wall, %.2f s CPU, %d nodes\n",
             names[t + 1], table_wall[t] / 1000, table_cpu[t] / 1000, table_nodes[t]
      if (t == 0 && plain_table_cpu != "") {
        printf "  plain, every k: %.1f s CPU, %d nodes: %.0fx the CPU time\n",
               plain_table_cpu / 1000, plain_table_nodes, plain_table_cpu / table_cpu[t]
      }
      printf "   k     wall ms      CPU ms        nodes   plain CPU ms   plain nodes\n"
      for (k = 1; k <= 20; k++) {
        line = sprintf("  %2d  %10.1f  %10.1f  %11d", k, wall[t, k], cpu[t, k], count[t, k])
        if ((t, k) in plain) {
          if (plain_done[t, k] == 1) {
            line = line sprintf("  %13.1f  %12d", plain[t, k], plain_nodes[t, k])
          } else {
            line = line sprintf("  %13s  %12s", "gave up", ">" plain_nodes[t, k] - 1)
          }
        }
        print line
      }
    }
    print "\n(each k alone includes the bound tables, about 0.1 s wall and 0.75 s"
    print " CPU, 1.3 s for tables that are not symmetric; target: every k under"
    print " 60 s wall, goal 10 s for BLOSUM62)"
  }' "$work/bench.csv"

echo
echo "peak memory of raa-search --objective information (/usr/bin/time -v):"
for threads in 1 "$(nproc)"; do
  /usr/bin/time -v build/release/bin/raa-search --objective information \
    --threads "$threads" 2>"$work/time.txt" >/dev/null
  awk -v t="$threads" '/Maximum resident/ {
      printf "  %2d thread(s)  %6.1f MiB\n", t, $NF / 1024 }' "$work/time.txt"
done
