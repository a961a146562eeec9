#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, checks what was installed,
# then configures, builds and runs the consumer project against that prefix
# alone. Arguments: cmake, the build tree, the C++ compiler, the sanitizers
# the tree was built with (empty for none), the build type, the version, and
# the tools as a CMake list.
set -euo pipefail
cmake=$1 build=$2 compiler=$3 sanitizers=$4 type=$5 version_expected=$6
IFS=';' read -r -a tools <<<"$7"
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
expected=(include/raa/search/search.hpp include/raa/data/amino_acids.hpp
  include/raa/data/version.hpp include/raa/io/error.hpp
  include/raa/partitions/partition.hpp include/raa/condense/condense.hpp
  include/raa/condense/report.hpp include/raa/partitions/line_report.hpp
  include/raa/tables/table_reader.hpp include/raa/alignments/pair_counts.hpp
  include/raa/reduce/reduced_matrix.hpp)
for tool in "${tools[@]}"; do
  expected+=("bin/$tool" "share/man/man1/$tool.1")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
for library in data io partitions tables alignments condense search reduce; do
  found=$(find "$prefix" -name "libraa_$library.a")
  [ -n "$found" ] || { echo "not installed: libraa_$library.a"; exit 1; }
done
# The libraries' interface alone: no command-line layer, no tool's code, no
# private header, and every header under include/raa/.
unwanted=$(find "$prefix" -path '*/cli/*' -o -name 'command_line.hpp' \
  -o -name 'tool_start.hpp' -o -name 'libraa_cli.a' -o -name '*_detail.hpp' \
  -o -name 'kernels.hpp' -o -name 'share.hpp' -o -name 'subset_program.hpp' \
  -o -name 'tokens.hpp' -o -name '*.hpp' -not -path "$prefix/include/raa/*")
[ -z "$unwanted" ] || { echo "installed but not an interface: $unwanted"; exit 1; }

flags=()
[ -z "$sanitizers" ] || flags=(-DCMAKE_CXX_FLAGS="-fsanitize=$sanitizers")
step "$cmake" -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" "${flags[@]}"
step "$cmake" --build "$work/build"
step "$work/build/every_header"
"$work/build/consumer" >"$work/stdout"
if ! cmp -s "$here/expected.txt" "$work/stdout"; then
  echo "the consumer's output differs from expected.txt:"
  diff "$here/expected.txt" "$work/stdout" || true
  exit 1
fi

# The installed tools run from their new place.
for tool in "${tools[@]}"; do
  version=$("$prefix/bin/$tool" --version)
  if [ "$version" != "$tool $version_expected" ]; then
    echo "unexpected version: $version"
    exit 1
  fi
done
step "$prefix/bin/raa-condense" "$here/../../examples/published.txt"
