#!/usr/bin/env bash
# Draws doc/scores.svg and writes doc/published.md from the tools' own output
# (raa-search, --greedy and --compare, by the score and by the information,
# on examples/published.txt and examples/catalogue.txt):
#   - the score, then the information, of the best partition, of the greedy
#     chain and of every published alphabet against the number of subsets;
#     the catalogue's lines that are no partition as printed are drawn apart;
#   - in a third panel, the gap of each to the best partition of its size;
#   - the published alphabets beside the best of their size, by both.
# Usage: bash doc/alphabets.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR: the tools' build (default: build/release, built first);
#   OUT_DIR: where the two files go (default: doc/).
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
out=${2:-doc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for objective in score information; do
  "$search" --objective $objective >"$work/best-$objective.tsv"
  "$search" --objective $objective --greedy >"$work/greedy-$objective.tsv"
  for file in published catalogue; do
    "$search" --objective $objective --compare examples/$file.txt \
      >"$work/$file-$objective.tsv"
  done
done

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

for objective in score information; do
  columns "$work/best-$objective.tsv" subsets,$objective >"$work/best-$objective.dat"
  columns "$work/greedy-$objective.tsv" subsets,$objective >"$work/greedy-$objective.dat"
  # The greedy chain's gap to the best, for the third panel.
  paste "$work/best-$objective.dat" "$work/greedy-$objective.dat" |
    awk -F'\t' '{ printf "%s\t%.6f\n", $1, $2 - $4 }' >"$work/greedy-gap-$objective.dat"
  columns "$work/catalogue-$objective.tsv" subsets,$objective,gap_$objective,notes |
    partitions >"$work/catalogue-$objective.dat"
  columns "$work/catalogue-$objective.tsv" subsets,$objective,gap_$objective,notes |
    not_partitions >"$work/invalid-$objective.dat"
  # The published examples, each label above the best curve at its number
  # of subsets, where no point can be: the labels stay clear of the points
  # and, a unit of k apart, of each other.
  columns "$work/published-$objective.tsv" name,subsets,$objective,gap_$objective |
    awk -F'\t' 'NR == FNR { best[$1] = $2; next }
      { printf "%s\t%s\t%s\t%s\t%.4f\n", $1, $2, $3, $4, best[$2] + 0.05 }' \
      "$work/best-$objective.dat" - >"$work/published-$objective.dat"
done
valid_count=$(wc -l <"$work/catalogue-score.dat")
invalid_count=$(wc -l <"$work/invalid-score.dat")

# One panel of an objective: its best and greedy curves, the catalogue and
# the published examples.
panel() {
  local objective=$1 label=$2
  cat <<PANEL
set ylabel "$label"
plot "$work/best-$objective.dat" using 1:2 with linespoints lw 2 pt 7 ps 0.6 \
       lc rgb "#1b6ac9" title "best partition (raa-search)", \
     "$work/greedy-$objective.dat" using 1:2 with linespoints lw 1.5 dt 2 pt 6 ps 0.6 \
       lc rgb "#d95f02" title "greedy chain (raa-search --greedy)", \
     "$work/catalogue-$objective.dat" using 1:2 with points pt 9 ps 0.8 \
       lc rgb "#555555" title "catalogue: $valid_count partitions", \
     "$work/invalid-$objective.dat" using 1:2 with points pt 2 ps 0.9 \
       lc rgb "#c51b7d" title "catalogue: $invalid_count not partitions as printed", \
     "$work/published-$objective.dat" using 2:3 with points pt 5 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt", \
     "$work/published-$objective.dat" using 2:5:1 with labels center \
       font "sans,10" tc rgb "#1a9641" notitle
PANEL
}

gnuplot <<PLOT
set terminal svg size 820,1180 dynamic font "sans,13" background "white"
set output "$out/scores.svg"
set multiplot layout 3,1 title "Best, greedy and published alphabets on BLOSUM62"
set xrange [0.5:20.5]
set xtics 1,1,20
set grid ytics lc rgb "#dddddd"
set key bottom right

set yrange [0:0.75]
$(panel score "score (sum of f ln(f/b) over the subsets)")

set yrange [0:0.55]
$(panel information "information (f ln(f/b) over every pair of subsets)")

set key top right
set xlabel "number of subsets k"
set ylabel "gap to the best partition of its size"
set yrange [-0.01:0.25]
plot "$work/greedy-gap-score.dat" using 1:2 with linespoints lw 1.5 dt 2 pt 6 \
       ps 0.6 lc rgb "#d95f02" title "greedy chain, score", \
     "$work/greedy-gap-information.dat" using 1:2 with linespoints lw 1.5 dt 3 \
       pt 4 ps 0.6 lc rgb "#7b3294" title "greedy chain, information", \
     "$work/catalogue-score.dat" using 1:3 with points pt 9 ps 0.8 \
       lc rgb "#555555" title "catalogue, score", \
     "$work/catalogue-information.dat" using 1:3 with points pt 8 ps 0.8 \
       lc rgb "#7b3294" title "catalogue, information", \
     "$work/published-score.dat" using 2:4 with points pt 5 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt, score", \
     "$work/published-information.dat" using 2:4 with points pt 4 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt, information"
unset multiplot
PLOT

{
  echo "| alphabet | subsets | score | best of its size | gap | information | best of its size | gap |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  paste <(columns "$work/published-score.tsv" name,subsets,score,best_score,gap_score) \
    <(columns "$work/published-information.tsv" information,best_information,gap_information) |
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
  echo
  # The catalogue: which lines are partitions as printed, and how far each
  # falls short of the best of its size by each objective; a gap under half
  # a unit of the sixth decimal is none.
  for objective in score information; do
    columns "$work/catalogue-$objective.tsv" name,gap_$objective,notes |
      awk -F'\t' -v objective=$objective '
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
        if (objective == "score") {
          printf "Catalogue: %d alphabets, %d of them valid partitions as printed", total, n
          printf " (not: %s).\n", bad
        }
        printf "By the %s, %d of the %d reach the best of their size (%s);", objective, best, n, at
        printf " the median gap is %.6f, the largest %s.\n", median, gaps[n]
      }'
  done
} >"$out/published.md"
cat "$out/published.md"
