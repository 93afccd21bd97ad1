#!/usr/bin/env bash
# Whole runs of vorlant-batch --nondetects against plain runs of the same
# numbers (each limit written as a value), taken in turn so that a busy
# machine slows both alike; prints the best wall time of each, the ratio and
# the peak memory of the --nondetects run.
# Usage: bench/nondetect_runs.sh BUILD_DIR N... (files from bench/make_nondetects.py)
set -euo pipefail
build=${1:?build folder}
shift
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
measure() {  # wall seconds and peak kB of one run
    /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    cat "$tmp/t"
}
printf '%-10s %10s %12s %8s %10s %14s\n' points plain_s nondetect_s ratio plain_MB nondetect_MB
for n in "$@"; do
    python3 "$here/make_nondetects.py" "$n" "$tmp/censored.txt" "$tmp/plain.txt"
    best_p=999999 best_c=999999 mem_p=0 mem_c=0
    for _ in $(seq "$rounds"); do
        rm -f "$tmp/out.txt"
        read -r p mp < <(measure "$build/src/vorlant-batch" "$tmp/plain.txt" "$tmp/out.txt")
        rm -f "$tmp/out.txt"
        read -r c mc < <(measure "$build/src/vorlant-batch" "$tmp/censored.txt" "$tmp/out.txt" --nondetects)
        best_p=$(echo "if ($p < $best_p) $p else $best_p" | bc)
        best_c=$(echo "if ($c < $best_c) $c else $best_c" | bc)
        (( mp > mem_p )) && mem_p=$mp
        (( mc > mem_c )) && mem_c=$mc
    done
    printf '%-10s %10.2f %12.2f %8.2f %10d %14d\n' "$n" "$best_p" "$best_c" \
        "$(echo "$best_c / $best_p" | bc -l)" $((mem_p / 1024)) $((mem_c / 1024))
done
