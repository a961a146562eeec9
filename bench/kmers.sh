#!/usr/bin/env bash
# The figures of raa-kmers in doc/performance.md, whole process, in one run
# so that the yardsticks share the machine's state:
#   - wall time on a generated 1 GiB FASTA (60-letter lines, headers of
#     UniProt's length) to a file beside it, against cat and raa-reduce
#     writing the same file, and against dd copying a file of raa-kmers'
#     own output to another, the speed of writing its bytes: svmlight at
#     1,000 and 10,000 features (k = 3 and 4 under ten groups), NPY at 100
#     features (k = 2) and TSV at 100 (hyperfine, the file cached, each run
#     to a file starting with the last one's pages written back);
#   - the same on one lane (--threads 1), and the lanes' speed-up;
#   - peak memory (/usr/bin/time -v) of each output, and of one sequence of
#     1 GiB in one line;
#   - the counter in memory against the plain loop (raa_kmers_bench).
#
#   bench/kmers.sh [WORK_DIRECTORY]
#
# The files (the 1 GiB FASTA and the outputs, some 4 GiB at most) are made
# in WORK_DIRECTORY (default: a temporary folder) and deleted afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/need.sh
need hyperfine time benchmark

cmake --preset release >/dev/null
cmake --build --preset release --target raa-kmers raa-reduce raa-bench-fasta \
  raa_kmers_bench >/dev/null
kmers=$PWD/build/release/bin/raa-kmers
reduce=$PWD/build/release/bin/raa-reduce
fasta=$PWD/build/release/bin/raa-bench-fasta
alphabet='AST RQEK ND C G H ILMV FY P W'

work=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/raa-kmers-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$fasta" records $((1 << 30)) >db.fa
"$fasta" one-line $((1 << 30)) >line.fa
echo "db.fa: $(wc -c <db.fa) bytes, $(grep -c '>' db.fa) records"

means() { awk -F, 'NR > 1 { print $2 }' "$1"; }
fresh="rm -f out out.npy out.*.tsv; sync"
run_kmers="'$kmers' --alphabet '$alphabet'"
outputs=(
  "svmlight, k 3 (1,000 features)|$run_kmers -k 3 --svmlight db.fa >out"
  "svmlight, k 4 (10,000 features)|$run_kmers -k 4 --svmlight db.fa >out"
  "NPY, k 2 (100 features)|$run_kmers -k 2 --npy out.npy db.fa"
  "TSV, k 2 (100 features)|$run_kmers -k 2 db.fa >out"
)
echo
echo "wall time to a file, mean of 5 runs:   cat      raa-reduce  dd of it  raa-kmers  /cat   /reduce  /dd    bytes written"
for entry in "${outputs[@]}"; do
  label=${entry%%|*}
  command=${entry#*|}
  for lanes in 0 1; do
    hyperfine --style basic --warmup 1 --runs 5 --prepare "$fresh" \
      --export-csv times.csv "cat db.fa >out" "'$reduce' --alphabet '$alphabet' db.fa >out" \
      "${command/ db.fa/ --threads $lanes db.fa}" >/dev/null
    eval "${command/ db.fa/ --threads $lanes db.fa}"
    written=out
    [ -f out.npy ] && written=out.npy
    bytes=$(stat -c %s "$written")
    mv "$written" written
    hyperfine --style basic --warmup 1 --runs 5 --prepare "rm -f copy; sync" \
      --export-csv copy.csv "dd if=written of=copy bs=1M status=none" >/dev/null
    { read -r base; read -r reduced; read -r fast; } < <(means times.csv)
    copy=$(means copy.csv)
    suffix=""
    [ "$lanes" = 1 ] && suffix=", one lane"
    awk -v l="$label$suffix" -v a="$base" -v r="$reduced" -v d="$copy" -v b="$fast" -v w="$bytes" 'BEGIN {
      printf "  %-36s %6.3f s %7.3f s %7.3f s  %7.3f s  %5.2fx  %5.2fx  %5.2fx  %s\n", l, a, r, d, b, b / a, b / r, b / d, w }'
    rm -f out out.npy out.*.tsv written copy
  done
done

peak() {
  /usr/bin/time -v "$@" 2>time.txt >/dev/null
  sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt
}
echo
echo "peak memory (maximum resident set size):"
printf '  %-40s %7d KiB\n' "raa-reduce" "$(peak "$reduce" --alphabet "$alphabet" db.fa)"
printf '  %-40s %7d KiB\n' "svmlight, k 3" "$(peak "$kmers" --alphabet "$alphabet" -k 3 --svmlight db.fa)"
printf '  %-40s %7d KiB\n' "svmlight, k 3, one lane" "$(peak "$kmers" --alphabet "$alphabet" -k 3 --svmlight --threads 1 db.fa)"
printf '  %-40s %7d KiB\n' "TSV, k 2" "$(peak "$kmers" --alphabet "$alphabet" -k 2 db.fa)"
printf '  %-40s %7d KiB\n' "NPY, k 2" "$(peak "$kmers" --alphabet "$alphabet" -k 2 --npy out.npy db.fa)"
rm -f out.npy out.*.tsv
printf '  %-40s %7d KiB\n' "svmlight, k 3, one sequence of 1 GiB" "$(peak "$kmers" --alphabet "$alphabet" -k 3 --svmlight line.fa)"

echo
echo "in memory, 1 Mi residues (raa_kmers_bench):"
cd - >/dev/null
build/release/bin/raa_kmers_bench --benchmark_format=console 2>/dev/null |
  grep '^BM_'
