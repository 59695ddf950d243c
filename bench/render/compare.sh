#!/usr/bin/env bash
# Times libpagerip.so (through the driver) against `mutool draw` on every document of a folder,
# each rendered RUNS times at 150 dpi. Prints median wall-clock and median CPU (user + system)
# milliseconds side by side, with the ratio ours / mutool. `mutool draw -o out%d.pnm` writes
# gray pages; the "rgb" columns ask it for colour pages like ours.
#   compare.sh DRIVER FOLDER [RUNS]
set -euo pipefail
driver=$1
folder=$2
runs=${3:-5}
command -v mutool >/dev/null || { echo "mutool not found (Debian package mupdf-tools)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TIMEFORMAT='%R %U %S'

# "wall_ms cpu_ms": medians over RUNS runs; the output folder is emptied before every run.
measure() {
    local walls=() cpus=() line
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/out" && mkdir "$work/out"
        line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
        read -r real user sys <<<"$line"
        walls+=("$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')")
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')")
    done
    local middle=$(((runs + 1) / 2))
    echo "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${middle}p")" \
         "$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "${middle}p")"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

row() {
    printf '%-8s %5s | %6s %6s %5s %6s %5s | %6s %6s %5s %6s %5s\n' "$@"
}

row document pages wall mutool ratio rgb ratio cpu mutool ratio rgb ratio
declare -A sum=()
for document in "$folder"/*.xps; do
    read -r ours_wall ours_cpu < <(measure "$driver" "$work/out" 150 "$document")
    pages=$(ls "$work/out" | wc -l)
    read -r gray_wall gray_cpu < <(measure mutool draw -r 150 -o "$work/out/out%d.pnm" "$document")
    read -r rgb_wall rgb_cpu < <(measure mutool draw -r 150 -c rgb -o "$work/out/out%d.pnm" "$document")
    for key in ours_wall ours_cpu gray_wall gray_cpu rgb_wall rgb_cpu; do
        sum[$key]=$((${sum[$key]:-0} + ${!key}))
    done
    row "$(basename "$document" .xps)" "$pages" \
        "$ours_wall" "$gray_wall" "$(ratio "$ours_wall" "$gray_wall")" \
        "$rgb_wall" "$(ratio "$ours_wall" "$rgb_wall")" \
        "$ours_cpu" "$gray_cpu" "$(ratio "$ours_cpu" "$gray_cpu")" \
        "$rgb_cpu" "$(ratio "$ours_cpu" "$rgb_cpu")"
done
row total "" \
    "${sum[ours_wall]}" "${sum[gray_wall]}" "$(ratio "${sum[ours_wall]}" "${sum[gray_wall]}")" \
    "${sum[rgb_wall]}" "$(ratio "${sum[ours_wall]}" "${sum[rgb_wall]}")" \
    "${sum[ours_cpu]}" "${sum[gray_cpu]}" "$(ratio "${sum[ours_cpu]}" "${sum[gray_cpu]}")" \
    "${sum[rgb_cpu]}" "$(ratio "${sum[ours_cpu]}" "${sum[rgb_cpu]}")"
