#!/usr/bin/env bash
# Start-up, idle CPU and peak memory of arven against a bare SDL2 program, under Xvfb.
#   bench/startup.sh [BUILD_DIR [OTHER_PROGRAM...]]
# BUILD_DIR defaults to build-bench; RUNS=11 and IDLE=10 can be changed in the environment.
# Builds arven and the two helpers of bench/ (bare_sdl, first_frame_probe), then starts each
# program RUNS times, alternating, and prints the medians side by side as a Markdown table.
# OTHER_PROGRAMs (another build of arven, say) get rows of their own; each must show light blue
# at pixel (5,5) of its first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-11}
idle=${IDLE:-10}

if [ "${1:-}" != "--inside-xvfb" ]; then
  build=${1:-build-bench}
  cmake -S . -B "$build" -G Ninja -DARVEN_TESTS=OFF >/dev/null
  cmake --build "$build" --target arven bare_sdl first_frame_probe -j2 >/dev/null
  others=()
  for p in "${@:2}"; do others+=("$(realpath "$p")"); done
  exec timeout 1800 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" --inside-xvfb "$(realpath "$build")" "${others[@]}"
fi

build=$2
probe="$build/bench/first_frame_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

names=(arven bare_sdl "bare_sdl --surface")
commands=("$build/arven" "$build/bench/bare_sdl" "$build/bench/bare_sdl --surface")
for p in "${@:3}"; do
  names+=("$p")
  commands+=("$p")
done

field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

for ((run = 1; run <= runs; run++)); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086  # the command holds its argument
    "$probe" -- ${commands[$i]} >>"result.$i"
  done
done
for i in "${!names[@]}"; do
  # shellcheck disable=SC2086
  "$probe" --idle "$idle" -- ${commands[$i]} >"idle.$i"
done

start0=$(field startup_ms <result.0 | median)
cpu0=$(field cpu_ms <result.0 | median)
hwm0=$(field hwm_kb <result.0 | median)
hz=$(field ticks_per_s <idle.0)
echo "Xvfb 1024x768x24, $runs runs each (alternating), medians; idle CPU over ${idle} s from 1 s after the first frame."
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
echo
echo "| program | start-up to first frame, wall (ms) | arven / this | CPU used to first frame (ms) | arven / this | peak RSS (kB) | arven / this | idle CPU over ${idle} s (ms) | threads |"
echo "|---|---|---|---|---|---|---|---|---|"
for i in "${!names[@]}"; do
  start=$(field startup_ms <"result.$i" | median)
  hwm=$(field hwm_kb <"result.$i" | median)
  cpu=$(field cpu_ms <"result.$i" | median)
  ticks=$(field idle_ticks <"idle.$i")
  threads=$(field threads <"idle.$i")
  min=$(field startup_ms <"result.$i" | sort -n | head -n1)
  max=$(field startup_ms <"result.$i" | sort -n | tail -n1)
  awk -v n="${names[$i]}" -v s="$start" -v lo="$min" -v hi="$max" -v s0="$start0" -v h="$hwm" \
      -v h0="$hwm0" -v t="$ticks" -v hz="$hz" -v th="$threads" -v c="$cpu" -v c0="$cpu0" 'BEGIN {
    printf "| %s | %.1f (%.1f-%.1f) | %.2f | %.1f | %.2f | %d | %.2f | %d | %d |\n", n, s, lo, hi, s0 / s, c, c0 / c, h, h0 / h, t * 1000 / hz, th
  }'
done
