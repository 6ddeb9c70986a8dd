#!/usr/bin/env bash
# The real program in a real window: runs build/arven under Xvfb, types with xdotool (accented
# characters and a beep included), compares the window's pixels with the headless driver's images
# for the same keys, checks the repaint after a resize, the exit status after E, the one-line
# refusal when there is no display, that `arven DIRECTORY` works in DIRECTORY and that the window
# carries ARVEN's icon.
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

# The same keys for the headless driver. Stage 1: title N, units N, X (ignored by the menu), H,
# then on the first help page's pause line e-acute, pound and degree (their code page 437 codes
# 130, 156, 248), 1, Ctrl+C (no key), comma, 5 and Delete at the end of the line (a beep: silent
# here, with nothing on stderr). Stage 2: Enter through the four pages and the final pause, units
# N again, Q, then C back to the main menu.
printf '%s\n' 'key n' 'key n' 'key x' 'key h' >keys
printf 'key \x82\nkey \x9c\nkey \xf8\nkey 1\nkey ,\nkey 5\next del\n' >>keys
headless_image() {  # headless_image KEYFILE PNG
  local status=0
  "$script_tool" "$1" --image headless.ppm || status=$?
  [ "$status" -eq 3 ] || fail "arven-script exited with $status, expected 3 (waiting for a key)"
  convert headless.ppm "$2"
}
headless_image keys typed.png
printf '%s\n' enter enter enter enter enter 'key n' 'key q' 'key c' >>keys
headless_image keys main.png

# The X server must answer before the program is started (bounded wait). The program is given a
# design directory of its own and works there.
mkdir designs
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

"$arven" "$work/designs" >arven.out 2>arven.err &
pid=$!

wid=""
starts=1
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  wid=$(xdotool search --onlyvisible --name '^ARVEN$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    # Seen once under a loaded machine: the fresh X server refused the first connection. One
    # more start tells that apart from a program that cannot open its window.
    [ "$starts" -lt 2 ] || fail "arven ended before its window appeared: $(cat arven.err)"
    echo "note: first start ended early: $(cat arven.err)" >&2
    starts=$((starts + 1))
    sleep 0.5
    "$arven" "$work/designs" >arven.out 2>arven.err &
    pid=$!
  fi
  sleep 0.05
done
[ -n "$wid" ] || fail "no window titled ARVEN within 20 s"
xdotool windowfocus --sync "$wid"
[ "$(readlink "/proc/$pid/cwd")" = "$work/designs" ] || fail "arven works in $(readlink "/proc/$pid/cwd"), not in its DIRECTORY"

# The window names its icon for task bars: 48 x 48 pixels of the packaged icon, whose corner is
# transparent and whose middle is not.
# (As numbers: xprop draws an icon as a picture by default.)
icon=$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON)
read -r icon_w icon_h <<<"$(sed -n 's/^_NET_WM_ICON=\([0-9]*\), \([0-9]*\),.*/\1 \2/p' <<<"$icon")"
[ "${icon_w:-}" = 48 ] && [ "${icon_h:-}" = 48 ] || fail "window icon: $(cut -c1-80 <<<"$icon")"
pixels=$(sed 's/^[^=]*=//; s/, /\n/g' <<<"$icon" | tail -n +3)
[ "$(wc -l <<<"$pixels")" -eq $((48 * 48)) ] || fail "window icon holds $(wc -l <<<"$pixels") pixels"
[ "$(sed -n 1p <<<"$pixels")" -lt $((1 << 24)) ] && [ "$(sed -n "$((24 * 48 + 24))p" <<<"$pixels")" -ge $((1 << 24)) ] ||
  fail "window icon is not the packaged one (corner $(sed -n 1p <<<"$pixels"), middle $(sed -n "$((24 * 48 + 24))p" <<<"$pixels"))"

# Compares a part of the window (W x H at X,Y) with the same part of an expected picture placed
# at (OX, OY) of the window; retried while the program is still working through the typed keys.
shot_matches() {  # shot_matches EXPECTED.png W H X Y [OX OY]
  local expected=$1 w=$2 h=$3 x=$4 y=$5 ox=${6:-0} oy=${7:-0} ae="" deadline=$((SECONDS + ${shot_wait:-15}))
  convert "$expected" -crop "${w}x${h}+$x+$y" +repage want.png
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window "$wid" shot.png 2>/dev/null || true
    if [ -s shot.png ]; then
      convert shot.png -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage got.png
      ae=$(compare -metric AE got.png want.png null: 2>&1 || true)
      [ "$ae" = "0" ] && return 0
    fi
    sleep 0.1
  done
  echo "last difference: $ae pixels" >&2
  return 1
}

xdotool key --delay 20 n n x h
# xdotool types a character missing from the keyboard map by remapping a spare key for a moment;
# a program that reads the map just after it is restored sees another key. So a wrong line is
# cleared with Escape and typed again (at most three times): the program's part is what is tested.
typed_ok=""
for _ in 1 2 3; do
  LC_ALL=C.UTF-8 xdotool type --delay 250 "$(printf '\xc3\xa9\xc2\xa3\xc2\xb0')"
  xdotool key --delay 20 1 ctrl+c comma 5 Delete
  # Row 24 up to the typed text: the window also shows the line editor's cursor mark after it,
  # which the headless image leaves out.
  if shot_wait=5 shot_matches typed.png 376 16 0 368; then typed_ok=1 && break; fi
  xdotool key Escape
done
[ -n "$typed_ok" ] || fail "typed characters differ from the headless screen"
xdotool key --delay 20 Return Return Return Return Return n q c
shot_matches main.png 640 480 0 0 || fail "the window does not show the headless main menu"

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
shot_matches main.png 640 480 0 0 180 110 || fail "the resized window does not show the picture centred"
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
echo "real window: typed characters and main menu identical to the headless images, resize centred, exit 0"
