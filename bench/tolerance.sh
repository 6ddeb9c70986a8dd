#!/usr/bin/env bash
# The tolerance run and the MPI back end, measured side by side in one run:
#   bash bench/tolerance.sh [BUILD_DIR]     (TRIALS=20, HF_TRIALS=200, HF_STEP=1 by default)
# 1. time per build of arven-analyze --tolerance against one plain nec2c run of the same sweep;
# 2. the same tolerance run as an MPI job (mpirun, 2 solving ranks bound to one core each)
#    against the plain runner on the same 2 cores, and the files of both compared;
# 3. the bytes a batch sends and receives, measured, and the model of a 64-rank job;
# 4. the HF reference design (bench/optimize.sh's HF problem, optimized here) through
#    HF_TRIALS builds;
# 5. a deck's tolerance run judged on the band (DECK=FILE, e.g. the user guide's optimizer answer;
#    BAND_TRIALS=200): CPU per build against one 17-frequency sweep of the same deck;
# 6. peak memory (GNU time -v) of MEMORY_TRIALS=1000 builds against 100 of a small deck (the
#    NEC-2 manual's 12-element LPDA of bench/judge_decks, 40-60 MHz).
# SECTIONS="1 2 3 4 5 6" chooses the sections (5 only with DECK).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
trials=${TRIALS:-20}
hfTrials=${HF_TRIALS:-200}
hfStep=${HF_STEP:-1}
cmake --build "$build" --target arven-analyze arven-optimize analyze_decks >/dev/null
sections=" ${SECTIONS:-1 2 3 4 5 6} "
want() { [[ $sections == *" $1 "* ]]; }
deck=${DECK:+$(realpath "$DECK")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/4-tools/analyze/analyze_decks" "$work"
analyze="$build/src/4-tools/analyze/arven-analyze"
optimize="$build/src/4-tools/optimize/arven-optimize"
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 TMPDIR="$work"
cd "$work"

# Wall and CPU (user + system, the engine processes included) of one command, in ms.
measure() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" 'BEGIN {split(t, f, " "); printf "%d %d\n", f[1] * 1000, (f[2] + f[3]) * 1000}'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo

# D12 with its second sweep (the elevation pattern) left out: the sweep each build solves.
if want 1 || want 3; then
awk '$1 == "FR" {fr++} fr == 2 && ($1 == "FR" || $1 == "RP") {next} {print}' D12.NEC >ONCE.NEC
elements=12
frequencies=$(awk '$1 == "FR" {print $3; exit}' D12.NEC)
builds=$((1 + 2 * elements + trials))
read -r plainWall plainCpu < <(measure nec2c -i ONCE.NEC -o once.out)
read -r twiceWall twiceCpu < <(measure nec2c -i D12.NEC -o twice.out)
read -r tolWall tolCpu < <(measure "$analyze" D12.NEC --z0 75 --tolerance 3mm --trials "$trials" --parts 1 --csv one.csv)
echo "## 1. Per build: D12 (12 elements, $frequencies frequencies), $trials trials + 1 as drawn + $((2 * elements)) one-element builds = $builds builds, one engine process"
echo
echo "| run | wall (s) | CPU (s) | per build: wall (s) | per build: CPU (s) | build / plain, wall | build / plain, CPU |"
echo "|---|---|---|---|---|---|---|"
awk -v pw="$plainWall" -v pc="$plainCpu" -v tw="$twiceWall" -v tc="$twiceCpu" -v w="$tolWall" -v c="$tolCpu" -v b="$builds" 'BEGIN {
  printf "| plain nec2c, the sweep once (FR + azimuth RP) | %.3f | %.3f | | | | |\n", pw / 1000, pc / 1000
  printf "| plain nec2c, the exported deck (both sweeps) | %.3f | %.3f | | | | |\n", tw / 1000, tc / 1000
  printf "| arven-analyze --tolerance 3mm --parts 1 | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f |\n", w / 1000, c / 1000, w / b / 1000, c / b / 1000, w / b / pw, c / b / pc }'
echo
fi

