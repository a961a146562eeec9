# Sourced by the benchmark scripts: `need WHAT...` installs, from Debian,
# what is missing of benchmark (Google Benchmark's headers), time
# (/usr/bin/time) and commands by their names (hyperfine, valgrind).
need() {
  local missing=() what
  for what in "$@"; do
    case $what in
      benchmark)
        [ -f /usr/include/benchmark/benchmark.h ] ||
          missing+=(libbenchmark-dev)
        ;;
      time) [ -x /usr/bin/time ] || missing+=(time) ;;
      *) command -v "$what" >/dev/null || missing+=("$what") ;;
    esac
  done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
}
