# Sourced by the benchmark scripts: `need WHAT...` installs, from Debian,
# what is missing of benchmark (Google Benchmark's headers), time
# (/usr/bin/time), hmmer-examples (its files), commands whose package has
# another name (lastal: last-align, blastp: ncbi-blast+, gnuplot:
# gnuplot-nox) and commands by their names (hyperfine, valgrind).
need() {
  local missing=() what
  for what in "$@"; do
    case $what in
      benchmark)
        [ -f /usr/include/benchmark/benchmark.h ] ||
          missing+=(libbenchmark-dev)
        ;;
      time) [ -x /usr/bin/time ] || missing+=(time) ;;
      hmmer-examples)
        [ -f /usr/share/doc/hmmer/examples/tutorial/fn3.sto ] ||
          missing+=(hmmer-examples)
        ;;
      lastal) command -v lastal >/dev/null || missing+=(last-align) ;;
      blastp) command -v blastp >/dev/null || missing+=(ncbi-blast+) ;;
      gnuplot) command -v gnuplot >/dev/null || missing+=(gnuplot-nox) ;;
      *) command -v "$what" >/dev/null || missing+=("$what") ;;
    esac
  done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
}
