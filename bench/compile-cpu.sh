#!/usr/bin/env bash
# The compiler's CPU time of a cold build of both trees of ./test, measured on a fresh clone of
# the current commit: each compile and link is timed on its own (bench/cpu-launcher.sh, no
# compiler cache), so the figures hold on a machine shared with other work, where wall times do
# not. Prints user + system seconds per tree and the heaviest translation units.
#   bash bench/compile-cpu.sh [TOP]   TOP: how many of the heaviest units to list (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
top=${1:-10}
dir=$(mktemp -d /tmp/arven-compile-cpu-XXXXXX)
git clone -q . "$dir"
cp bench/cpu-launcher.sh "$dir/cpu-launcher.sh"  # the bench of this checkout, on any commit
launch=(-DCMAKE_CXX_COMPILER_LAUNCHER="$dir/cpu-launcher.sh" -DCMAKE_C_COMPILER_LAUNCHER="$dir/cpu-launcher.sh"
  -DCMAKE_CXX_LINKER_LAUNCHER="$dir/cpu-launcher.sh")
export CCACHE_DISABLE=1
report() {  # TREE LOG
  awk -v tree="$1" '{ cpu = $1 + $2; all += cpu; if ($3 ~ /\.o$/) compile += cpu; else link += cpu }
    END { printf "%s: %.0f s CPU (compiling %.0f s, linking %.0f s) in %d commands\n", tree, all, compile, link, NR }' "$2"
  sort -k1,1 -g -r <(awk '{ printf "%.1f %s\n", $1 + $2, $3 }' "$2") | head -n "$top" | sed 's/^/    /'
}
cd "$dir"
for tree in plain checking; do
  build=build
  target=all
  [ "$tree" = checking ] && build=build-asan target=checked
  export ARVEN_CPU_LOG="$dir/$tree.cpu"
  if [ -f scripts/configure-tree.sh ]; then
    scripts/configure-tree.sh "$tree" "$build" "${launch[@]}"
  elif [ "$tree" = plain ]; then  # a commit from before the script: ./test's own configuration
    cmake -S . -B build -G Ninja -DARVEN_TESTS=ON -DARVEN_WERROR=ON "${launch[@]}" >/dev/null
  else
    cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DCMAKE_BUILD_TYPE=Debug -DARVEN_TESTS=ON -DARVEN_FUZZ=ON -DARVEN_WITH_PLATFORM=OFF \
      -DARVEN_WERROR=ON "${launch[@]}" >/dev/null
    target=all
  fi
  cmake --build "$build" --target "$target" >"$dir/$tree.log" 2>&1 || { cat "$dir/$tree.log"; exit 1; }
  report "$tree" "$ARVEN_CPU_LOG"
done
cd / && rm -rf "$dir"
