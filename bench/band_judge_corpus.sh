#!/usr/bin/env bash
# The band judge against a dense sweep on a corpus of designs (band_judge_bench, one row each):
#   bash bench/band_judge_corpus.sh [BUILD_DIR] [DECK...]
# The corpus: the decks given (the optimizer's answers, e.g. of bench/optimize_reference.sh and
# bench/optimize_yield.sh run with WORK=DIR), the user guide's first design and a terminated one
# made by the window program (arven-script), a plain ARVEN deck of the fuzz corpus, two decks
# written by hand in another program's style (bench/judge_decks), and BUILDS tolerance builds
# (default 3) of the first deck given: every element's length cut within +/- 3 mm.
# SHARE=0.0005 (one dense point per 0.05 % of the band); the reference impedance is each deck's
# "Input Z" comment, else the --z0 written beside the hand-written decks below. FIXED=0 leaves
# out the decks that are not given (to add rows for more decks given).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$src/build}")
shift || true
decks=()
for d in "$@"; do decks+=("$(realpath "$d")"); done
share=${SHARE:-0.0005}
builds=${BUILDS:-3}
cmake --build "$build" --target arven-script band_judge_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/arven-script" "$src/docs/screenshots/first-design.keys" --directory "$work" >/dev/null
"$build/arven-script" "$src/bench/judge_decks/terminated-design.keys" --directory "$work" >/dev/null

# A build of a deck: each element (not the termination's short, tag 100) cut longer or shorter
# by up to 3 mm, evenly either side of the boom, in the deck's units (GS scale, else metres).
build_of() {
  awk -v seed="$2" 'BEGIN {srand(seed); scale = 1}
    $1 == "GS" {scale = $4}
    {lines[NR] = $0; f[NR] = $1; tag[NR] = $2}
    END {
      for (i = 1; i <= NR; i++) {
        if (f[i] == "GW" && tag[i] != 100) {
          n = split(lines[i], w, " ")
          d = (rand() * 2 - 1) * 0.003 / scale / 2
          w[5] = sprintf("%.4f", w[5] - d); w[8] = sprintf("%.4f", w[8] + d)
          s = w[1]; for (k = 2; k <= n; k++) s = s " " w[k]
          print s
        } else print lines[i]
      }
    }' "$1"
}

row() { "$build/bench/band_judge_bench" --share "$share" "$@" | tail -n 1; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
"$build/bench/band_judge_bench" --no-dense 2>/dev/null | head -n 2
for d in "${decks[@]}"; do row "$d"; done
if [ ${#decks[@]} -gt 0 ]; then
  for s in $(seq 1 "$builds"); do
    build_of "${decks[0]}" "$s" >"build-$s.NEC"
    row "build-$s.NEC"
  done
fi
if [ "${FIXED:-1}" != 0 ]; then
  row BEAM.NEC
  row TERM.NEC
  row "$src/fuzz/corpus/deck_reader/arven-free-space.NEC"
  row --z0 50 "$src/bench/judge_decks/nec2-manual-lpda-40-60.NEC"
  row --z0 50 "$src/bench/judge_decks/hand-lpda-100-200.NEC"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
