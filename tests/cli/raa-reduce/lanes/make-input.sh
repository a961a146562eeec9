# Writes a FASTA file of some 9 MiB to standard output: the reducer takes
# its first 256 KiB (S) alone and the rest in lanes of 1 MiB (M), and at
# each lane's block edge S + kM the text is in another state: inside a
# header or a sequence line longer than the 4 KiB a lane reads before its
# block, at a header's first byte, inside a short header, at a '>' inside
# sequence, across a whole block within one header or one sequence line,
# and inside a header whose line begins at the first of those 4 KiB.
# Headers are full of '>' and of letters the alphabet changes.
set -eu
S=262144
M=1048576
out=$(mktemp)
trap 'rm -f "$out"' EXIT
size() { stat -c %s "$out"; }
# `bytes N PATTERN`: N bytes of PATTERN repeated.
bytes() { yes "$2" | tr -d '\n' | head -c "$1"; }
# Sequence lines of 60 letters up to offset $1, the last one shorter.
sequence_to() {
  local n=$(($1 - $(size)))
  { yes ARNDCQEGHILKMFPSTWYVARNDCQEGHILKMFPSTWYVARNDCQEGHILKMFPSTWY |
    head -c $((n - 1)); echo; } >>"$out"
}
# A header line of $1 bytes, its newline among them.
header() { { printf '>'; bytes $(($1 - 2)) '>DQ>EK>LMV>STY'; echo; } >>"$out"; }
# A sequence line of $1 bytes with '>' inside it.
sequence_line() { { bytes $(($1 - 1)) 'DQEKLMVSTY>RNQW'; echo; } >>"$out"; }
edge() { echo $((S + $1 * M)); }

printf '>first record, its header full of > and DQEK\n' >"$out"
sequence_to $(($(edge 0) - 5000)); header 10000
sequence_to $(($(edge 1) - 5000)); sequence_line 10000
sequence_to "$(edge 2)"; header 300
sequence_to $(($(edge 3) - 100)); header 300
sequence_to $(($(edge 4) - 50)); { bytes 50 DQEKLMVSTY; echo '>DQEKLMVSTY'; } >>"$out"
sequence_to $(($(edge 5) - 5000)); header $((3 * M / 2))
sequence_to $(($(edge 7) - 5000)); sequence_line $((3 * M / 2))
sequence_to $(($(edge 9) - 4095)); header 4200
sequence_to $(($(edge 9) + 12345)); header 80
printf 'DQEKLMVSTY' >>"$out"
cat "$out"
