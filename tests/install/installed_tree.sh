#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix holds exactly the listed files;
# the installed arven answers --version, --help, a bad option and a bad directory without a
# display; the desktop entry, the AppStream metainfo and the man pages pass their validators and
# name no placeholder address, every man page carries the version; the headless driver with --directory saves its files into that directory. Nothing is installed
# into the system.
#   bash installed_tree.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh" "$@"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the listed files.
grep -v '^#' "$source_dir/tests/install/installed-files.txt" | sort >"$work/want"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/got"
diff -u "$work/want" "$work/got" >&2 || fail "installed files differ from tests/install/installed-files.txt"

# The command line; no display, so nothing here may need a window or the font.
arven="$prefix/bin/arven"
run() {  # run ARGS...: sets status, out, err
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$arven" "$@" >"$work/out" 2>"$work/err") || status=$?
  out=$(cat "$work/out"); err=$(cat "$work/err")
}
run --version
[ "$status" -eq 0 ] && [ "$out" = "arven $version" ] && [ -z "$err" ] ||
  fail "--version: status $status, stdout '$out', stderr '$err'"
run --help
[ "$status" -eq 0 ] && [ -z "$err" ] || fail "--help: status $status, stderr '$err'"
for want in "Usage: arven [DIRECTORY]" "--version" "Where files go" "home directory" "Exit status"; do
  grep -qF -- "$want" "$work/out" || fail "--help does not say '$want'"
done
awk 'length > 79 { exit 1 }' "$work/out" || fail "--help has lines wider than 79 columns"

: >"$work/plain-file"
# bad argument | wanted stderr text | stderr lines
while IFS='|' read -r arg want lines; do
  run "$arg"
  [ "$status" -eq 2 ] || fail "arven '$arg' exited with $status, expected 2"
  [ -z "$out" ] || fail "arven '$arg' wrote to stdout: $out"
  grep -qF -- "$want" "$work/err" || fail "arven '$arg': stderr lacks '$want': $err"
  [ "$(wc -l <"$work/err")" -eq "$lines" ] || fail "arven '$arg': $(wc -l <"$work/err") stderr lines, expected $lines: $err"
done <<CASES
--bogus|arven: unknown option --bogus|3
-x|Usage: arven [DIRECTORY]|3
/no/such/dir|arven: cannot work in /no/such/dir: No such file or directory|1
$work/plain-file|Not a directory|1
CASES

# The desktop entry, the metainfo (with the icons beside it) and the man page, as installed.
desktop="$prefix/share/applications/org.arven.Arven.desktop"
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
! grep -E 'error|warning' "$work/desktop.log" >&2 || fail "desktop-file-validate reports errors or warnings"
grep -qx 'Exec=arven' "$desktop" && grep -qx 'Terminal=false' "$desktop" &&
  grep -qx 'Icon=org.arven.Arven' "$desktop" || fail "desktop entry Exec, Terminal or Icon"
grep -q '^Categories=.*Engineering;' "$desktop" && grep -q '^Categories=.*HamRadio;' "$desktop" ||
  fail "desktop entry categories"
# Pedantic: nothing but the note on the capital in the application id, which stays (a software
# centre knows the program by it, as the desktop entry and icon names do).
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.arven.Arven.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
! grep -E '^[EWIP]:' "$work/as.log" | grep -v '^P: org.arven.Arven:[0-9]*: cid-contains-uppercase-letter' >&2 ||
  fail "appstreamcli validate --pedantic reports more than the id's capital"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.arven.Arven.metainfo.xml" ||
  fail "metainfo release is not $version"
for size in 48 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/org.arven.Arven.png")
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is $got"
done
man_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/arven.1.gz" 2>&1 >"$work/man.txt")
[ -z "$man_err" ] || fail "man --warnings: $man_err"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "MAIN MENU" FILES ENVIRONMENT "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section" "$work/man.txt" || fail "man page lacks $section"
done
grep -q "arven $version" "$work/man.txt" || fail "man page does not name version $version"
for program in arven-analyze arven-optimize arven-sheet; do
  sed -n '/^SEE ALSO/,/^[A-Z]/p' "$work/man.txt" | grep -q "$program(1)" || fail "arven(1) SEE ALSO lacks $program"
  sed -n '/^EXAMPLES/,/^SEE ALSO/p' "$work/man.txt" | grep -q "$program " || fail "arven(1) EXAMPLES lack $program"
