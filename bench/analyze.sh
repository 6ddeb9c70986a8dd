#!/usr/bin/env bash
# arven-analyze against one plain nec2c run of the same exported deck, side by side.
#   bash bench/analyze.sh [BUILD_DIR]      (RUNS=11 by default; runs alternate between the two)
# Prints a Markdown table of medians of the wall time, and the load average before and after.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
runs=${RUNS:-11}
cmake --build "$build" --target arven-analyze analyze_decks >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/4-tools/analyze/analyze_decks" "$work"
analyze="$build/src/4-tools/analyze/arven-analyze"

# Wall and CPU (user + system, the engine processes included) of one command, in ms.
measure() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" 'BEGIN {split(t, f, " "); printf "%d %d\n", f[1] * 1000, (f[2] + f[3]) * 1000}'
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo
echo "| design | frequencies | plain nec2c, wall (s) | arven-analyze, wall (s) | wall: analysis / plain | CPU plain (s) | CPU analysis (s) |"
echo "|---|---|---|---|---|---|---|"
for d in D12 D24; do
  count=$(awk '$1 == "FR" {print $3; exit}' "$work/$d.NEC")
  elements=$(awk '$1 == "GW" && $2 != 100 {n++} END {print n}' "$work/$d.NEC")
  : >"$work/plain.ms"; : >"$work/analysis.ms"
  cd "$work"
  for i in $(seq "$runs"); do
    measure nec2c -i "$d.NEC" -o plain.out >>plain.ms
    measure "$analyze" "$d.NEC" --csv analysis.csv >>analysis.ms
  done
  cd - >/dev/null
  plain=$(cut -d' ' -f1 "$work/plain.ms" | median); analysis=$(cut -d' ' -f1 "$work/analysis.ms" | median)
  plainCpu=$(cut -d' ' -f2 "$work/plain.ms" | median); analysisCpu=$(cut -d' ' -f2 "$work/analysis.ms" | median)
  awk -v d="$d" -v e="$elements" -v c="$count" -v p="$plain" -v a="$analysis" -v pc="$plainCpu" -v ac="$analysisCpu" \
    'BEGIN {printf "| %s: %d elements, %s MHz | %d | %.3f | %.3f | %.2f | %.2f | %.2f |\n", d, e, (d == "D12" ? "14-30" : "7-30"), c, p / 1000, a / 1000, a / p, pc / 1000, ac / 1000}'
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs runs each"
