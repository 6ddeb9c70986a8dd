#!/usr/bin/env bash
# arven-optimize with and without --tolerance, side by side in one run: the band-minimum gain of
# each, the gain given up, the time, and the yield of the tolerance answer measured again by
# arven-analyze --tolerance with more builds and a seed the optimizer never used.
#   bash bench/optimize_yield.sh [BUILD_DIR]
# PROBLEMS="GUIDE HF50" (the default) chooses the problems (CHEAP, a 5-element beam, and
# GUIDE240, the guide's tolerance example on 240 in, only when named); TOLERANCE=3mm, YIELD=95,
# TRIALS=200 (the optimizer's), CHECK_TRIALS=400 and CHECK_SEED=9001 (the re-measure's),
# EVALUATIONS=100; WORK=DIR keeps the answers (.NEC, .LPD, reports) in DIR.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
cmake --build "$build" --target arven-optimize arven-analyze >/dev/null
if [ -n "${WORK:-}" ]; then
  mkdir -p "$WORK"
  work=$(realpath "$WORK")
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
optimize="$build/src/4-tools/optimize/arven-optimize"
analyze="$build/src/4-tools/analyze/arven-analyze"
tolerance=${TOLERANCE:-3mm}
yield=${YIELD:-95}
trials=${TRIALS:-200}
n=${EVALUATIONS:-100}

run() {
  local name=$1; shift
  local TIMEFORMAT='%R s wall, %U + %S s CPU'
  echo "-- $name: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  { time (cd "$work" && "$@" >"$name.out" 2>"$name.err"; echo "exit status $?" >>"$name.err"); } 2>&1
  grep -E '^(Elements|Worst SWR|Gain min|Meets|Yield at|Gain given|Searches)' "$work/$name.out" || true
  tail -n 2 "$work/$name.err"
}

problem() {
  local name=$1; shift
  [[ " ${PROBLEMS:-GUIDE HF50} " == *" $name "* ]] || return 0
  echo
  echo "== $name: $*"
  run "$name" "$optimize" "$@" --evaluations "$n" --out "$name"
  run "$name-yield" "$optimize" "$@" --evaluations "$n" --tolerance "$tolerance" \
    --yield "$yield" --trials "$trials" --out "$name-yield"
  run "$name-check" "$analyze" "$name-yield.NEC" --tolerance "$tolerance" \
    --trials "${CHECK_TRIALS:-400}" --seed "${CHECK_SEED:-9001}"
  grep -E '^(Yield|Judged|As drawn)' "$work/$name-check.out" || true
}
problem GUIDE 14 30 --diameter 1.5 --z0 200 --max-boom 300 --max-elements 14 --boom-od 1
problem HF50 13.5 30 --diameter 1.5 --z0 50 --max-boom 360 --max-elements 12 --max-swr 2
problem CHEAP 14 18 --diameter 1 --max-elements 5 --max-boom 150
problem GUIDE240 14 30 --diameter 1.5 --z0 200 --max-boom 240 --max-elements 14 --max-swr 2
