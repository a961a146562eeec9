#!/usr/bin/env bash
# Holds a man page to the help its tool prints, so that neither drifts: the
# SYNOPSIS, as mandoc renders it, must be the usage lines, and the tags of
# OPTIONS the options of the help, in the same order ("--", which ends the
# options, has no line of help). Without mandoc the test is skipped (status
# 77), except in CI.
set -u
tool=$1
page=$2
if ! command -v mandoc >/dev/null; then
  echo "mandoc is not installed (Debian package mandoc)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
name=$(basename "$page" .1)
help=$(exec -a "$name" "$tool" --help) || exit 1
# Wide enough that no line wraps, and every tag of a list on a line of its
# own (an indent of 1n); bold and underline are overstrikes.
rendered=$(sed 's/^\.TP$/.TP 1n/' "$page" | mandoc -T ascii -O width=1000 |
  sed 's/.\x08//g')
section() {
  awk -v name="$1" '$0 == name { inside = 1; next } /^[A-Z]/ { inside = 0 }
                    inside' <<<"$rendered"
}
status=0
usage_help=$(sed -n 's/^ \* usage //p' <<<"$help")
usage_man=$(section SYNOPSIS | sed -n 's/^ \{7\}\([^ ]\)/\1/p')
if [ "$usage_help" != "$usage_man" ]; then
  echo "$page: SYNOPSIS is not the usage of $name --help:"
  diff <(echo "$usage_help") <(echo "$usage_man")
  status=1
fi
options_help=$(sed -n 's/^  \(-[^ ].*\)/\1/p' <<<"$help" | sed 's/  .*//')
options_man=$(section OPTIONS | sed -n 's/^ \{7\}\(-.*\)/\1/p' |
  grep -vx -- '--')
if [ "$options_help" != "$options_man" ]; then
  echo "$page: the tags of OPTIONS are not the options of $name --help:"
  diff <(echo "$options_help") <(echo "$options_man")
  status=1
fi
exit $status
