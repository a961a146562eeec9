#!/usr/bin/env bash
# Draws doc/seeds.svg from raa-seeds' own output: what the k-mer that a
# chance budget of 1e-7 gives each alphabet finds on the protein alignments
# of Debian's hmmer-examples, by the identity of the pairs, for the 20
# letters and four alphabets of the catalogue (examples/catalogue.txt), and
# for the 20 letters the best spaced pattern of that weight within span 16.
#   - above, the observed sensitivity of each against the identity decile
#     of the pairs (the deciles with 100 pairs or more), on a log scale;
#   - below, the pairs in each decile.
# It prints the table it draws from, the chance observed between the
# families beside the model's.
# Usage: bash doc/seeds.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR: the tools' build (default: build/release, built first);
#   OUT_DIR: where seeds.svg goes (default: doc/).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v gnuplot >/dev/null || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y gnuplot-nox
}
data=/usr/share/doc/hmmer/examples
[ -f "$data/tutorial/fn3.sto" ] || {
  echo "$data is missing: install hmmer-examples" >&2
  exit 1
}
build=${1:-}
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release --target raa-seeds >/dev/null
fi
seeds=$build/bin/raa-seeds
out=${2:-doc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The alphabets, as lines of an alphabet file.
{
  echo "20-letters A R N D C Q E G H I L K M F P S T W Y V"
  for name in buchfink_2015_11 murphy_2000_10 dayhoff_1978_6 murphy_2000_4; do
    grep "^$name " examples/catalogue.txt
  done
} >"$work/alphabets.txt"
# Every protein alignment of hmmer-examples but the test suite's synthetic
# ones (20aa, M1): the tutorial's families, and those of the test suite.
alignments=(
  tutorial/fn3.sto tutorial/Pkinase.sto tutorial/globins4.sto
  testsuite/Caudal_act.sto.gz testsuite/LuxC.sto.gz testsuite/Patched.sto.gz
  testsuite/RRM_1.sto.gz testsuite/SMC_N.sto.gz testsuite/minifam.gz
  testsuite/XYPPX.sto
)
"$seeds" --alphabet-file "$work/alphabets.txt" --chance 1e-7 --by-identity \
  "${alignments[@]/#/$data/}" >"$work/seeds.tsv"
"$seeds" --alphabet-file "$work/alphabets.txt" --line 1 --chance 1e-7 \
  --patterns 16 --by-identity "${alignments[@]/#/$data/}" |
  awk -F'\t' 'NR > 1 { $2 = $2 ", spaced"; print }' OFS='\t' >>"$work/seeds.tsv"

# Columns by their names in the header, so that a new column moves nothing.
columns() {
  awk -F'\t' -v want="$2" '
    NR == 1 { n = split(want, names, ","); for (i = 1; i <= NF; i++) at[$i] = i; next }
    { line = ""; for (i = 1; i <= n; i++) line = line (i > 1 ? "\t" : "") $at[names[i]]; print line }
  ' "$1"
}
columns "$work/seeds.tsv" name,weight,identity,pairs,observed,chance_hits,observed_chance,seed \
  >"$work/rows.tsv"
# One data block a curve: the middle of each decile with 100 pairs or more.
awk -F'\t' '
  $1 != last { if (NR > 1) printf "\n\n"; last = $1 }
  { split($3, ends, "-"); if ($4 >= 100) printf "%d\t%s\n", (ends[1] + ends[2]) / 2, $5 }
' "$work/rows.tsv" >"$work/curves.dat"
awk -F'\t' '$1 == "20 letters" { split($3, ends, "-"); printf "%d\t%s\n", (ends[1] + ends[2]) / 2, $4 }' \
  "$work/rows.tsv" >"$work/pairs.dat"
titles=$(awk -F'\t' '$1 != last {
    last = $1; name = $1; kind = "-mer"
    if (sub(/, spaced$/, "", name)) kind = " of weight " $2 ", " $8
    else kind = " (" $2 "-mer)"
    printf "%s%s%s", (n++ ? "|" : ""), name, kind }' "$work/rows.tsv")
total=$(awk -F'\t' '$1 == "20 letters" { n += $4 } END { print n }' "$work/rows.tsv")

gnuplot <<PLOT
set terminal svg size 820,760 dynamic noenhanced font "sans,13" background "white"
set output "$out/seeds.svg"
set multiplot layout 2,1 title "The k-mer of 1e-7 chance hits on hmmer-examples' families ($total pairs)"
set xrange [0:100]
set xtics 0,10,100
set grid ytics lc rgb "#dddddd"
set key bottom right
set ylabel "pairs found (observed sensitivity)"
set logscale y
set yrange [0.001:1]
array title[6]
$(i=1; IFS='|'; for t in $titles; do echo "title[$i] = \"$t\""; i=$((i + 1)); done)
colours = "#1b6ac9 #d95f02 #1a9641 #7b3294 #c51b7d #1b6ac9"
plot for [i=0:4] "$work/curves.dat" index i using 1:2 with linespoints \
       lw 2 pt 7 ps 0.6 lc rgb word(colours, i + 1) title title[i + 1], \
     "$work/curves.dat" index 5 using 1:2 with linespoints \
       lw 2 dt 2 pt 6 ps 0.7 lc rgb word(colours, 6) title title[6]
set xlabel "identity of the pair (%), by decile"
set ylabel "pairs"
set yrange [1:10000]
set boxwidth 8
set style fill solid 0.5 noborder
plot "$work/pairs.dat" using 1:2 with boxes lc rgb "#555555" notitle
unset multiplot
PLOT

# The table drawn from, and each alphabet's chance: the model's s^w beside
# the hits observed between the families.
awk -F'\t' '
  BEGIN { print "| alphabet | seed | 10-20 % | 20-30 % | 30-40 % | 40-50 % | chance_hits | observed_chance |"
          print "|---|---|---:|---:|---:|---:|---:|---:|" }
  $1 != last { if (NR > 1) print row " | " hits " | " seen " |"; last = $1; name = $1; sub(/, spaced$/, "", name)
               row = "| " name " | " $8; hits = $6; seen = $7 }
  $3 ~ /^(10-20|20-30|30-40|40-50)$/ { row = row " | " $5 }
  END { print row " | " hits " | " seen " |" }
' "$work/rows.tsv"
