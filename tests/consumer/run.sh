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
# Every public header of the tree, and the generated version.hpp, exactly:
# nothing private, and nothing of the tools' command-line layer.
source_include=$here/../../include
expected=(include/raa/data/version.hpp)
while IFS= read -r header; do
  expected+=("include/$header")
done < <(cd "$source_include" && find raa -name '*.hpp' | sort)
for tool in "${tools[@]}"; do
  expected+=("bin/$tool" "share/man/man1/$tool.1")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
installed=$(cd "$prefix" && find . -name '*.hpp' | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | grep '\.hpp$' | sort -u)
if [ "$installed" != "$wanted" ]; then
  echo "installed headers that are no interface, or missing:"
  diff <(echo "$wanted") <(echo "$installed") || true
  exit 1
fi
for library in base data io partitions tables alignments condense search \
  reduce seeds kmers; do
  found=$(find "$prefix" -name "libraa_$library.a")
  [ -n "$found" ] || { echo "not installed: libraa_$library.a"; exit 1; }
done
unwanted=$(find "$prefix" -name 'libraa_cli.a')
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
