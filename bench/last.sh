#!/usr/bin/env bash
# LAST (Debian's last-align) as the yardstick of raa's seeding schemes, the
# figures of doc/last.md and doc/performance.md, in one run:
#   - the set: hmmer-examples' eight protein families and rndseq400-10, and
#     a second database with 125 composition-keeping shuffles of every
#     sequence (about 10^7 letters), from a fixed seed;
#   - LAST's default seeding, -uMURPHY10 and its ublast.seed, and every seed
#     file of the scheme folders (raa's best alphabets and its designs,
#     written by bench/last.py from raa-search and raa-seeds), each with
#     lastal -mM -D5 -fBlastTab+ at 11 values of M from 3 to 100 on both
#     databases, under cachegrind (instructions) with LAST's count of
#     initial matches; blastp on the same set;
#   - the found pairs (E <= 0.01 in either direction; true within a family)
#     per family, compared at LAST's default cost and at its -m30 cost with
#     a bootstrap over families; Spearman between raa-seeds' predictions
#     (its adaptive counts on the same databases) and LAST's true pairs;
#     the design protocol on held-out families.
#
#   bash bench/last.sh [--out DIR] [--schemes DIR]... [--design DIR]
#                      [--predictions FILE]... [--jobs N] [--doc]
#
#   --out DIR          where the set, the runs (kept: a run done is not done
#                      again), last.tsv, predictions.tsv and report.md go
#                      (default build/last)
#   --schemes DIR      seed files (*.seed) to measure beside LAST's three, in
#                      place of raa's schemes of raa-search and raa-seeds;
#                      repeatable
#   --design DIR       DIR/tutorial/*.seed designed on fn3, Pkinase and
#                      globins, DIR/testsuite/*.seed on RRM_1, LuxC, Patched,
#                      Caudal_act and SMC_N, each measured on the other group
#                      (default: raa-seeds --design's, and the best
#                      alphabets of each group's tables)
#   --predictions FILE a table of predictions (doc/last.md gives its columns),
#                      in place of raa-seeds' own; repeatable
#   --jobs N           runs at a time, each on one core (default 6)
#   --doc              copy last.tsv and predictions.tsv to doc/ and draw
#                      doc/last.svg from them (doc/last.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/last schemes=() design=() predictions=() jobs=6 doc=0
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --schemes) schemes+=(--schemes "$(realpath "$2")"); shift 2 ;;
    --design) design=(--design "$(realpath "$2")"); shift 2 ;;
    --predictions) predictions+=(--predictions "$(realpath "$2")"); shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --doc) doc=1; shift ;;
    *) echo "bench/last.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

. bench/need.sh
need lastal blastp valgrind gnuplot hmmer-examples
cmake --preset release >/dev/null
cmake --build --preset release --target raa-search raa-seeds >/dev/null

echo "cores: $(nproc), runs at a time: $jobs"
start=$(date +%s)
/usr/bin/python3 bench/last.py all --raa build/release/bin --out "$out" \
  --jobs "$jobs" "${schemes[@]}" "${design[@]}" "${predictions[@]}"
echo "wall time: $(($(date +%s) - start)) s"
if [ "$doc" = 1 ]; then
  cp "$out/last.tsv" doc/last.tsv
  cp "$out/predictions.tsv" doc/last-predictions.tsv
  bash doc/last.sh
fi
