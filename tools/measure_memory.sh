#!/usr/bin/env bash
# The resident memory of the windowed game: each level at each quality setting in a 1280 x 720
# window on Mesa's software renderer under Xvfb, played for some seconds. Prints the peak (VmHWM)
# and the resident memory at the end (VmRSS) in decimal megabytes, and the mean fps of the frames
# after the first 30 (from --frame-log).
#   tools/measure_memory.sh [BUILD_DIR] [SECONDS] [LEVEL...]
# Defaults: build/ci, 12 s, Meadow and Orchard; QUALITIES="low medium high" picks the settings.
# Set SMAPS=1 to keep /proc/PID/smaps of each run (in $OUT, default /tmp/trisize-memory).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
seconds=${2:-12}
shift $(( $# > 2 ? 2 : $# ))
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(Meadow Orchard)
qualities=(${QUALITIES:-low medium high})
out=${OUT:-/tmp/trisize-memory}
mkdir -p "$out"

run_one() {  # run_one LEVEL QUALITY
    local level=$1 quality=$2 tag="$1-$2"
    local prefs="$out/$tag.db"
    rm -f "$prefs" "$out/$tag.tsv"
    "$build/trisize" --scene "$level" --quality "$quality" --data data --prefs "$prefs" \
        --frame-log "$out/$tag.tsv" >"$out/$tag.out" 2>&1 &
    local pid=$!
    sleep "$seconds"
    local hwm rss
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    [ "${SMAPS:-0}" = 1 ] && cp "/proc/$pid/smaps" "$out/$tag.smaps"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    local fps
    fps=$(awk 'NR>31 {n++; s+=$2} END {if (s > 0) printf "%.1f", 1000*n/s; else print "-"}' "$out/$tag.tsv")
    printf '%-10s %-7s peak %6.1f MB  end %6.1f MB  %6s fps\n' "$level" "$quality" \
        "$(echo "$hwm * 1.024 / 1000" | bc -l)" "$(echo "$rss * 1.024 / 1000" | bc -l)" "$fps"
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$seconds" "${levels[@]}"
fi
for q in "${qualities[@]}"; do
    for l in "${levels[@]}"; do run_one "$l" "$q"; done
done
