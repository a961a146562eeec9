#!/usr/bin/env bash
# Peak resident memory of raa-condense on a 1 GiB file of one line, beside
# that on the small example file, to show that memory does not grow with the
# length of a line. Not a test: it prints what /usr/bin/time -v measured.
#
#   bench/memory.sh [path/to/raa-condense]
#
# Without an argument it builds the release preset first. The file (1 GiB of
# A, no newline) is made in a temporary folder and deleted afterwards; the
# report, which echoes the whole line, goes to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-}
if [ -z "$tool" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target raa-condense >/dev/null
  tool=build/release/bin/raa-condense
fi
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian: time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c $((1 << 30)) /dev/zero | tr '\0' A >"$dir/line.txt"

measure() {
  echo "$1:"
  /usr/bin/time -v "$tool" "$2" >/dev/null 2>"$dir/time.txt"
  grep -E 'Maximum resident set size|Elapsed \(wall clock\)|Exit status' \
    "$dir/time.txt"
}
measure "examples/published.txt" examples/published.txt
measure "1 GiB of A on one line" "$dir/line.txt"
