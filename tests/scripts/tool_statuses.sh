#!/bin/bash
# What each tool prints for --help and --version must reach standard output: a full disk is an
# output that could not be written (status 5, told on standard error), never a success.
# Usage: tool_statuses.sh BUILD_DIR SOURCE_DIR
set -u
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tool  option  standard output  status  standard error
while read -r tool option target status err; do
  program="$build/src/4-tools/${tool#arven-}/$tool"
  [ -x "$program" ] || { echo "$tool not built in $build"; exit 1; }
  [ "$target" = file ] && target="$work/out"
  rm -f "$work/out"
  "$program" "$option" >"$target" 2>"$work/err"
  got=$?
  told=$(cat "$work/err")
  want=""
  [ "$err" = full ] && want="$tool: cannot write to standard output: No space left on device"
  if [ "$got" != "$status" ] || [ "$told" != "$want" ]; then
    echo "FAIL: $tool $option >$target: status $got (want $status), standard error '$told' (want '$want')"
    failed=1
  fi
  if [ "$target" = "$work/out" ] && ! grep -q "$tool" "$work/out"; then
    echo "FAIL: $tool $option printed no text naming the program"
    failed=1
  fi
done <<'TABLE'
arven-analyze  --help     /dev/full 5 full
arven-analyze  --version  /dev/full 5 full
arven-analyze  --help     file      0 none
arven-analyze  --version  file      0 none
arven-optimize --help     /dev/full 5 full
arven-optimize --version  /dev/full 5 full
arven-optimize --help     file      0 none
arven-optimize --version  file      0 none
arven-sheet    --help     /dev/full 5 full
arven-sheet    --version  /dev/full 5 full
arven-sheet    --help     file      0 none
arven-sheet    --version  file      0 none
TABLE
exit $failed
