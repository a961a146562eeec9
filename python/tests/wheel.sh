#!/usr/bin/env bash
# Runs the README's offline install lines (the indented block with
# `pip install --no-build-isolation`), as they are written, in a copy of
# the source tree, with no package index and a `python3` first on the PATH
# that stands for pyenv's or conda's, which sees no Debian package: the
# lines must name Debian's interpreter themselves. Checks what they
# installed and what it prints, then runs the module's tests in that
# environment, which sees the system's pytest and NumPy. Arguments: the
# source tree, the project's version and the tests' directory; RAA_SEARCH
# and the other tools come from the environment.
set -euo pipefail
source=$1 version=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PYTHONPATH
export PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1
export PIP_NO_INDEX=1

# A tree as a clone has it: no build trees, nothing of git's.
mkdir "$work/src"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . |
  tar -C "$work/src" -xf -

lines=$(awk '
  /^    / { block = block substr($0, 5) "\n"; next }
  { if (block ~ /pip install --no-build-isolation/) { printf "%s", block; exit }
    block = "" }
' "$source/README.md")
if [ -z "$lines" ]; then
  echo "no indented block with 'pip install --no-build-isolation' in README.md"
  exit 1
fi
mkdir "$work/bin"
cat >"$work/bin/python3" <<'DECOY'
#!/bin/sh
echo "python3 of another installation (pyenv, conda): no setuptools, no wheel" >&2
exit 1
DECOY
chmod +x "$work/bin/python3"
if ! (cd "$work/src" && PATH=$work/bin:$PATH bash -euo pipefail -c "$lines") \
  >"$work/log" 2>&1; then
  echo "failed: the README's lines, in a copy of the tree:"
  echo "$lines"
  cat "$work/log"
  exit 1
fi
configs=("$work/src"/*/pyvenv.cfg)
if [ ! -f "${configs[0]}" ]; then
  echo "the README's lines made no virtual environment:"
  echo "$lines"
  exit 1
fi
venv=$(dirname "${configs[0]}")/bin/python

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
expected="[ScoredPartition(subsets=$k, objective='score', value=$score, partition='$partition')]"
printed=$("$venv" -c 'import raa; print(raa.best_partitions(subsets=10))')
if [ "$printed" != "$expected" ]; then
  echo "printed:  $printed"
  echo "expected: $expected"
  exit 1
fi

"$venv" -m pytest -p no:cacheprovider -q "$tests"
