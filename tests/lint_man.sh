#!/usr/bin/env bash
# Checks man pages with mandoc at its strictest level: any message fails.
set -u
if ! command -v mandoc >/dev/null; then
  echo "mandoc is not installed (Debian package mandoc)"
  exit 1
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
