#!/usr/bin/env bash
# Runs a table of command lines: the tool under test ($RAA, called by its
# file's name) once for each line of cases.txt, read as the words of a bash
# command (lines that begin with '#' and blank lines skipped), in the case's
# folder. Prints for each: "$ " and the line, standard error, then the status
# and how many lines standard output has, if any. The usage that follows a
# usage error is "(usage)": the help case holds its bytes, and this table
# that it is there, and whole.
set -u
name=$(basename "$RAA")
usage=$(exec -a "$name" "$RAA" --help | grep '^ \* usage ')
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
grep -v -e '^#' -e '^$' cases.txt | while IFS= read -r line; do
  eval "set -- $line"
  (exec -a "$name" "$RAA" "$@") >"$out" 2>"$err" </dev/null
  status=$?
  echo "\$ $line"
  text=$(cat "$err")
  if [ -n "$usage" ] && [ "$text" = "$usage" ]; then
    echo "(usage)"
  elif [ -n "$usage" ] && [ "${text%$'\n'"$usage"}" != "$text" ]; then
    printf '%s\n(usage)\n' "${text%$'\n'"$usage"}"
  elif [ -s "$err" ]; then
    cat "$err"
  fi
  # Every message ends its line.
  if [ -s "$err" ] && [ -n "$(tail -c 1 "$err")" ]; then
    echo "(no newline at the end)"
  fi
  lines=$(wc -l <"$out")
  if [ "$lines" -gt 0 ]; then
    echo "status $status, $lines lines out"
  else
    echo "status $status"
  fi
done
