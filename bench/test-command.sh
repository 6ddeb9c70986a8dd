#!/usr/bin/env bash
# Times ./test on fresh clones: RUNS clones of the current commit, one after another, each
# started from nothing but the clone. The compiler cache serves them as it is; with COLD=1 it is
# bypassed (CCACHE_DISABLE), a cold figure without emptying a cache that others use. Then, with
# WARM=1, the same clone again after one source file changed (FILE, default the console's
# channels): the time of a developer's next ./test. Prints each run's phases (wall time so far,
# CPU of the finished commands) and the median wall time.
#   [COLD=1] [WARM=1] [FILE=src/...] bash bench/test-command.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
[ "${COLD:-0}" = 1 ] && export CCACHE_DISABLE=1
touched=${FILE:-src/1-console/console/channels.cpp}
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
  if [ "${WARM:-0}" = 1 ]; then
    echo "// changed for the bench" >>"$dir/$touched"
    ( cd "$dir" && /usr/bin/time -f '== total: %e s wall, %U s user, %S s system' ./test ) >"$dir.warm.log" 2>&1 ||
      { echo "run $i, warm, failed: $dir.warm.log"; exit 1; }
    echo "run $i, $touched changed:"; grep '^== ' "$dir.warm.log" | sed 's/^/  /'
    rm -f "$dir.warm.log"
  fi
  rm -rf "$dir"
done
printf '%s\n' "${walls[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median wall: %.0f s of %d runs\n", a[int((NR + 1) / 2)], NR }'
