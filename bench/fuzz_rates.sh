#!/usr/bin/env bash
# The executions a second of every fuzz target, for the README's section on
# testing: one run each of SECONDS (default 600), all side by side, each on
# a core of its own (taskset) when there are as many, from the seeds the
# fuzz tests use into a fresh corpus, with the fuzz tests' input limits. The
# cores are those it may run on: taskset -c 2-13 bench/fuzz_rates.sh leaves
# 0 and 1 to others.
#
#   bench/fuzz_rates.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
build=$PWD/build/fuzz
work=$(mktemp -d "${TMPDIR:-/tmp}/raa-fuzz-rates.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The targets and their input limits, as the fuzz tests run them.
targets=$(ctest --test-dir "$build" -N -V -L '^fuzz$' |
  sed -n 's/.*run_fuzz.sh "[0-9]*" "[^"]*\/\([a-z_]*\)_fuzz" "-max_len=\([0-9]*\)".*/\1 \2/p')
# The cores this may run on, one a line, from ranges such as 0-3,8.
cores=$(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
core=0
while read -r target max_len; do
  mkdir "$work/$target"
  pin=()
  if [ "$(echo "$targets" | wc -l)" -le "$(echo "$cores" | wc -l)" ]; then
    pin=(taskset -c "$(echo "$cores" | sed -n "$((core + 1))p")")
  fi
  "${pin[@]}" "$build/bin/${target}_fuzz" -max_total_time="$seconds" \
    -max_len="$max_len" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" \
    "$build/fuzz/$target-seeds" >"$work/$target.log" 2>&1 &
  core=$((core + 1))
done <<<"$targets"
wait
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %12s %14s\n' target "execs/s" executions
while read -r target max_len; do
  log=$work/$target.log
  printf '%-14s %12s %14s\n' "$target" \
    "$(sed -n 's/stat::average_exec_per_sec: *//p' "$log")" \
    "$(sed -n 's/stat::number_of_executed_units: *//p' "$log")"
  if grep -q 'SUMMARY' "$log"; then echo "  finding: $(grep SUMMARY "$log")"; fi
done <<<"$targets"
