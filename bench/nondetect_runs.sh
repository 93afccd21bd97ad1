#!/usr/bin/env bash
# Whole runs of vorlant-batch --nondetects against plain runs of the same
# numbers (each limit written as a value), taken in turn so that a busy
# machine slows both alike; prints the best wall time of each, the ratio and
# the peak memory of the --nondetects run. CPU seconds (user + system) are
# given too: on a crowded machine they are the steadier measure.
# Usage: bench/nondetect_runs.sh BUILD_DIR N... (files from bench/make_nondetects.py)
set -euo pipefail
build=${1:?build folder}
shift
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
measure() {  # wall seconds, CPU seconds and peak kB of one run
    /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    read -r e u s m < "$tmp/t"
    echo "$e $(echo "$u + $s" | bc) $m"
}
printf '%-10s %8s %8s %7s %9s %9s %7s %9s %9s\n' points plain_s nd_s ratio plain_cpu nd_cpu ratio plain_MB nd_MB
for n in "$@"; do
    python3 "$here/make_nondetects.py" "$n" "$tmp/censored.txt" "$tmp/plain.txt"
    best_p=999999 best_c=999999 cpu_p=999999 cpu_c=999999 mem_p=0 mem_c=0
    for _ in $(seq "$rounds"); do
        rm -f "$tmp/out.txt"
        read -r p up mp < <(measure "$build/src/vorlant-batch" "$tmp/plain.txt" "$tmp/out.txt")
        rm -f "$tmp/out.txt"
        read -r c uc mc < <(measure "$build/src/vorlant-batch" "$tmp/censored.txt" "$tmp/out.txt" --nondetects)
        best_p=$(echo "if ($p < $best_p) $p else $best_p" | bc)
        best_c=$(echo "if ($c < $best_c) $c else $best_c" | bc)
        cpu_p=$(echo "if ($up < $cpu_p) $up else $cpu_p" | bc)
        cpu_c=$(echo "if ($uc < $cpu_c) $uc else $cpu_c" | bc)
        (( mp > mem_p )) && mem_p=$mp
        (( mc > mem_c )) && mem_c=$mc
    done
    printf '%-10s %8.2f %8.2f %7.2f %9.2f %9.2f %7.2f %9d %9d\n' "$n" "$best_p" "$best_c" \
        "$(echo "$best_c / $best_p" | bc -l)" "$cpu_p" "$cpu_c" "$(echo "$cpu_c / $cpu_p" | bc -l)" \
        $((mem_p / 1024)) $((mem_c / 1024))
done
