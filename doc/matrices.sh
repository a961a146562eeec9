#!/usr/bin/env bash
# Prints doc/raa-tables.md's two tables of ncbi-data's score matrices, each
# with the implied background and with Robinson's: lambda and the relative
# entropy, from raa-tables' own '#' lines, and the best alphabet of 10
# subsets, from raa-search --tables MATRIX --background B --subsets 10,
# beside that of the built-in BLOSUM62 tables.
# Usage: bash doc/matrices.sh [BUILD_DIR]   (default: build/release, built)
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
data=/usr/share/ncbi/data
[ -f "$data/BLOSUM62" ] || { echo "$data/BLOSUM62 is missing: install ncbi-data" >&2; exit 1; }

# "lambda | H nats (bits)" from raa-tables' output, or "none" where it fails.
figures() {
  local out
  if ! out=$("$tables" --background "$1" "$2" 2>/dev/null); then
    echo "none | none"
    return
  fi
  awk '/^# lambda: / { l = $3 }
       /^# relative entropy: / { h = $4; b = $6 }
       END { printf "%.4f | %.4f (%.4f)\n", l, h, b }' <<<"$out"
}

echo "| matrix | lambda, implied | H, implied: nats (bits) | lambda, robinson | H, robinson: nats (bits) |"
echo "|---|---:|---:|---:|---:|"
for matrix in BLOSUM45 BLOSUM50 BLOSUM62 BLOSUM80 BLOSUM90 PAM30 PAM70 PAM250; do
  echo "| $matrix | $(figures implied "$data/$matrix") | $(figures robinson "$data/$matrix") |"
done

# "score | partition" of the best 10 subsets, or "none" where it fails.
best10() {
  local out
  if ! out=$("$search" --tables "$2" --background "$1" --subsets 10 2>/dev/null); then
    echo "none | "
    return
  fi
  tail -n 1 <<<"$out" | awk -F '\t' '{ printf "%s | %s\n", $2, $3 }'
}

echo
echo "| tables | background | score | best partition into 10 subsets |"
echo "|---|---|---:|---|"
echo "| built-in BLOSUM62 | its own | $("$search" --subsets 10 | tail -n 1 | awk -F '\t' '{ printf "%s | %s", $2, $3 }') |"
for matrix in BLOSUM62 BLOSUM50 BLOSUM80 PAM250; do
  for background in implied robinson; do
    echo "| $matrix | $background | $(best10 "$background" "$data/$matrix") |"
  done
done
