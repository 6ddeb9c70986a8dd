#!/usr/bin/env bash
# The floors' check the build runs (src/floor_check.cmake) against a small tree of its own: one
# file of each part, then each form of include added to one of them. Every reach upward or
# sideways, every console header the model may not use, every sideways include inside floor 3's
# flows and between the tools must fail the check, naming the file; the allowed includes must pass. The real src passes at every build.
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
  3-flows/design/entry.hpp 3-nec/nec/deck_cards.hpp 4-app/platform/sdl_window.hpp \
  4-tools/common/paper_size.hpp 4-tools/analyze/analyze_command.hpp \
  4-tools/optimize/search.hpp; do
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
    named="$file: $include"
    [ "$want" = "is on no floor" ] && named="$file: is on no floor"
    grep -qF -- "$named" "$work/out" || fail "$file with '$include': not named: $(cat "$work/out")"
    grep -qF -- "$want" "$work/out" || fail "$file with '$include': says not '$want': $(cat "$work/out")"
  fi
done <<CASES
2-model/design/design.cpp|#include "../../3-flows/flow/session.hpp"|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include <../3-flows/flow/session.hpp>|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include "flow/session.hpp"|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#include <flow/session.hpp>|reaches up a floor, to 3-flows/flow/session.hpp
2-model/design/design.cpp|#  include  <platform/sdl_window.hpp>|reaches up a floor, to 4-app/platform/sdl_window.hpp
2-model/design/design.cpp|#include "../../4-app/platform/sdl_window.hpp"|reaches up a floor, to 4-app/platform/sdl_window.hpp
1-console/console/screen.cpp|#include "design/design.hpp"|reaches up a floor, to 2-model/design/design.hpp
1-console/console/screen.cpp|#include "../../2-model/design/design.hpp"|reaches up a floor, to 2-model/design/design.hpp
3-flows/flow/menu.cpp|#include "../../4-app/platform/sdl_window.hpp"|reaches up a floor, to 4-app/platform/sdl_window.hpp
2-model/design/design.cpp|#include "console/prompts.hpp"|the model uses only
2-model/design/design.cpp|#include <console/prompts.hpp>|the model uses only
2-model/design/design.cpp|#include "../../1-console/console/prompts.hpp"|the model uses only
3-flows/calc/calculate.cpp|#include "report/report_writer.hpp"|in floor 3 only flow/ includes report/
3-flows/design/review.cpp|#include <flow/session.hpp>|in floor 3 only flow/ includes flow/
3-flows/report/report_writer.cpp|#include "../calc/calculate.hpp"|in floor 3 only flow/ includes calc/
3-nec/nec/runner.cpp|#include "flow/session.hpp"|reaches sideways, to 3-flows/flow/session.hpp
3-flows/flow/menu.cpp|#include "nec/deck_cards.hpp"|reaches sideways, to 3-nec/nec/deck_cards.hpp
4-tools/sheet/sheet.cpp|#include "design/entry.hpp"|not the dialogues (3-flows/design/entry.hpp)
4-tools/sheet/sheet.cpp|#include "../../3-flows/flow/session.hpp"|not the dialogues (3-flows/flow/session.hpp)
4-tools/sheet/sheet.cpp|#include "optimize/search.hpp"|a tool includes only its own folder and common/, not optimize/
4-tools/optimize/run.cpp|#include "../analyze/analyze_command.hpp"|a tool includes only its own folder and common/, not analyze/
4-tools/common/plot.cpp|#include "analyze/analyze_command.hpp"|common/ serves every tool and includes none of them
4-tools/sheet/sheet.cpp|#include "platform/sdl_window.hpp"|reaches sideways, to 4-app/platform/sdl_window.hpp
4-app/platform/sdl_window.cpp|#include "nec/deck_cards.hpp"|reaches sideways, to 3-nec/nec/deck_cards.hpp
3-nec/nec/runner.cpp|#include "common/paper_size.hpp"|reaches up a floor, to 4-tools/common/paper_size.hpp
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
3-nec/nec/runner.cpp|#include "design/design.hpp"|ok
4-tools/sheet/sheet.cpp|#include "common/paper_size.hpp"|ok
4-tools/sheet/sheet.cpp|#include "nec/deck_cards.hpp"|ok
4-tools/sheet/sheet.cpp|#include "design/design.hpp"|ok
4-tools/optimize/run.cpp|#include "optimize/search.hpp"|ok
4-app/platform/sdl_window.cpp|#include "flow/session.hpp"|ok
loose.cpp|#include <vector>|is on no floor
CASES

# The tree this build is made from.
cmake -DSRC="$source_dir/src" -P "$check" || fail "the source tree breaks the floors' rules"
echo "floor check: every upward, console and sideways include refused; allowed ones pass"
