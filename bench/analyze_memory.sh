#!/usr/bin/env bash
# Peak memory of arven-analyze on a long sweep: 10 000 frequencies of a small deck (five dipoles,
# 25 segments, free space), against nec2c alone on one part of it.
#   bash bench/analyze_memory.sh [BUILD_DIR]      (PARTS=2 by default)
# Prints the peak resident set of each (GNU time's "Maximum resident set size": for
# arven-analyze the largest of itself and the nec2c processes it waited for) and the wall time.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$src/build}")
parts=${PARTS:-2}
cmake --build "$build" --target arven-analyze >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
  echo "CM five dipoles, 10 000 frequencies"
  echo "CE"
  x=(0 -0.7527 -1.562 -2.4323 -3.368); h=(1.0 1.0753 1.1562 1.2432 1.3368)
  for i in 0 1 2 3 4; do echo "GW $((i + 1)) 5 ${x[i]} -${h[i]} 0 ${x[i]} ${h[i]} 0 .007"; done
  echo "GE 0"
  echo "EX 0 1 3 0 1 0"
  for i in 1 2 3 4; do echo "TL $i 3 $((i + 1)) 3 -50 0 0 0 $([ $i = 4 ] && echo 0.02 || echo 0) 0"; done
  echo "FR 0 10000 0 0 40 0.002"
  echo "EN"
} >LONG.NEC
peak() { awk -F': ' '/Maximum resident set size/ {print $2} /Elapsed/ {print $2}' "$1" | paste -sd' '; }

/usr/bin/time -v "$build/src/4-tools/analyze/arven-analyze" LONG.NEC --parts "$parts" --csv long.csv >table.txt 2>analysis.time
read -r wall rss < <(peak analysis.time)
rows=$(($(wc -l <long.csv) - 1))

# nec2c alone on the first part's frequencies, with the analysis's own azimuth cut.
per=$((10000 / parts))
sed "s/^FR 0 10000 0 0 40 0.002/FR 0 $per 0 0 40 0.002\nRP 0 1 360 1000 90 0 0 1/" LONG.NEC >PART.NEC
/usr/bin/time -v nec2c -i PART.NEC -o part.out >/dev/null 2>engine.time
read -r ewall erss < <(peak engine.time)
outputs=$(du -k part.out | cut -f1)

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $parts parts"
echo
echo "| run | frequencies | peak RSS (kB) | wall |"
echo "|---|---|---|---|"
echo "| arven-analyze LONG.NEC --parts $parts --csv | $rows | $rss | $wall |"
echo "| nec2c alone, one part | $per | $erss | $ewall |"
echo
echo "nec2c's output of one part: $outputs kB (on disk in the private directory, read a line at a time)"
