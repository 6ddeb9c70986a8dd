#!/usr/bin/env bash
# clang-tidy over the program's sources with the checks of .clang-tidy; fails on any finding.
#   scripts/tidy.sh [BUILD_DIR]    BUILD_DIR holds compile_commands.json (default: build)
# Takes a few minutes on two cores, so ./test leaves it to be run by hand before a commit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "tidy: run ./test or configure $build first" >&2; exit 2; }
# clang reads g++'s -Wconversion more widely (every int index); that is g++'s call here.
run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-sign-conversion "$PWD/src/"
