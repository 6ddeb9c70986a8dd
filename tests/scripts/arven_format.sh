#!/bin/bash
# arven-format reads format requests line by line and answers each with one line of text.
# Usage: arven_format.sh BUILD_DIR SOURCE_DIR
set -u
tool="$1/arven-format"
[ -x "$tool" ] || { echo "arven-format not built in $1"; exit 1; }
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# 0x3dcccccd is the single 0.1; 0x4004000000000000 the double 2.5.
timeout 20 "$tool" >"$out" 2>"$err" <<'IN'
free single 0.05
free single 12345678
free double 0.1
free single 0x3dcccccd
free double 0x4004000000000000
using single ### 2.5
using double ### 2.5
using double ### 0x4004000000000000
using single #.## -0.004
using single ###.# -0.01
using double ##.# 10250
using single #####.### 39531.8125
using single ## 99.6
free single twelve
free single 1 2
free double 0x3d4ccccd
using single #a# 1
IN
status=$?

expected=' 5.e-002
 1.234568e+007
 0.1
 0.1
 2.5
  3
  2
  2
-.00
 -0.0
10.3%e+3
39531.812
100




'
fail=0
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1 after unreadable lines"
  fail=1
fi
if [ "$(cat "$out"; echo x)" != "${expected}x" ]; then
  echo "output differs:"
  diff <(printf '%s' "$expected") "$out" | cat -A
  fail=1
fi
if [ "$(grep -c 'cannot read' "$err")" -ne 4 ]; then
  echo "expected four complaints on standard error, got:"
  cat "$err"
  fail=1
fi
exit $fail