done
sed -n '/^BUGS/,$p' "$work/man.txt" | grep -q "names no address" || fail "arven(1) BUGS does not say how to report a problem"
# Every installed page carries the version in its footer and reads without warnings.
for page in "$prefix"/share/man/man1/*.1.gz; do
  page_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt")
  [ -z "$page_err" ] || fail "$(basename "$page"): man --warnings: $page_err"
  tail -n 1 "$work/page.txt" | grep -q "^arven $version " || fail "$(basename "$page"): footer lacks 'arven $version': $(tail -n 1 "$work/page.txt")"
done

# No placeholder address anywhere: a field without a configured address is left out.
! (cd "$prefix" && find . -type f -exec sh -c 'case "$1" in *.gz) zcat "$1" ;; *) cat "$1" ;; esac | grep -q -i "example\.\(org\|com\|net\)" && echo "$1"' _ {} \;) | grep . >&2 ||
  fail "a placeholder address in the files above"
! grep -q '<url ' "$prefix/share/metainfo/org.arven.Arven.metainfo.xml" || fail "metainfo names an address though none is configured"

# arven-optimize, installed beside arven-analyze: its version, help, a refusal, its man page.
optimize="$prefix/bin/arven-optimize"
status=0
out=$("$optimize" --version 2>"$work/err") || status=$?
[ "$status" -eq 0 ] && [ "$out" = "arven-optimize $version" ] && [ ! -s "$work/err" ] ||
  fail "arven-optimize --version: status $status, stdout '$out'"
status=0
"$optimize" --help >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -qF -- "--max-swr" "$work/out" || fail "arven-optimize --help: status $status"
status=0
(cd "$work" && "$optimize" 30 14 --diameter 1 --out NONE >/dev/null 2>"$work/err") || status=$?
[ "$status" -eq 2 ] && grep -q "FH must be above F1" "$work/err" && [ ! -e "$work/NONE.LPD" ] ||
  fail "arven-optimize 30 14: status $status, $(cat "$work/err")"
man_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/arven-optimize.1.gz" 2>&1 >"$work/man.txt")
[ -z "$man_err" ] || fail "man --warnings arven-optimize: $man_err"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section" "$work/man.txt" || fail "arven-optimize man page lacks $section"
done

# DIRECTORY is where the files go: the headless driver shares the program's start-up code for
# it. The whole first design of the user guide, from another working directory.
mkdir "$work/designs" "$work/elsewhere"
status=0
(cd "$work/elsewhere" && "$build/arven-script" "$source_dir/docs/screenshots/first-design.keys" \
  --directory "$work/designs") || status=$?
[ "$status" -eq 0 ] || fail "arven-script --directory exited with $status"
[ "$(cd "$work/designs" && ls | tr '\n' ' ')" = "BEAM.LPD BEAM.NEC " ] ||
  fail "design directory holds: $(ls "$work/designs")"
[ -z "$(ls "$work/elsewhere")" ] || fail "files left in the starting directory: $(ls "$work/elsewhere")"
status=0
"$build/arven-script" "$source_dir/docs/screenshots/first-design.keys" --directory /no/such/dir \
  2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q 'cannot work in /no/such/dir' "$work/err" ||
  fail "arven-script --directory /no/such/dir: status $status, $(cat "$work/err")"
# arven-sheet as installed: its version, its manual page, and a sheet of the design just saved.
sheet="$prefix/bin/arven-sheet"
[ "$("$sheet" --version)" = "arven-sheet $version" ] || fail "arven-sheet --version"
man_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/arven-sheet.1.gz" 2>&1 >"$work/sheet-man.txt")
[ -z "$man_err" ] || fail "man --warnings arven-sheet: $man_err"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section" "$work/sheet-man.txt" || fail "arven-sheet man page lacks $section"
done
(cd "$work/designs" && "$sheet" BEAM.LPD --boom-od 1 --pdf sheet.pdf >/dev/null) || fail "installed arven-sheet"
pdfinfo "$work/designs/sheet.pdf" | grep -q '^Pages: *1$' || fail "installed arven-sheet: the PDF is not one page"
echo "installed tree: $(wc -l <"$work/got") files as listed; command line, desktop entry, metainfo, man page and DIRECTORY checked"