# The MPI job: rank 0 on any core, two solving ranks bound to one core each; against the plain
# runner with two engine processes per build.
if want 2; then
read -r localWall localCpu < <(measure "$analyze" D12.NEC --z0 75 --tolerance 3mm --trials "$trials" --parts 2 --csv local.csv)
read -r mpiWall mpiCpu < <(measure mpirun --oversubscribe --bind-to none -np 1 "$analyze" D12.NEC --z0 75 --tolerance 3mm --trials "$trials" --parts 1 --csv mpi.csv \
  : -np 1 taskset -c 0 "$analyze" : -np 1 taskset -c 1 "$analyze")
read -r mpi5Wall mpi5Cpu < <(measure mpirun --oversubscribe --bind-to none -np 5 "$analyze" D12.NEC --z0 75 --tolerance 3mm --trials "$trials" --parts 2 --csv mpi5.csv)
echo "## 2. MPI job against the plain runner on the same 2 cores ($builds builds of D12)"
echo
echo "| run | wall (s) | CPU (s) | wall / plain runner | files as the plain runner's |"
echo "|---|---|---|---|---|"
same() { cmp -s "$1" local.csv && echo "byte-identical" || echo "DIFFERENT"; }
awk -v w="$localWall" -v c="$localCpu" 'BEGIN {printf "| plain runner, --parts 2 | %.3f | %.3f | 1.00 | |\n", w / 1000, c / 1000}'
awk -v w="$mpiWall" -v c="$mpiCpu" -v l="$localWall" -v s="$(same mpi.csv)" 'BEGIN {printf "| mpirun, rank 0 + 2 ranks of 1 core, --parts 1 | %.3f | %.3f | %.2f | %s |\n", w / 1000, c / 1000, w / l, s}'
awk -v w="$mpi5Wall" -v c="$mpi5Cpu" -v l="$localWall" -v s="$(same mpi5.csv)" 'BEGIN {printf "| mpirun -np 5 (oversubscribed), --parts 2 | %.3f | %.3f | %.2f | %s |\n", w / 1000, c / 1000, w / l, s}'
echo
fi

# The traffic of one build: its part deck out, the engine's output back.
if want 3; then
deckBytes=$(wc -c <ONCE.NEC)
outBytes=$(wc -c <once.out)
echo "## 3. Traffic, measured and modelled"
echo
echo "One D12 build: its deck about $deckBytes bytes out (the exported deck, as large as a part deck); the engine writes $outBytes bytes of output ($((outBytes / frequencies)) bytes per frequency: the 360-point azimuth table and the currents), of which a rank sends back only what the reader takes (frequency, impedance, pattern tables)."
echo
echo "| job | builds | bytes out | bytes back | solves per solving rank | engine CPU per rank (s) |"
echo "|---|---|---|---|---|---|"
for ranks in 64; do
  for n in 200 1000; do
    awk -v r="$ranks" -v n="$n" -v d="$deckBytes" -v o="$outBytes" -v f="$frequencies" -v c="$plainCpu" \
      'BEGIN {w = r - 1; per = int((n + w - 1) / w); printf "| %d ranks (%d solving), D12 | %d | %.1f MB | %.1f MB | %d builds, %d frequencies | %.1f |\n", r, w, n, n * d / 1e6, n * o / 1e6, per, per * f, per * c / 1000}'
  done
done
echo
fi

# The HF reference design: the optimizer's result for its HF problem, then its tolerance run.
want 4 && { "$optimize" 14 30 --diameter 1.5 --z0 200 --max-boom 240 --max-elements 14 --max-swr 2 --out HF >/dev/null 2>&1 || true; }
if want 4 && [ -s HF.NEC ]; then
  read -r hfWall hfCpu < <(measure "$analyze" HF.NEC --z0 200 --max-swr 2 --step "$hfStep" --tolerance 3mm --trials "$hfTrials" --csv hf.csv)
  "$analyze" HF.NEC --z0 200 --max-swr 2 --step "$hfStep" --tolerance 3mm --trials "$hfTrials" >hf.txt
  hfElements=$(awk '$1 == "GW" && $2 != 100 {n++} END {print n}' HF.NEC)
  echo "## 4. HF reference design ($hfElements elements, 14-30 MHz in steps of $hfStep MHz, z0 200 ohms, SWR <= 2), $hfTrials trials of +/- 3 mm"
  echo
  awk -v w="$hfWall" -v c="$hfCpu" -v n="$hfTrials" -v e="$hfElements" 'BEGIN {printf "wall %.1f s, CPU %.1f s for %d builds\n\n", w / 1000, c / 1000, n + 1 + 2 * e}'
  sed 's/^/    /' hf.txt
