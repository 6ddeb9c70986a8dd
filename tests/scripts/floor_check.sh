#!/usr/bin/env bash
# The floors' check the build runs (src/floor_check.cmake) against a small tree of its own: one
# file of each floor, then each form of include added to one of them. Every reach upward, every
# console header the model may not use and every sideways include inside floor 3 must fail the
# check, naming the file; the allowed includes must pass. The real src passes at every build.
#   bash floor_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$2" && pwd)
check="$source_dir/src/floor_check.cmake"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree="$work/src"
for f in 1-console/console/number_format.hpp 1-console/console/fields.hpp \
  1-console/console/prompts.hpp 2-model/design/design.hpp 3-flows/flow/session.hpp \
  3-flows/design/review.hpp 3-flows/calc/calculate.hpp 3-flows/report/report_writer.hpp \
  platform/sdl_window.hpp; do
  mkdir -p "$(dirname "$tree/$f")"
  echo '#pragma once' >"$tree/$f"
done

# file that gets the include | the include line | ok, or what the failure names
while IFS='|' read -r file include want; do
  [ -n "$file" ] || continue
  target="$tree/$file"
  saved=$(cat "$target" 2>/dev/null || true)
  mkdir -p "$(dirname "$target")"
  printf '%s\n%s\n' "$saved" "$include" >"$target"
  status=0
  cmake -DSRC="$tree" -P "$check" >"$work/out" 2>&1 || status=$?
  printf '%s\n' "$saved" >"$target"
  if [ "$want" = ok ]; then
    [ "$status" -eq 0 ] || fail "$file with '$include' should pass: $(cat "$work/out")"
  else
    [ "$status" -ne 0 ] || fail "$file with '$include' passed the check"
    grep -qF -- "$file: $include" "$work/out" || fail "$file with '$include': not named: $(cat "$work/out")"
    grep -qF -- "$want" "$work/out" || fail "$file with '$include': says not '$want': $(cat "$work/out")"
  fi
done <<CASES
2-model/design/design.cpp|#include "../../3-flows/flow/session.hpp"|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include <../3-flows/flow/session.hpp>|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include "flow/session.hpp"|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include <flow/session.hpp>|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#  include  <platform/sdl_window.hpp>|reaches up a floor, to platform/sdl_window.hpp
2-model/design/design.cpp|#include "../../platform/sdl_window.hpp"|reaches up a floor, to platform/sdl_window.hpp
1-console/console/screen.cpp|#include "design/design.hpp"|reaches up a floor, to 2-model/design/design.hpp
1-console/console/screen.cpp|#include "../../2-model/design/design.hpp"|reaches up a floor, to 2-model/design/design.hpp
3-flows/flow/menu.cpp|#include "../../platform/sdl_window.hpp"|reaches up a floor, to platform/sdl_window.hpp
2-model/design/design.cpp|#include "console/prompts.hpp"|the model uses only
2-model/design/design.cpp|#include <console/prompts.hpp>|the model uses only
2-model/design/design.cpp|#include "../../1-console/console/prompts.hpp"|the model uses only
3-flows/calc/calculate.cpp|#include "report/report_writer.hpp"|in floor 3 only flow/ includes report/
3-flows/design/review.cpp|#include <flow/session.hpp>|in floor 3 only flow/ includes flow/
3-flows/report/report_writer.cpp|#include "../calc/calculate.hpp"|in floor 3 only flow/ includes calc/
2-model/design/design.cpp|#include "console/number_format.hpp"|ok
2-model/design/design.cpp|#include <console/fields.hpp>|ok
2-model/design/design.cpp|#include "design.hpp"|ok
2-model/design/design.cpp|#include <vector>|ok
2-model/design/design.cpp|#include ARVEN_HEADER|ok
1-console/console/screen.cpp|#include "console/prompts.hpp"|ok
3-flows/flow/menu.cpp|#include "report/report_writer.hpp"|ok
3-flows/calc/calculate.cpp|#include "design/review.hpp"|ok
3-flows/report/report_writer.cpp|#include "design/design.hpp"|ok
3-flows/report/report_writer.cpp|#include "console/prompts.hpp"|ok
CASES

# The tree this build is made from.
cmake -DSRC="$source_dir/src" -P "$check" || fail "the source tree breaks the floors' rules"
echo "floor check: every upward, console and sideways include refused; allowed ones pass"
