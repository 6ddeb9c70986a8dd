#!/usr/bin/env bash
# arven-optimize: the optimizer's time per evaluation against plain nec2c on the same part decks,
# and two reference problems solved from the command line, timed.
#   bash bench/optimize.sh [BUILD_DIR]     (EVALUATIONS=20 for the overhead measure)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
cmake --build "$build" --target arven-optimize optimize_overhead >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
optimize="$build/src/4-tools/optimize/arven-optimize"
echo "$(nproc) cores"

echo "== overhead: the search's evaluations against plain nec2c on the same part decks"
"$build/src/4-tools/optimize/optimize_overhead" "${EVALUATIONS:-20}" 2 14 30 1.5 200 240 14

# One problem: its wall time, exit status and the comparison table.
problem() {
  local name=$1; shift
  echo
  echo "== $name: arven-optimize $*"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  local TIMEFORMAT='wall %R s, CPU (user + system, nec2c included) %U + %S s' status=0
  (cd "$work" && time "$optimize" "$@" >"$name.out" 2>"$name.err") 2>&1 || status=$?
  echo "exit status $status; load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  sed -n '1,15p' "$work/$name.out"
  cat "$work/$name.err"
  if [ -n "${KEEP:-}" ]; then cp "$work/$name".* "$KEEP"/ 2>/dev/null || true; fi
}
problem HF 14 30 --diameter 1.5 --z0 200 --max-boom 240 --max-elements 14 --max-swr 2 --out HF --plot HF.png
problem VHF 144 440 --metric --diameter 12 --z0 50 --max-boom 1.5 --max-elements 12 --max-swr 2 --out VHF --plot VHF.png
