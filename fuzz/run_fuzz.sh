#!/bin/sh
# run_fuzz.sh SECONDS TARGET ARGUMENTS...: runs a libFuzzer target for
# SECONDS, or for $RAA_FUZZ_SECONDS where that is set (.ci/run sets it from
# the cores it has).
seconds=${RAA_FUZZ_SECONDS:-$1}
target=$2
shift 2
exec "$target" -max_total_time="$seconds" "$@"
