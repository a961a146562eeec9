#!/usr/bin/env bash
# Draws doc/kmers.svg from raa-kmers' own output: how well the composition
# of k-mers tells eleven protein families of Debian's hmmer-examples apart
# from fragments of 40 residues, for the 20 letters and four alphabets of
# the catalogue (examples/catalogue.txt), each at every k up to 8 and 10^4
# features, against the number of features.
#   - the fragments: each sequence of each family's alignment without its
#     gaps, cut into windows of 40 residues, the rest left out;
#   - each point: raa-kmers --svmlight --frequencies with the families as
#     labels, read by scikit-learn's load_svmlight_file, and the mean
#     accuracy of a logistic regression on standardized features in
#     5-fold stratified cross-validation (the folds in order, no shuffle).
# It prints the table it draws from.
# Usage: bash doc/kmers.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR: the tools' build (default: build/release, built first);
#   OUT_DIR: where kmers.svg goes (default: doc/).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v gnuplot >/dev/null || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y gnuplot-nox
}
/usr/bin/python3 -c 'import Bio, sklearn' 2>/dev/null || {
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y python3-biopython python3-sklearn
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
  cmake --build --preset release --target raa-kmers >/dev/null
fi
kmers=$build/bin/raa-kmers
out=${2:-doc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fragments and their families, by Biopython's Stockholm reader.
/usr/bin/python3 - "$data" "$work" <<'PYTHON'
import gzip
import sys
from Bio import AlignIO

data, work = sys.argv[1:]
files = ["tutorial/fn3.sto", "tutorial/Pkinase.sto", "testsuite/RRM_1.sto.gz",
         "testsuite/SMC_N.sto.gz", "testsuite/LuxC.sto.gz",
         "testsuite/Patched.sto.gz", "testsuite/minifam.gz"]
WINDOW = 40
family = 0
with open(f"{work}/fragments.fa", "w") as fasta, open(f"{work}/labels.txt", "w") as labels:
    for name in files:
        path = f"{data}/{name}"
        handle = gzip.open(path, "rt") if path.endswith(".gz") else open(path)
        for alignment in AlignIO.parse(handle, "stockholm"):
            for n, record in enumerate(alignment):
                sequence = str(record.seq).replace("-", "").replace(".", "")
                for start in range(0, len(sequence) - WINDOW + 1, WINDOW):
                    id = f"f{family}.{n}.{start}"
                    fasta.write(f">{id}\n{sequence[start:start + WINDOW]}\n")
                    labels.write(f"{id}\t{family}\n")
            family += 1
PYTHON

# The alphabets, as lines of an alphabet file.
{
  echo "20-letters A R N D C Q E G H I L K M F P S T W Y V"
  for name in murphy_2000_10 dayhoff_1978_6 murphy_2000_4 murphy_2000_2; do
    grep "^$name " examples/catalogue.txt
  done
} >"$work/alphabets.txt"
# Each alphabet at every k up to 8 and 10^4 features: its groups from the
# names of -k 1.
: >"$work/runs.tsv"
for line in 1 2 3 4 5; do
  name=$(sed -n "${line}p" "$work/alphabets.txt" | cut -d' ' -f1)
  groups=$("$kmers" --alphabet-file "$work/alphabets.txt" --line "$line" -k 1 \
    --features "$work/one.tsv" --svmlight </dev/null >/dev/null &&
    tail -n +2 "$work/one.tsv" | wc -l)
  for k in $(seq 1 8); do
    features=$(awk -v g="$groups" -v k="$k" 'BEGIN { print g ^ k }')
    [ "$features" -le 10000 ] || break
    "$kmers" --alphabet-file "$work/alphabets.txt" --line "$line" -k "$k" \
      --frequencies --svmlight --labels "$work/labels.txt" \
      "$work/fragments.fa" >"$work/$name-$k.svm"
    printf '%s\t%s\t%s\t%s\n' "$name" "$k" "$features" "$work/$name-$k.svm" \
      >>"$work/runs.tsv"
  done
done
/usr/bin/python3 - "$work/runs.tsv" >"$work/accuracy.tsv" <<'PYTHON'
import sys
import warnings
import numpy
from sklearn.datasets import load_svmlight_file
from sklearn.linear_model import LogisticRegression
from sklearn.model_selection import StratifiedKFold, cross_val_score
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler

warnings.simplefilter("ignore")
print("alphabet\tk\tfeatures\taccuracy")
for line in open(sys.argv[1]):
    name, k, features, path = line.split()
    x, y = load_svmlight_file(path, n_features=int(features))
    model = make_pipeline(StandardScaler(), LogisticRegression(max_iter=2000))
    scores = cross_val_score(model, x.toarray(), y, cv=StratifiedKFold(5), n_jobs=5)
    print(f"{name}\t{k}\t{features}\t{scores.mean():.3f}")
PYTHON

# One data block a curve.
awk -F'\t' 'NR > 1 { if ($1 != last) { if (last != "") printf "\n\n"; last = $1 }
                     print $3 "\t" $4 "\t" $2 }' "$work/accuracy.tsv" >"$work/curves.dat"
titles=$(awk -F'\t' 'NR > 1 && $1 != last { last = $1; printf "%s%s", (n++ ? "|" : ""), $1 }' \
  "$work/accuracy.tsv")
fragments=$(grep -c '>' "$work/fragments.fa")
# What always naming the largest family scores.
majority=$(cut -f 2 "$work/labels.txt" | sort | uniq -c | sort -rn |
  awk -v n="$fragments" 'NR == 1 { printf "%.3f", $1 / n }')

gnuplot <<PLOT
set terminal svg size 820,520 dynamic noenhanced font "sans,13" background "white"
set output "$out/kmers.svg"
set title "Eleven families of hmmer-examples told apart from $fragments fragments of 40 residues"
set logscale x
set xrange [1:20000]
set yrange [0.35:0.75]
set xlabel "features (G^k for G groups; the points are k = 1, 2, ...)"
set ylabel "accuracy, 5-fold cross-validation"
set grid xtics ytics lc rgb "#dddddd"
set key top left
array title[5]
$(i=1; IFS='|'; for t in $titles; do echo "title[$i] = \"$t\""; i=$((i + 1)); done)
colours = "#1b6ac9 #d95f02 #1a9641 #7b3294 #c51b7d"
plot for [i=0:4] "$work/curves.dat" index i using 1:2 with linespoints \
       lw 2 pt 7 ps 0.7 lc rgb word(colours, i + 1) title title[i + 1], \
     $majority with lines lw 1 dt 2 lc rgb "#555555" title "the largest family always ($majority)"
PLOT

cat "$work/accuracy.tsv"
