#!/usr/bin/env bash
# Whole runs of vorlant-batch with and without the trend tests on the same
# file, taken in turn so that a busy machine slows both alike. For each file
# and build: the best wall time and the best CPU time (user + system) of each
# kind of run, their ratios, and the peak memory of each; the load average
# before the first and after the last round. BEFORE=BUILD_DIR adds an older
# build, its runs taken in turn with the others.
# Usage: [ROUNDS=3] [BEFORE=BUILD_DIR] bench/trend_runs.sh BUILD_DIR FILE...
# (files from make_points.py N monthly)
set -euo pipefail
build=${1:?build folder}
shift
rounds=${ROUNDS:-3}
builds=()
[[ -n "${BEFORE:-}" ]] && builds+=("$BEFORE")
builds+=("$build")
trend=(--seasons-from-x 12 --serial-correlation --covariable-column 3)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
measure() {  # wall seconds, CPU seconds and peak kB of one run
    /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    read -r wall user sys kb <"$tmp/t"
    echo "$wall $(echo "$user + $sys" | bc) $kb"
}
min() { echo "if ($1 < $2) $1 else $2" | bc; }
max() { echo "if ($1 > $2) $1 else $2" | bc; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %-28s %8s %8s %8s %8s %7s %7s %9s %9s\n' file build plain_s plain_cpu trend_s trend_cpu ratio cpu_rat plain_MB trend_MB
for file in "$@"; do
    declare -A pw pc pm tw tc tm
    for b in "${builds[@]}"; do
        pw[$b]=999999 pc[$b]=999999 pm[$b]=0 tw[$b]=999999 tc[$b]=999999 tm[$b]=0
    done
    for _ in $(seq "$rounds"); do
        for b in "${builds[@]}"; do
            rm -f "$tmp/out.txt"
            read -r w c m < <(measure "$b/src/vorlant-batch" "$file" "$tmp/out.txt")
            pw[$b]=$(min "$w" "${pw[$b]}") pc[$b]=$(min "$c" "${pc[$b]}") pm[$b]=$(max "$m" "${pm[$b]}")
            rm -f "$tmp/out.txt"
            read -r w c m < <(measure "$b/src/vorlant-batch" "$file" "$tmp/out.txt" "${trend[@]}")
            tw[$b]=$(min "$w" "${tw[$b]}") tc[$b]=$(min "$c" "${tc[$b]}") tm[$b]=$(max "$m" "${tm[$b]}")
        done
    done
    for b in "${builds[@]}"; do
        printf '%-14s %-28s %8.2f %8.2f %8.2f %8.2f %7.2f %7.2f %9d %9d\n' "$(basename "$file")" "$b" \
            "${pw[$b]}" "${pc[$b]}" "${tw[$b]}" "${tc[$b]}" "$(echo "${tw[$b]} / ${pw[$b]}" | bc -l)" \
            "$(echo "${tc[$b]} / ${pc[$b]}" | bc -l)" $((pm[$b] / 1024)) $((tm[$b] / 1024))
    done
    unset pw pc pm tw tc tm
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
