#!/usr/bin/env bash
# Prints the README's table of lambda and the relative entropy of ncbi-data's
# score matrices, with the implied background and with Robinson's, from
# raa-tables' own '#' lines.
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
