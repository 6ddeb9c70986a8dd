#!/usr/bin/env bash
# Renders the user guide's screenshots: runs the program headless (arven-script) on the keys of
# docs/screenshots/*.keys up to each "# screenshot: NAME" line and writes docs/images/NAME.png
# (PPM to PNG by ImageMagick, without time stamps, so an unchanged screen gives the same file).
# Then the analysis plot of the guide: the first design's file through arven-analyze (nec2c),
# written as docs/images/arven-analyze-beam.png, and its builder's sheet from arven-sheet as
# docs/images/arven-sheet-beam.png. And the optimizer's plot of the guide's HF example
# (docs/images/arven-optimize-hf.png, minutes of nec2c; left out when ARVEN_SCREENSHOTS_QUICK is
# set). The images are made only by this script.
#   scripts/make-screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, docs/images)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
out=$(mkdir -p "${2:-$source_dir/docs/images}" && cd "${2:-$source_dir/docs/images}" && pwd)
script_tool="$build/arven-script"
[ -x "$script_tool" ] || { echo "make-screenshots: $script_tool is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for keys in "$source_dir"/docs/screenshots/*.keys; do
  # Each shot runs the keys from the start in a fresh directory, so files saved on the way
  # (BEAM.LPD, BEAM.NEC) are there exactly when the program would have them.
  grep -n '^# screenshot: ' "$keys" | while IFS=: read -r line_no _ name; do
    name=${name# }
    rm -rf "$work/dir" && mkdir "$work/dir"
    head -n "$line_no" "$keys" >"$work/keys"
    status=0
    "$script_tool" "$work/keys" --image "$work/shot.ppm" --directory "$work/dir" || status=$?
    [ "$status" -eq 3 ] || { echo "make-screenshots: $name: arven-script exited with $status, expected 3 (waiting)" >&2; exit 1; }
    convert "$work/shot.ppm" -strip -define png:exclude-chunks=date,time "$out/$name.png"
    echo "$out/$name.png"
  done
done

# The analysis plot: the whole key file saves BEAM.LPD; arven-analyze draws its page of plots.
analyze=$(find "$build" -name arven-analyze -type f -perm -u+x | head -n 1)
[ -n "$analyze" ] || { echo "make-screenshots: arven-analyze is not built" >&2; exit 1; }
rm -rf "$work/dir" && mkdir "$work/dir"
status=0
"$script_tool" "$source_dir/docs/screenshots/first-design.keys" --directory "$work/dir" >/dev/null || status=$?
[ -f "$work/dir/BEAM.LPD" ] || { echo "make-screenshots: the first design saved no BEAM.LPD (status $status)" >&2; exit 1; }
(cd "$work/dir" && "$analyze" BEAM.LPD --plot plot.png >/dev/null)
convert "$work/dir/plot.png" -strip -define png:exclude-chunks=date,time "$out/arven-analyze-beam.png"
echo "$out/arven-analyze-beam.png"

# The builder's sheet of the guide: the same BEAM.LPD through arven-sheet, its PDF page as PNG.
sheet=$(find "$build" -name arven-sheet -type f -perm -u+x | head -n 1)
[ -n "$sheet" ] || { echo "make-screenshots: arven-sheet is not built" >&2; exit 1; }
(cd "$work/dir" && "$sheet" BEAM.LPD --boom-od 1 --paper a4 --pdf sheet.pdf >/dev/null)
pdftoppm -r 100 -png -singlefile "$work/dir/sheet.pdf" "$work/dir/sheet"
convert "$work/dir/sheet.png" -strip -define png:exclude-chunks=date,time "$out/arven-sheet-beam.png"
echo "$out/arven-sheet-beam.png"

# The optimizer's plot: the guide's HF example, a deterministic run (seed 1).
if [ -z "${ARVEN_SCREENSHOTS_QUICK:-}" ]; then
  optimize=$(find "$build" -name arven-optimize -type f -perm -u+x | head -n 1)
  [ -n "$optimize" ] || { echo "make-screenshots: arven-optimize is not built" >&2; exit 1; }
  rm -rf "$work/dir" && mkdir "$work/dir"
  (cd "$work/dir" && "$optimize" 14 30 --diameter 1.5 --z0 200 --max-boom 300 --max-elements 14 \
    --boom-od 1 --out HF --plot plot.png >/dev/null)
  convert "$work/dir/plot.png" -strip -define png:exclude-chunks=date,time "$out/arven-optimize-hf.png"
  echo "$out/arven-optimize-hf.png"
fi
