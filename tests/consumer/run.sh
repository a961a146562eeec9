#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, checks what was installed,
# then configures, builds and runs the consumer project against that prefix
# alone. Arguments: cmake, the build tree, the C++ compiler, its flags, the
# build type and the version.
set -euo pipefail
cmake=$1 build=$2 compiler=$3 flags=$4 type=$5 version_expected=$6
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() {
  local log=$work/log
  if ! "$@" >"$log" 2>&1; then
    echo "failed: $*"
    cat "$log"
    exit 1
  fi
}

step "$cmake" --install "$build" --prefix "$prefix"
for file in bin/raa-condense bin/raa-inspect bin/raa-search \
  share/man/man1/raa-condense.1 share/man/man1/raa-inspect.1 \
  share/man/man1/raa-search.1 include/raa/search/search.hpp \
  include/raa/data/amino_acids.hpp include/raa/partitions/partition.hpp \
  include/raa/condense/condense.hpp include/raa/app/report.hpp \
  include/raa/inspect/line_report.hpp; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
for library in data partitions condense app inspect search; do
  found=$(find "$prefix" -name "libraa_$library.a")
  [ -n "$found" ] || { echo "not installed: libraa_$library.a"; exit 1; }
done

step "$cmake" -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_BUILD_TYPE="$type"
step "$cmake" --build "$work/build"
"$work/build/consumer" >"$work/stdout"
if ! cmp -s "$here/expected.txt" "$work/stdout"; then
  echo "the consumer's output differs from expected.txt:"
  diff "$here/expected.txt" "$work/stdout" || true
  exit 1
fi

# The installed tools run from their new place.
version=$("$prefix/bin/raa-inspect" --version)
if [ "$version" != "raa-inspect $version_expected" ]; then
  echo "unexpected version: $version"
  exit 1
fi
step "$prefix/bin/raa-condense" "$here/../../examples/published.txt"
