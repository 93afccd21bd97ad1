#!/usr/bin/env bash
# Whole runs of vorlant-batch --nondetects against plain runs of the same
# numbers, on lognormal files of N points from make_lognormal_nondetects.py,
# one file per seed (10-55 % nondetects at 1-5 limits, drawn from the seed).
# Runs are taken in turn; prints per file the best wall and CPU seconds of
# each, their ratios, the Turnbull iterations of the --nondetects run, the
# stages of the ATS line on the same file (vorlant_ats_stages: the Turnbull
# stage's wall seconds) and the load average when the file was done.
# SHARE=0.3 fixes the target share of nondetects.
# TREND="--seasons-from-x 12" adds trend options to both runs (X runs over
# 1000 "years", so 12 seasons a year hold about N/12 points each).
# Usage: bench/nondetect_lognormal_runs.sh BUILD_DIR N SEED...
set -euo pipefail
build=${1:?build folder}
n=${2:?points}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
read -r -a trend <<< "${TREND:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
measure() {  # wall seconds and CPU seconds of one run
    /usr/bin/time -f '%e %U %S' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    read -r e u s < "$tmp/t"
    echo "$e $(echo "$u + $s" | bc)"
}
for seed in "$@"; do
    python3 "$here/make_lognormal_nondetects.py" "$n" "$seed" "$tmp/censored.txt" "$tmp/plain.txt" ${SHARE:-}
    best_p=999999 best_c=999999 cpu_p=999999 cpu_c=999999
    for _ in $(seq "$rounds"); do
        rm -f "$tmp/out.txt" "$tmp/out.json"
        read -r p up < <(measure "$build/src/vorlant-batch" "$tmp/plain.txt" "$tmp/out.txt" "${trend[@]}")
        rm -f "$tmp/out.txt"
        read -r c uc < <(measure "$build/src/vorlant-batch" "$tmp/censored.txt" "$tmp/out.txt" --nondetects \
            --json "$tmp/out.json" "${trend[@]}")
        best_p=$(echo "if ($p < $best_p) $p else $best_p" | bc)
        best_c=$(echo "if ($c < $best_c) $c else $best_c" | bc)
        cpu_p=$(echo "if ($up < $cpu_p) $up else $cpu_p" | bc)
        cpu_c=$(echo "if ($uc < $cpu_c) $uc else $cpu_c" | bc)
    done
    iterations=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['ats']['turnbull_iterations'])" \
        "$tmp/out.json")
    stage=$("$build/bench/vorlant_ats_stages" "$tmp/censored.txt" | awk '/^turnbull/ {print $5}')
    printf 'plain %.2f s, --nondetects %.2f s wall (ratio %.2f); CPU %.2f / %.2f s (ratio %.2f); Turnbull %s iterations, stage %s s wall; load %s\n' \
        "$best_p" "$best_c" "$(echo "$best_c / $best_p" | bc -l)" "$cpu_p" "$cpu_c" "$(echo "$cpu_c / $cpu_p" | bc -l)" \
        "$iterations" "$stage" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
