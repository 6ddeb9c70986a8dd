#!/usr/bin/env bash
# Configures a build tree as ./test builds it, so that every script that builds one of them
# (./test, fuzz/build-tree, bench/test-command.sh) shares its objects instead of rebuilding:
#   plain     g++, RelWithDebInfo, the tests, warnings are errors
#   checking  clang, AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's hooks (one
#             tree for the checked tests and the fuzz targets), no window, warnings are errors
# With ccache installed it is the compiler launcher.
#   scripts/configure-tree.sh plain|checking BUILD_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=$1 build=$2
shift 2
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
case "$kind" in
  plain) options=(-DARVEN_TESTS=ON -DARVEN_WERROR=ON) ;;
  checking)
    options=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Debug
      -DARVEN_TESTS=ON -DARVEN_FUZZ=ON -DARVEN_WITH_PLATFORM=OFF -DARVEN_WERROR=ON) ;;
  *) echo "usage: scripts/configure-tree.sh plain|checking BUILD_DIR [CMAKE_ARGUMENT...]" >&2; exit 2 ;;
esac
cmake -S . -B "$build" -G Ninja "${options[@]}" "${launcher[@]}" "$@" >/dev/null
