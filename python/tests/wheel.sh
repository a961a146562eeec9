#!/usr/bin/env bash
# Builds the wheel of a copy of the source tree as pip builds it offline
# (no build isolation, no index: Debian's setuptools and wheel), installs it
# into a fresh virtual environment that sees the system's pytest and NumPy,
# checks what was installed and what it prints, then runs the module's tests
# against that installation. Arguments: the source tree, the interpreter,
# the project's version and the tests' directory; RAA_SEARCH and the other
# tools come from the environment.
set -euo pipefail
source=$1 python=$2 version=$3 tests=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PYTHONPATH
export PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1

step() {
  local log=$work/log
  if ! "$@" >"$log" 2>&1; then
    echo "failed: $*"
    cat "$log"
    exit 1
  fi
}

# A tree as a clone has it: no build trees, nothing of git's.
mkdir "$work/src"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . |
  tar -C "$work/src" -xf -
step "$python" -m venv --system-site-packages "$work/venv"
venv=$work/venv/bin/python
step "$venv" -m pip wheel --no-build-isolation --no-deps --no-index \
  --wheel-dir "$work/wheels" "$work/src"
wheels=("$work/wheels"/raa-"$version"-*.whl)
if [ ! -f "${wheels[0]}" ]; then
  echo "no wheel raa-$version-*.whl:"
  ls "$work/wheels"
  exit 1
fi
step "$venv" -m pip install --no-deps --no-index "${wheels[0]}"

# Away from any tree with a module in it.
cd "$work"
site=$("$venv" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')
found=$("$venv" -c 'import raa; print(raa.__file__)')
case $found in
  "$site"/raa/__init__.*.so) ;;
  *)
    echo "Python imported $found, not the package in $site/raa"
    exit 1
    ;;
esac
for file in __init__.pyi py.typed; do
  if [ ! -f "$site/raa/$file" ]; then
    echo "not installed: raa/$file"
    exit 1
  fi
done
versions=$("$venv" -c 'import importlib.metadata, raa
print(raa.__version__, importlib.metadata.version("raa"))')
if [ "$versions" != "$version $version" ]; then
  echo "versions: $versions (module, metadata), not $version"
  exit 1
fi

# What a new user's first line prints: the best ten subsets, as raa-search
# gives them.
IFS=$'\t' read -r k score partition < <("$RAA_SEARCH" --subsets 10 | tail -n 1)
expected="[ScoredPartition(subsets=$k, score=$score, partition='$partition')]"
printed=$("$venv" -c 'import raa; print(raa.best_partitions(subsets=10))')
if [ "$printed" != "$expected" ]; then
  echo "printed:  $printed"
  echo "expected: $expected"
  exit 1
fi

"$venv" -m pytest -p no:cacheprovider -q "$tests"
