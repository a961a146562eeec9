#!/usr/bin/env bash
# Draws doc/scores.svg, the score of the best partition, of the greedy chain
# and of every published alphabet against the number of subsets, and writes
# doc/published.md, the published alphabets beside the best partition of
# their size, all from the tools' own output:
#   raa-search, raa-search --greedy, raa-search --compare and raa-inspect on
#   examples/published.txt and examples/catalogue.txt.
# Lines that are not partitions as printed are drawn apart, and a second
# panel shows the gap of each to the best partition of its size.
# Usage: bash doc/alphabets.sh [BUILD_DIR]   (default: build/release, built)
set -euo pipefail
cd "$(dirname "$0")/.."

command -v gnuplot >/dev/null || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y gnuplot-nox
}
build=${1:-}
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
fi
search=$build/bin/raa-search
inspect=$build/bin/raa-inspect

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$search" >"$work/best.tsv"
"$search" --greedy >"$work/greedy.tsv"
"$search" --compare examples/published.txt >"$work/published.tsv"
"$search" --compare examples/catalogue.txt >"$work/catalogue.tsv"

# Columns by their names in the header, so that a new column moves nothing.
columns() {
  awk -F'\t' -v want="$2" '
    NR == 1 { n = split(want, names, ","); for (i = 1; i <= NF; i++) at[$i] = i; next }
    { line = ""; for (i = 1; i <= n; i++) line = line (i > 1 ? "\t" : "") $at[names[i]]; print line }
  ' "$1"
}
# A line is a partition as printed unless its notes (the last column asked
# for) say a letter is missing or named twice; those are drawn apart.
partitions() { awk -F'\t' '$NF !~ /missing=|repeated=/'; }
not_partitions() { awk -F'\t' '$NF ~ /missing=|repeated=/'; }

columns "$work/best.tsv" subsets,score >"$work/best.dat"
columns "$work/greedy.tsv" subsets,score >"$work/greedy.dat"
# The greedy chain's gap to the best, for the second panel.
paste "$work/best.dat" "$work/greedy.dat" |
  awk -F'\t' '{ printf "%s\t%.6f\n", $1, $2 - $4 }' >"$work/greedy-gap.dat"
columns "$work/catalogue.tsv" subsets,score,gap,notes | partitions \
  >"$work/catalogue.dat"
columns "$work/catalogue.tsv" subsets,score,gap,notes | not_partitions \
  >"$work/invalid.dat"
# The published examples, each label above the best curve at its number of
# subsets, where no point can be: the labels stay clear of the points and,
# a unit of k apart, of each other.
columns "$work/published.tsv" name,subsets,score,gap |
  awk -F'\t' 'NR == FNR { best[$1] = $2; next }
    { printf "%s\t%s\t%s\t%s\t%.4f\n", $1, $2, $3, $4, best[$2] + 0.05 }' \
    "$work/best.dat" - >"$work/published.dat"
valid_count=$(wc -l <"$work/catalogue.dat")
invalid_count=$(wc -l <"$work/invalid.dat")

gnuplot <<PLOT
set terminal svg size 820,820 dynamic font "sans,13" background "white"
set output "doc/scores.svg"
set multiplot layout 2,1 title "Best, greedy and published alphabets on BLOSUM62"
set xrange [0.5:20.5]
set xtics 1,1,20
set grid ytics lc rgb "#dddddd"

set key bottom right
set ylabel "score (sum of f ln(f/b) over the subsets)"
set yrange [0:0.75]
plot "$work/best.dat" using 1:2 with linespoints lw 2 pt 7 ps 0.6 \
       lc rgb "#1b6ac9" title "best partition (raa-search)", \
     "$work/greedy.dat" using 1:2 with linespoints lw 1.5 dt 2 pt 6 ps 0.6 \
       lc rgb "#d95f02" title "greedy chain (raa-search --greedy)", \
     "$work/catalogue.dat" using 1:2 with points pt 9 ps 0.8 \
       lc rgb "#555555" title "catalogue: $valid_count partitions", \
     "$work/invalid.dat" using 1:2 with points pt 2 ps 0.9 \
       lc rgb "#c51b7d" title "catalogue: $invalid_count not partitions as printed", \
     "$work/published.dat" using 2:3 with points pt 5 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt", \
     "$work/published.dat" using 2:5:1 with labels center \
       font "sans,10" tc rgb "#1a9641" notitle

set key top right
set xlabel "number of subsets k"
set ylabel "gap to the best partition of its size"
set yrange [-0.01:0.25]
plot "$work/greedy-gap.dat" using 1:2 with linespoints lw 1.5 dt 2 pt 6 \
       ps 0.6 lc rgb "#d95f02" title "greedy chain", \
     "$work/catalogue.dat" using 1:3 with points pt 9 ps 0.8 \
       lc rgb "#555555" title "catalogue, partitions as printed", \
     "$work/published.dat" using 2:4 with points pt 5 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt", \
     "$work/published.dat" using 2:6:1 with labels center \
       font "sans,10" tc rgb "#1a9641" notitle
unset multiplot
PLOT

{
  echo "| alphabet | subsets | score | best of its size | gap |"
  echo "|---|---:|---:|---:|---:|"
  columns "$work/published.tsv" name,subsets,score,best,gap |
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }'
  echo
  # The catalogue: which lines are partitions as printed, and how far each
  # falls short; a gap under half a unit of the sixth decimal is none.
  columns "$work/catalogue.tsv" name,gap,notes | awk -F'\t' '
    {
      total++
      if ($3 ~ /missing=|repeated=/) { bad = bad (bad == "" ? "" : ", ") $1; next }
      gaps[++n] = $2
      if ($2 + 0 < 0.0000005) { best++; at = at (at == "" ? "" : ", ") $1 }
    }
    END {
      # A plain insertion sort: 71 values.
      for (i = 2; i <= n; i++) {
        v = gaps[i]
        for (j = i - 1; j >= 1 && gaps[j] + 0 > v + 0; j--) gaps[j + 1] = gaps[j]
        gaps[j + 1] = v
      }
      median = n % 2 ? gaps[(n + 1) / 2] : (gaps[n / 2] + gaps[n / 2 + 1]) / 2
      printf "Catalogue: %d alphabets, %d of them valid partitions as printed", total, n
      printf " (not: %s).\n", bad
      printf "%d of the %d reach the best score of their size (%s);", best, n, at
      printf " the median gap is %.6f, the largest %s.\n", median, gaps[n]
    }'
} >doc/published.md
cat doc/published.md
