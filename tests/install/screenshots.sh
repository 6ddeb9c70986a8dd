#!/usr/bin/env bash
# The user guide's screenshots are what the program shows: scripts/make-screenshots.sh renders
# them again into a temporary directory and every picture matches docs/images pixel for pixel.
#   bash screenshots.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh" "$@"
# The optimizer's plot takes minutes of nec2c: made by the script, not made again here.
ARVEN_SCREENSHOTS_QUICK=1 bash "$source_dir/scripts/make-screenshots.sh" "$build" "$work" >/dev/null
(cd "$source_dir/docs/images" && ls | grep -vx 'arven-optimize-hf.png') >"$work/want.list"
(cd "$work" && ls *.png) >"$work/got.list"
diff -u "$work/want.list" "$work/got.list" >&2 || fail "docs/images and the key files name different pictures"
while read -r png; do
  ae=$(compare -metric AE "$work/$png" "$source_dir/docs/images/$png" null: 2>&1 || true)
  [ "$ae" = "0" ] || fail "$png differs from what the program makes by $ae pixels: run scripts/make-screenshots.sh"
done <"$work/got.list"
echo "screenshots: $(wc -l <"$work/got.list") pictures match the program's screens"
