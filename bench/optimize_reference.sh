#!/usr/bin/env bash
# arven-optimize on four reference problems: ARVEN's own design and the result at the default
# budget, the result with five times the budget, and a random multi-start of the default budget
# (optimize_multistart): band-minimum gain on the verification sweep, evaluations and time.
#   bash bench/optimize_reference.sh [BUILD_DIR]     (EVALUATIONS=100 by default)
# RUNS="default x5 multistart" (the default) chooses the runs, PROBLEMS="HF50 UHF VHF GUIDE" the
# problems (VU16, 144-440 MHz with up to 16 elements, only when named): the whole set takes well over an hour of two cores. WORK=DIR keeps the answers in DIR.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
cmake --build "$build" --target arven-optimize optimize_multistart >/dev/null
if [ -n "${WORK:-}" ]; then
  mkdir -p "$WORK"
  work=$(realpath "$WORK")
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
optimize="$build/src/4-tools/optimize/arven-optimize"
multistart="$build/src/4-tools/optimize/optimize_multistart"
n=${EVALUATIONS:-100}

# The row of one run: the table's gain and SWR lines of both designs, and the time.
run() {
  local name=$1; shift
  local TIMEFORMAT='%R s wall, %U + %S s CPU'
  echo "-- $name: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  { time (cd "$work" && "$@" >"$name.out" 2>"$name.err"; echo "exit status $?" >>"$name.err") ; } 2>&1
  grep -E '^(Elements|Overall boom|Worst SWR|Gain min|Meets|Evaluations|multi-start)' "$work/$name.out" || true
  tail -n 3 "$work/$name.err"
}

runs=" ${RUNS:-default x5 multistart} "
problems=" ${PROBLEMS:-HF50 UHF VHF GUIDE} "

problem() {
  local name=$1; shift
  [[ $problems == *" $name "* ]] || return 0
  echo
  echo "== $name: $*"
  [[ $runs != *" default "* ]] || run "$name" "$optimize" "$@" --evaluations "$n" --out "$name"
  [[ $runs != *" x5 "* ]] ||
    run "$name-x5" "$optimize" "$@" --evaluations $((5 * n)) --out "$name-x5"
  [[ $runs != *" multistart "* ]] ||
    run "$name-multistart" "$multistart" "$@" --evaluations "$n" --out "$name-multistart"
}
problem HF50 13.5 30 --diameter 1.5 --z0 50 --max-boom 360 --max-elements 12 --max-swr 2
problem UHF 420 1000 --metric --diameter 6 --z0 75 --max-boom 0.8 --max-elements 16 --min-fb 15
problem VHF 50 150 --diameter 0.5 --z0 200 --max-boom 80 --max-elements 10 --max-swr 1.8
problem GUIDE 14 30 --diameter 1.5 --z0 200 --max-boom 240 --max-elements 14 --max-swr 2
problem VU16 144 440 --metric --diameter 12 --z0 50 --max-boom 1.5 --max-elements 16 --max-swr 2
