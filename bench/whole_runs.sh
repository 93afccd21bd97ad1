#!/usr/bin/env bash
# Whole runs of vorlant-batch against the parse floor on the same file, taken
# in turn (floor, batch, floor, batch, ...) so that a busy machine slows both
# alike; prints the best wall time of each, the ratio and the peak memory.
# Usage: bench/whole_runs.sh BUILD_DIR FILE... (files from bench/make_points.py)
set -euo pipefail
build=${1:?build folder}
shift
rounds=${ROUNDS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
measure() {  # wall seconds and peak kB of one run
    /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    cat "$tmp/t"
}
printf '%-28s %10s %10s %8s %10s\n' file floor_s batch_s ratio batch_MB
for file in "$@"; do
    best_f=999999 best_b=999999 mem=0
    for _ in $(seq "$rounds"); do
        read -r f _ < <(measure "$build/bench/vorlant_parse_floor" "$file")
        rm -f "$tmp/out.txt"
        read -r b m < <(measure "$build/src/vorlant-batch" "$file" "$tmp/out.txt")
        best_f=$(echo "if ($f < $best_f) $f else $best_f" | bc)
        best_b=$(echo "if ($b < $best_b) $b else $best_b" | bc)
        (( m > mem )) && mem=$m
    done
    printf '%-28s %10.2f %10.2f %8.1f %10d\n' "$(basename "$file")" "$best_f" "$best_b" \
        "$(echo "$best_b / $best_f" | bc -l)" $((mem / 1024))
done