fi

# A tolerance run judged on the band against one 17-frequency sweep of the same deck (the
# analysis of 14-30 MHz in 1 MHz steps, and plain nec2c on that sweep with the azimuth cut).
if want 5 && [ -n "$deck" ]; then
  bandTrials=${BAND_TRIALS:-200}
  cp "$deck" BAND.NEC
  # The deck's band in 16 steps: the analysis with --step, plain nec2c with the same FR card.
  step=$(awk '$1 == "FR" {printf "%.6g", ($3 - 1) * $7 / 16; exit}' BAND.NEC)
  read -r sweepWall sweepCpu < <(measure "$analyze" BAND.NEC --step "$step" --parts 1)
  awk -v step="$step" '$1 == "FR" {fr++} fr == 2 && ($1 == "FR" || $1 == "RP") {next} $1 == "FR" {$3 = 17; $7 = step} {print}' BAND.NEC >BAND17.NEC
  read -r plain17Wall plain17Cpu < <(measure nec2c -i BAND17.NEC -o band17.out)
  read -r bandWall bandCpu < <(measure sh -c '"$0" BAND.NEC --tolerance 3mm --trials "$1" --csv band.csv >band.txt' "$analyze" "$bandTrials")
  bandElements=$(awk '$1 == "GW" && $2 != 100 {n++} END {print n}' BAND.NEC)
  bandBuilds=$((1 + 2 * bandElements + bandTrials))
  echo "## 5. $(basename "$deck") ($bandElements elements): $bandTrials trials, $bandBuilds builds judged on the band, against one 17-frequency sweep"
  echo
  echo "| run | wall (s) | CPU (s) | per build: CPU (s) | build / 17-frequency analysis, CPU | build / plain nec2c, CPU |"
  echo "|---|---|---|---|---|---|"
  awk -v w="$sweepWall" -v c="$sweepCpu" 'BEGIN {printf "| arven-analyze --step 1 --parts 1 (17 frequencies) | %.3f | %.3f | | | |\n", w / 1000, c / 1000}'
  awk -v w="$plain17Wall" -v c="$plain17Cpu" 'BEGIN {printf "| plain nec2c, the same 17 frequencies (FR + azimuth RP) | %.3f | %.3f | | | |\n", w / 1000, c / 1000}'
  awk -v w="$bandWall" -v c="$bandCpu" -v b="$bandBuilds" -v s="$sweepCpu" -v p="$plain17Cpu" -v n="$bandTrials" 'BEGIN {printf "| arven-analyze --tolerance 3mm --trials %d | %.3f | %.3f | %.3f | %.2f | %.2f |\n", n, w / 1000, c / 1000, c / b / 1000, c / b / s, c / b / p}'
  echo
  grep -E '^(Tolerance run|Yield)' band.txt | sed 's/^/    /' || true
fi

# Peak memory against the number of builds, on a small deck.
if want 6; then
  cp "$src/bench/judge_decks/nec2-manual-lpda-40-60.NEC" SMALL.NEC
  echo "## 6. Peak memory: the NEC-2 manual's LPDA (12 elements, 84 segments, 40-60 MHz, z0 50), judged on the band"
  echo
  echo "| trials | builds | peak RSS (kB) | wall | CPU (s) |"
  echo "|---|---|---|---|---|"
  for n in 100 "${MEMORY_TRIALS:-1000}"; do
    /usr/bin/time -f '%M %e %U %S' -o mem.time "$analyze" SMALL.NEC --z0 50 --tolerance 3mm --trials "$n" --csv "small-$n.csv" >/dev/null 2>&1
    read -r rss wall user sys <mem.time
    awk -v n="$n" -v r="$rss" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {printf "| %d | %d | %d | %.1f s | %.1f |\n", n, n + 25, r, w, u + s}'
  done
  echo
fi
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
