#!/usr/bin/env bash
# The real program in a real window: runs build/arven under Xvfb, types with xdotool, compares the
# window's pixels with the headless driver's image for the same keys, checks the repaint after a
# resize, the exit status after E, and the one-line refusal when there is no display.
#   bash real_window.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
arven="$build/arven"
script_tool="$build/arven-script"

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${2:-}" != "--inside-xvfb" ]; then
  [ -x "$arven" ] || fail "$arven is not built"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT

  # No display: one message on stderr, status 1, no window waiting for keys.
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$arven" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -eq 1 ] || fail "without a display arven exited with $status, expected 1"
  [ ! -s "$work/out" ] || fail "without a display arven wrote to stdout: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "without a display arven wrote $(wc -l <"$work/err") lines: $(cat "$work/err")"
  grep -q 'no display' "$work/err" || fail "unclear message without a display: $(cat "$work/err")"

  # Everything else inside a private X server; -a picks a free display number.
  status=0
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" "$build" --inside-xvfb || status=$?
  exit "$status"
fi

# ---- inside Xvfb ----
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# The same keys for the headless driver: title N, units N, X (ignored by the menu), H through
# the four help pages and the final pause (Delete on the empty pause line beeps: silent here,
# with nothing on stderr), units N again, Q, then C back to the main menu.
printf '%s\n' 'key n' 'key n' 'key x' 'key h' 'ext del' enter enter enter enter enter 'key n' 'key q' 'key c' >keys
status=0
"$script_tool" keys --image main.ppm || status=$?
[ "$status" -eq 3 ] || fail "arven-script exited with $status, expected 3 (waiting at the main menu)"
convert main.ppm expected.png

"$arven" >arven.out 2>arven.err &
pid=$!

wid=""
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  wid=$(xdotool search --onlyvisible --name '^ARVEN$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "arven ended before its window appeared: $(cat arven.err)"
  sleep 0.05
done
[ -n "$wid" ] || fail "no window titled ARVEN within 20 s"
xdotool windowfocus --sync "$wid"

# Compares the window with the expected picture, the picture at (x, y) of the window; retried
# while the program is still working through the typed keys.
shot_matches() {
  local x=$1 y=$2 ae="" deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window "$wid" shot.png 2>/dev/null || true
    if [ -s shot.png ]; then
      convert shot.png -crop "640x480+$x+$y" +repage crop.png
      ae=$(compare -metric AE crop.png expected.png null: 2>&1 || true)
      [ "$ae" = "0" ] && return 0
    fi
    sleep 0.1
  done
  echo "last difference: $ae pixels" >&2
  return 1
}

xdotool key --delay 20 n n x h Delete Return Return Return Return Return n q c
shot_matches 0 0 || fail "the window does not show the headless main menu"

# A larger window shows the picture at the largest whole multiple that fits (here 1), centred,
# with a black border; the window repaints at once.
xdotool windowsize "$wid" 1000 700
geometry_ok=""
for _ in $(seq 40); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" = 1000 ] && [ "$HEIGHT" = 700 ] && geometry_ok=1 && break
  sleep 0.05
done
[ -n "$geometry_ok" ] || fail "window did not take the size 1000x700"
shot_matches 180 110 || fail "the resized window does not show the picture centred"
border=$(convert shot.png -format '%[pixel:p{5,5}] %[pixel:p{995,695}]' info:)
case "$border" in
  "black black" | "srgb(0,0,0) srgb(0,0,0)") ;;
  *) fail "border is not black: $border" ;;
esac

# Q then E ends the program with status 0.
xdotool key --delay 20 q e
deadline=$((SECONDS + 10))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "arven still running 10 s after Q, E"; fi
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "arven exited with $status after E: $(cat arven.err)"
[ ! -s arven.err ] || fail "arven wrote to stderr: $(cat arven.err)"
echo "real window: main menu identical to the headless image, resize centred, exit 0"
