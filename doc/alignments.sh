#!/usr/bin/env bash
# Prints doc/raa-tables.md's two tables of alignments from hmmer-examples,
# from the tools' own output:
#   - the best alphabets of Pkinase.sto and fn3.sto (raa-tables FILE |
#     raa-search --tables -) beside those of the built-in BLOSUM62 tables;
#   - how stable they are: each family's sequences split in two halves (the
#     odd and the even ones, in the file's order), the best partitions of
#     each half (raa-search --as-alphabet-file) held against the best of the whole
#     family (raa-search --compare with the whole family's tables), and
#     BLOSUM62's best partitions held against them the same way.
# Usage: bash doc/alignments.sh [BUILD_DIR]   (default: build/release, built)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
fi
tables=$build/bin/raa-tables
search=$build/bin/raa-search
data=/usr/share/doc/hmmer/examples/tutorial
[ -f "$data/Pkinase.sto" ] || {
  echo "$data/Pkinase.sto is missing: install hmmer-examples" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
families="Pkinase fn3"

# The sequences of a Stockholm file whose order of first appearance is odd
# (half 1) or even (half 2), with its header and //; mark-up left out.
half() {
  awk -v keep="$2" '
    /^# STOCKHOLM/ || /^\/\// { print; next }
    /^#/ || NF == 0 { next }
    { if (!($1 in number)) number[$1] = ++count
      if (number[$1] % 2 == 2 - keep) print }' "$1"
}

"$search" --as-alphabet-file >"$work/blosum62.txt"
for family in $families; do
  "$tables" "$data/$family.sto" >"$work/$family.qij"
  "$search" --tables "$work/$family.qij" --as-alphabet-file >"$work/$family.txt"
  for h in 1 2; do
    half "$data/$family.sto" "$h" >"$work/$family-$h.sto"
    "$tables" "$work/$family-$h.sto" |
      "$search" --tables - --as-alphabet-file >"$work/$family-$h.txt"
  done
done

# "score | partition" of the best of k subsets in an alphabet file of
# raa-search --as-alphabet-file, scored on `tables` (nothing: the built-in ones).
best() {
  local args=()
  [ -n "$2" ] && args=(--tables "$2")
  "$search" "${args[@]}" --subsets "$1" | tail -n 1 |
    awk -F '\t' '{ printf "%s | %s", $2, $3 }'
}

echo "| tables | subsets | score | best partition |"
echo "|---|---:|---:|---|"
for k in 4 8 10 13; do
  echo "| built-in BLOSUM62 | $k | $(best "$k" "") |"
  for family in $families; do
    echo "| $family.sto | $k | $(best "$k" "$work/$family.qij") |"
  done
done

# For an alphabet file of best partitions (k = 1 to 20) held against a
# family's tables: "k equal of 19 | largest gap (at k)" over k = 2 to 19.
against() {
  "$search" --tables "$2" --compare "$1" |
    awk -F '\t' 'NR > 1 && $3 >= 2 && $3 <= 19 {
        n++; if ($8 == "0.000000") same++
        if ($8 + 0 > worst) { worst = $8 + 0; at = $3 } }
      END { printf "%d of %d | %.6f (k = %d)", same, n, worst, at }'
}

echo
echo "| family | sequences | pair weight | best partitions of | the best of the family, k = 2 to 19 | largest gap |"
echo "|---|---:|---:|---|---:|---:|"
for family in $families; do
  sequences=$(awk '/^# sequences: / { print $3 }' "$work/$family.qij")
  weight=$(awk '/^# pair weight: / { print $4 }' "$work/$family.qij")
  for h in 1 2; do
    hs=$("$tables" "$work/$family-$h.sto" | awk '/^# sequences: / { print $3 }')
    hw=$("$tables" "$work/$family-$h.sto" | awk '/^# pair weight: / { print $4 }')
    name="half $h: $hs sequences, pair weight $hw"
    echo "| $family.sto | $sequences | $weight | $name | $(against "$work/$family-$h.txt" "$work/$family.qij") |"
  done
  echo "| $family.sto | $sequences | $weight | built-in BLOSUM62 | $(against "$work/blosum62.txt" "$work/$family.qij") |"
done
