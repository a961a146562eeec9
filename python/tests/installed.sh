#!/usr/bin/env bash
# Installs the Python module alone into a temporary prefix, checks that the
# package raa (the module as its __init__, the stub and py.typed) lands in
# the documented place and that Python imports that copy with PYTHONPATH
# set, then runs the module's tests against it. Arguments: cmake,
# the build tree, the module's directory under the prefix, the tests'
# directory, and the pytest command.
set -euo pipefail
cmake=$1 build=$2 site=$3 tests=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" --component python \
  >"$work/log" 2>&1; then
  echo "failed: cmake --install $build --prefix $prefix --component python"
  cat "$work/log"
  exit 1
fi
modules=("$prefix/$site"/raa/__init__.*.so)
for file in "${modules[0]}" "$prefix/$site/raa/__init__.pyi" \
  "$prefix/$site/raa/py.typed"; do
  if [ ! -f "$file" ]; then
    echo "not installed: ${file#"$prefix/"}"
    find "$prefix" -type f
    exit 1
  fi
done

# Away from the build tree, whose module Python would find in the working
# directory.
cd "$work"
export PYTHONPATH=$prefix/$site
python=$1
found=$("$python" -c 'import raa; print(raa.__file__)')
if [ "$found" != "${modules[0]}" ]; then
  echo "Python imported $found, not ${modules[0]}"
  exit 1
fi
"$@" "$tests"
