#!/usr/bin/env bash
# Checks man pages with mandoc at its strictest level: any message fails.
# Without mandoc the test is skipped (status 77), except in CI, which
# installs it and must run the check.
set -u
if ! command -v mandoc >/dev/null; then
  echo "mandoc is not installed (Debian package mandoc)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
status=0
for page in "$@"; do
  messages=$(mandoc -Tlint -W style "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$messages" ]; then
    echo "$messages"
    status=1
  fi
done
exit $status
