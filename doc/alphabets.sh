#!/usr/bin/env bash
# Draws doc/scores.svg, the score of the best partition, of the greedy chain
# and of every published alphabet against the number of subsets, and writes
# doc/published.md, the published alphabets beside the best partition of
# their size, all from the tools' own output:
#   raa-search, raa-search --greedy, raa-search --compare and raa-inspect on
#   examples/published.txt and examples/catalogue.txt.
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
search=$build/src/search/raa-search
inspect=$build/src/inspect/raa-inspect

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$search" >"$work/best.tsv"
"$search" --greedy >"$work/greedy.tsv"
"$search" --compare examples/published.txt >"$work/published.tsv"
"$search" --compare examples/catalogue.txt >"$work/catalogue.tsv"
# The notes say which published groupings are no partition as printed.
"$inspect" examples/catalogue.txt >"$work/notes.tsv"

# The points: number of subsets and score, off the header line.
tail -n +2 "$work/best.tsv" | cut -f 1,2 >"$work/best.dat"
tail -n +2 "$work/greedy.tsv" | cut -f 1,2 >"$work/greedy.dat"
tail -n +2 "$work/catalogue.tsv" | cut -f 3,4 >"$work/catalogue.dat"
tail -n +2 "$work/published.tsv" | cut -f 2,3,4 >"$work/published.dat"

gnuplot <<EOF
set terminal svg size 820,520 dynamic font "sans,13" background "white"
set output "doc/scores.svg"
set title "Best, greedy and published alphabets on BLOSUM62"
set xlabel "number of subsets k"
set ylabel "score (sum of f ln(f/b) over the subsets)"
set xrange [0.5:20.5]
set yrange [0:0.7]
set xtics 1,1,20
set key bottom right
set grid ytics lc rgb "#dddddd"
plot "$work/best.dat" using 1:2 with linespoints lw 2 pt 7 ps 0.6 \
       lc rgb "#1b6ac9" title "best partition (raa-search)", \
     "$work/greedy.dat" using 1:2 with linespoints lw 1.5 dt 2 pt 6 ps 0.6 \
       lc rgb "#d95f02" title "greedy chain (raa-search --greedy)", \
     "$work/catalogue.dat" using 1:2 with points pt 9 ps 0.8 \
       lc rgb "#555555" title "catalogue, 71 published alphabets", \
     "$work/published.dat" using 2:3 with points pt 5 ps 0.7 \
       lc rgb "#1a9641" title "examples/published.txt", \
     "$work/published.dat" every 2 using 2:3:1 with labels left \
       offset 0.5,0.5 font "sans,10" tc rgb "#1a9641" notitle, \
     "$work/published.dat" every 2::1 using 2:3:1 with labels left \
       offset 0.5,-0.5 font "sans,10" tc rgb "#1a9641" notitle
EOF

{
  echo "| alphabet | subsets | score | best of its size | gap |"
  echo "|---|---:|---:|---:|---:|"
  tail -n +2 "$work/published.tsv" |
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6 }'
  echo
  # The catalogue: which lines are partitions as printed, and how far each
  # falls short; a gap under half a unit of the sixth decimal is none.
  awk -F'\t' '
    NR == FNR { if (FNR > 1 && $6 ~ /missing=|repeated=/) invalid[$1] = 1; next }
    FNR > 1 {
      total++
      if ($1 in invalid) { bad = bad (bad == "" ? "" : ", ") $2; next }
      gaps[++n] = $6
      if ($6 + 0 < 0.0000005) { best++; at = at (at == "" ? "" : ", ") $2 }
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
    }' "$work/notes.tsv" "$work/catalogue.tsv"
} >doc/published.md
cat doc/published.md
