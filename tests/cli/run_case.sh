#!/usr/bin/env bash
# Runs one command-line case. CASE/cmd is a bash snippet run inside CASE with
# $RAA naming the tool under test. Its stdout, stderr and exit status must
# equal CASE/stdout, CASE/stderr and CASE/status byte for byte; a missing
# file stands for empty output, or for status 0. When the expected output is
# too large to keep, or is derived from other files, CASE/stdout.cmd, a bash
# snippet run inside CASE, prints it in place of CASE/stdout.
# A case that reads files from outside the tree (Debian's hmmer-examples)
# names them in CASE/needs, one a line, and is skipped (status 77) where one
# is missing.
set -u
export RAA=$1
case_dir=$2
if [ -f "$case_dir/needs" ]; then
  while IFS= read -r needed; do
    if [ -n "$needed" ] && [ ! -e "$needed" ]; then
      echo "skipped: $needed is missing"
      exit 77
    fi
  done <"$case_dir/needs"
fi
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT

(cd "$case_dir" && bash -c "$(cat cmd)") >"$actual/stdout" 2>"$actual/stderr" </dev/null
echo $? >"$actual/status"

failed=0
for part in stdout stderr status; do
  expected=$case_dir/$part
  source=$expected
  if [ "$part" = stdout ] && [ -f "$case_dir/stdout.cmd" ]; then
    source=$case_dir/stdout.cmd
    expected=$actual/expected.stdout
    (cd "$case_dir" && bash -c "$(cat stdout.cmd)") >"$expected" </dev/null
  fi
  if [ ! -f "$expected" ]; then
    expected=$actual/default.$part
    if [ "$part" = status ]; then echo 0 >"$expected"; else : >"$expected"; fi
  fi
  if ! cmp -s "$expected" "$actual/$part"; then
    echo "$part differs from $source:"
    diff <(od -c "$expected") <(od -c "$actual/$part") | head -n 20
    failed=1
  fi
done
exit $failed
