#!/bin/bash
# Records what the headless program shows and writes for every key file in tests/keys, and
# compares it with an earlier record: a refactoring must leave every screen and file unchanged.
#   scripts/compare-screens.sh record  DIR [BUILD]   # write the record into DIR
#   scripts/compare-screens.sh compare DIR [BUILD]   # record afresh and diff against DIR
# Every prefix of a key file is run, so each screen the keys pass through is recorded (its text
# and a digest of its pixels), and the files written by the whole run are kept byte for byte.
set -euo pipefail
mode=${1:?record or compare}
want=${2:?directory of the record}
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${3:-$here/build}" && pwd)
tool=$build/arven-script
[[ -x $tool ]] || { echo "no $tool: build the arven-script target first" >&2; exit 2; }

record() {  # record OUT
  local out=$1 keys name lines n work rc
  rm -rf "$out" && mkdir -p "$out"
  for keys in "$here"/tests/keys/*.keys; do
    name=$(basename "$keys" .keys)
    mkdir -p "$out/$name"
    lines=$(wc -l < "$keys")
    for ((n = 1; n <= lines; n++)); do
      work=$(mktemp -d)
      head -n "$n" "$keys" > "$work/keys.txt"
      rc=0
      (cd "$work" && "$tool" keys.txt --screen screen.txt --image screen.ppm --lpt1 lpt1.out) \
        > /dev/null 2>&1 || rc=$?
      {
        echo "== after line $n: exit $rc"
        if [[ -f $work/screen.txt ]]; then
          cat "$work/screen.txt"
          echo "pixels $(sha256sum < "$work/screen.ppm" | cut -c1-16)"
        fi
      } >> "$out/$name/screens.txt"
      if ((n == lines)); then
        rm -f "$work/keys.txt" "$work/screen.txt" "$work/screen.ppm"
        cp -r "$work/." "$out/$name/"
      fi
      rm -rf "$work"
    done
  done
}

case $mode in
  record) record "$want" ;;
  compare)
    now=$(mktemp -d)
    trap 'rm -rf "$now"' EXIT
    record "$now"
    if diff -r "$want" "$now"; then
      echo "identical: $(ls "$want" | wc -l) key files, every screen and file"
    else
      echo "DIFFERENT from $want" >&2
      exit 1
    fi
    ;;
  *) echo "usage: $0 record|compare DIR [BUILD]" >&2; exit 2 ;;
esac
