#!/usr/bin/env bash
# Times ./test on fresh clones: RUNS clones of the current commit, one after another, each
# started from nothing but the clone (the compiler cache stays as it is: empty it first with
# `ccache -C` for a cold figure). Prints each run's phases and the median wall time.
#   bash bench/test-command.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
commit=$(git rev-parse --short HEAD)
walls=()
for i in $(seq "$runs"); do
  dir=$(mktemp -d /tmp/arven-test-bench-XXXXXX)
  git clone -q . "$dir"
  start=$(date +%s.%N)
  ( cd "$dir" && /usr/bin/time -f '== total: %e s wall, %U s user, %S s system' ./test ) >"$dir.log" 2>&1 ||
    { echo "run $i failed: $dir.log"; exit 1; }
  end=$(date +%s.%N)
  walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  echo "run $i ($commit):"; grep '^== ' "$dir.log" | sed 's/^/  /'
  rm -rf "$dir"
done
printf '%s\n' "${walls[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median wall: %.0f s of %d runs\n", a[int((NR + 1) / 2)], NR }'
