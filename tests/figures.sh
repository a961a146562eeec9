#!/usr/bin/env bash
# Holds the figures checked in under doc/ to the scripts that draw them:
# runs SCRIPT with the tools of BUILD_DIR into a temporary folder and
# compares each of FILES (paths under doc/) with what it wrote there, byte
# for byte. Skips (status 77) when gnuplot, or what the script reads, is
# missing, saying which.
#   tests/figures.sh SCRIPT BUILD_DIR FILE... [-- NEEDED_PATH...]
set -u
script=$1
build=$2
shift 2
files=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
[ $# -gt 0 ] && shift
if ! command -v gnuplot >/dev/null; then
  echo "skipped: gnuplot is missing (Debian: gnuplot-nox)"
  exit 77
fi
for needed in "$@"; do
  if [ ! -e "$needed" ]; then
    echo "skipped: $needed is missing"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! bash "$script" "$build" "$out" >"$out/log" 2>&1; then
  echo "$script failed:"
  tail -n 20 "$out/log"
  exit 1
fi
failed=0
for file in "${files[@]}"; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$out/$name"; then
    echo "$file differs from what $script draws now:"
    diff "$file" "$out/$name" | head -n 20
    failed=1
  fi
done
exit $failed
