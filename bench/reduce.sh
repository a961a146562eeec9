#!/usr/bin/env bash
# The figures of raa-reduce in doc/performance.md, whole process, in one run
# so that the yardsticks share the machine's state:
#   - wall time on a generated 1 GiB FASTA (60-letter lines, headers of
#     UniProt's length) against cat of the same file to the same sink: a
#     file beside it, a pipe into cat, and /dev/null (hyperfine, the file
#     cached);
#   - wall time on the same file gzipped against gzip -dc of it;
#   - peak memory (/usr/bin/time -v) on that file, gzipped and not, and on
#     one sequence of 1 GiB in one line;
#   - the kernels in memory against the plain loop (raa_reduce_bench).
#
#   bench/reduce.sh [WORK_DIRECTORY]
#
# The files (2 GiB and the gzipped copy, about 0.6 GiB) are made in
# WORK_DIRECTORY (default: a temporary folder) and deleted afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need hyperfine time benchmark

cmake --preset release >/dev/null
cmake --build --preset release --target raa-reduce raa-bench-fasta \
  raa_reduce_bench >/dev/null
tool=$PWD/build/release/bin/raa-reduce
fasta=$PWD/build/release/bin/raa-bench-fasta
alphabet='AST RQEK ND C G H ILMV FY P W'

work=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/raa-reduce-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$fasta" records $((1 << 30)) >db.fa
gzip -c db.fa >db.fa.gz
"$fasta" one-line $((1 << 30)) >line.fa
echo "db.fa: $(wc -c <db.fa) bytes, $(grep -c '>' db.fa) records;" \
  "db.fa.gz: $(wc -c <db.fa.gz) bytes"
# The gzipped and the plain file give the same bytes.
"$tool" --alphabet "$alphabet" db.fa | cmp - <("$tool" --alphabet "$alphabet" db.fa.gz)

# The mean wall times of hyperfine's CSV, in seconds, one a line.
means() { awk -F, 'NR > 1 { print $2 }' "$1"; }
compare() {  # label, yardstick command, raa-reduce command, prepare
  hyperfine --style basic --warmup 1 --runs 10 --prepare "$4" \
    --export-csv times.csv "$2" "$3" >/dev/null
  local base fast
  { read -r base; read -r fast; } < <(means times.csv)
  awk -v l="$1" -v a="$base" -v b="$fast" 'BEGIN {
    printf "  %-34s %7.3f s  %7.3f s  %5.2fx\n", l, a, b, b / a }'
}
echo
echo "wall time, mean of 10 runs:             yardstick  raa-reduce  ratio"
reduce="'$tool' --alphabet '$alphabet'"
# A run to a file starts with the last one's pages written back (sync), or
# its writeback lands on the next run, whichever program that is. cat copies
# a file to a file inside the kernel (copy_file_range); dd copies it through
# a buffer of its own, as every program that changes the bytes must.
fresh="rm -f out.fa; sync"
compare "cat, to a file" "cat db.fa >out.fa" "$reduce db.fa >out.fa" "$fresh"
compare "dd bs=256K, to a file" "dd if=db.fa of=out.fa bs=256K status=none" \
  "$reduce db.fa >out.fa" "$fresh"
compare "cat, through a pipe" "cat db.fa | cat >/dev/null" \
  "$reduce db.fa | cat >/dev/null" ":"
compare "cat, to /dev/null" "cat db.fa >/dev/null" "$reduce db.fa >/dev/null" \
  ":"
compare "gzip -dc, to a file" "gzip -dc db.fa.gz >out.fa" \
  "$reduce db.fa.gz >out.fa" "$fresh"
compare "gzip -dc, to /dev/null" "gzip -dc db.fa.gz >/dev/null" \
  "$reduce db.fa.gz >/dev/null" ":"
rm -f out.fa

peak() {
  /usr/bin/time -v "$tool" --alphabet "$alphabet" "$1" 2>time.txt >/dev/null
  sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt
}
echo
echo "peak memory (maximum resident set size):"
printf '  %-34s %6d KiB\n' "db.fa" "$(peak db.fa)"
printf '  %-34s %6d KiB\n' "db.fa.gz" "$(peak db.fa.gz)"
printf '  %-34s %6d KiB\n' "one sequence of 1 GiB in one line" "$(peak line.fa)"

echo
echo "in memory, 4 MiB of records (raa_reduce_bench):"
cd - >/dev/null
build/release/bin/raa_reduce_bench --benchmark_format=console 2>/dev/null |
  grep '^BM_'
