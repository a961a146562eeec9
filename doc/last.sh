#!/usr/bin/env bash
# Draws doc/last.svg from what bench/last.sh measured (doc/last.tsv) and the
# predictions it was given (doc/last-predictions.tsv), by bench/last.py's
# own reading of them:
#   - above, LAST's true pairs against its cost (instructions, cachegrind)
#     as -m runs from 3 to 100, one curve a scheme, on the set with its
#     shuffles and on the set itself; LAST's three schemes drawn bold, raa's
#     by their kind;
#   - in the middle, the same over the true pairs of LAST's default seeding
#     at the same cost, with blastp's figures in the titles;
#   - in the third row, the schemes raa designed on one group of families
#     against LAST's three on the other group's, with the shuffles;
#   - below, raa-seeds' fixed-weight model and its adaptive counts for each
#     scheme against LAST's true pairs at the cost of LAST's default seeding
#     at -m30 on the set with its shuffles, with Spearman's rho.
# Usage: bash doc/last.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR: unused (the figure needs no tool of raa; taken for
#   tests/figures.sh); OUT_DIR: where last.svg goes (default: doc/).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v gnuplot >/dev/null || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y gnuplot-nox
}
out=${2:-doc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/last.py figure-data doc/last.tsv "$work" \
  --predictions doc/last-predictions.tsv

# gnuplot's arrays of each block's kind (1 default, 2 MURPHY10, 3 ublast,
# 4 raa contiguous, 5 raa in ublast's shape 1011101, 6 raa spaced, 7 raa
# designed by raa-seeds --design, 8 raa chosen by a group's tables) and the
# predictors' names and rho.
kinds_of() { awk -F'\t' '/^# / { printf "%s%s", (n++ ? "," : ""), $2 }' "$1"; }
kinds=$(kinds_of "$work/curves-set.dat")
schemes=$(grep -c '^# ' "$work/curves-set.dat")
tutorial_kinds=$(kinds_of "$work/designs-tutorial.dat")
tutorial_schemes=$(grep -c '^# ' "$work/designs-tutorial.dat")
testsuite_kinds=$(kinds_of "$work/designs-testsuite.dat")
testsuite_schemes=$(grep -c '^# ' "$work/designs-testsuite.dat")
predictors=$(awk -F'\t' '/^# / { sub(/^# /, "", $1); printf "%s%s %s", (n++ ? "|" : ""), $1, $2 }' \
  "$work/predictions.dat")
read -r set_blast set_blast_cost <"$work/blastp-set.txt"
read -r decoys_blast decoys_blast_cost <"$work/blastp-decoys.txt"

gnuplot <<PLOT
set terminal svg size 1000,1600 dynamic noenhanced font "sans,12" background "white"
set output "$out/last.svg"
set datafile missing "?"
array kind[$schemes] = [$kinds]
array tutorial[$tutorial_schemes] = [$tutorial_kinds]
array testsuite[$testsuite_schemes] = [$testsuite_kinds]
array names[8] = ["LAST default", "LAST -uMURPHY10", "LAST ublast.seed", "raa, contiguous", "raa, 1011101", "raa, best spaced", "raa-seeds --design", "raa, a group's tables"]
array width[8] = [3, 3, 3, 1, 1, 2, 2, 1]
set linetype 1 lc rgb "#000000"
set linetype 2 lc rgb "#c51b7d"
set linetype 3 lc rgb "#1a9641"
set linetype 4 lc rgb "#1b6ac9"
set linetype 5 lc rgb "#d95f02"
set linetype 6 lc rgb "#7b3294"
set linetype 7 lc rgb "#e41a1c"
set linetype 8 lc rgb "#999999"
# A kind's title on its first curve only.
first(i) = (sum [j=1:i-1] (kind[j] == kind[i] ? 1 : 0)) == 0
first_design(i) = (sum [j=1:i-1] (tutorial[j] == tutorial[i] ? 1 : 0)) == 0
set multiplot layout 4,2 title "LAST on hmmer-examples' eight families (10,278 homolog pairs): pairs found at E <= 0.01"
set logscale x
set autoscale xfix
set xtics ("0.5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10, "20" 20)
set mxtics 10
set grid lc rgb "#dddddd"
set key top left
set xlabel "cost: lastal's instructions (G, cachegrind), -m 3 to 100"
set ylabel "true pairs found"
set title "the set and 125 shuffles of each sequence (9,955,134 letters)"
plot for [i=1:$schemes] "$work/curves-decoys.dat" index (i - 1) using 1:2 with linespoints \
       lw width[kind[i]] pt 7 ps 0.4 lt kind[i] title (first(i) ? names[kind[i]] : "")
set title "the set alone (79,009 letters)"
plot for [i=1:$schemes] "$work/curves-set.dat" index (i - 1) using 1:2 with linespoints \
       lw width[kind[i]] pt 7 ps 0.4 lt kind[i] notitle
set ylabel "over LAST default's at that cost"
set key off
set title "the same; blastp: $decoys_blast pairs, $decoys_blast_cost G instructions"
plot for [i=1:$schemes] "$work/curves-decoys.dat" index (i - 1) using 1:3 with linespoints \
       lw width[kind[i]] pt 7 ps 0.4 lt kind[i] notitle
set title "the same; blastp: $set_blast pairs, $set_blast_cost G instructions"
plot for [i=1:$schemes] "$work/curves-set.dat" index (i - 1) using 1:3 with linespoints \
       lw width[kind[i]] pt 7 ps 0.4 lt kind[i] notitle
set key top left
set ylabel "true pairs of the held-out families"
set title "designed on fn3, Pkinase, globins; measured on the test suite's five"
plot for [i=1:$tutorial_schemes] "$work/designs-tutorial.dat" index (i - 1) using 1:2 with linespoints \
       lw width[tutorial[i]] pt 7 ps 0.4 lt tutorial[i] title (first_design(i) ? names[tutorial[i]] : "")
set key off
set title "designed on the test suite's five; measured on fn3, Pkinase, globins"
plot for [i=1:$testsuite_schemes] "$work/designs-testsuite.dat" index (i - 1) using 1:2 with linespoints \
       lw width[testsuite[i]] pt 7 ps 0.4 lt testsuite[i] notitle
unset logscale x
set autoscale x
set xtics autofreq
set mxtics default
set offsets graph 0.03, graph 0.03, graph 0.05, graph 0.05
set xlabel "predicted pairs"
set ylabel "true pairs at the default's -m30 cost"
$(i=0; IFS='|'; for p in $predictors; do
  echo "set title \"${p% *}: Spearman ${p##* }, with the shuffles\""
  echo "plot \"$work/predictions.dat\" index $i using 1:2:3 with points pt 7 ps 0.8 lc variable notitle"
  i=$((i + 1))
done)
unset multiplot
PLOT
