#!/usr/bin/env bash
# The design report on a real default printer: a file-backed CUPS queue (PDF) is made the
# default, the report is printed with main-menu P then D, and the job's pages are read back as
# text: every line in order, the page break where the A4 grid puts it, no empty last page. Then
# with no usable default printer the report says so instead of claiming to have printed.
# Everything runs against a private scheduler (its own configuration, socket, spool and log in a
# temporary tree), reached through CUPS_SERVER: the machine's own printing is neither read nor
# changed, and the system's scheduler may be running or not.
# Usage: bash cups_report.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/arven-script"
[ -x "$tool" ] || { echo "FAIL: $tool not built"; exit 1; }
for cmd in cupsd lpadmin lpstat pdftotext pdfinfo setpriv; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd not installed (scripts/install-deps.sh)"; exit 1; }
done
if [ "$(id -u)" -ne 0 ]; then
  # The scheduler runs its filters as the user lp, which only root may become.
  echo "SKIP: a private print scheduler needs root here"; exit 77
fi

# Under the system's temporary directory, not the build tree: the scheduler's filters run as lp,
# which must pass through every directory above the spool (a checkout may sit in a private one).
work=$(mktemp -d "${TMPDIR:-/tmp}/arven-cups-XXXXXX")
# The scheduler's filters run as lp: they must reach the spool and the output directory.
chmod 755 "$work"
mkdir -p "$work"/{conf,spool/tmp,log,cache,state,out,home}
chmod 755 "$work/out" "$work/spool"
chmod 1777 "$work/spool/tmp"
queue="arven-test"
cupsd_pid=""

cleanup() {
  set +e
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/conf/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $work/conf
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/spool/tmp
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF

# The client side sees only the private scheduler: no system client.conf or lpoptions, no
# user's lpoptions, no queue named by the environment.
export CUPS_SERVER="$work/cups.sock"
export CUPS_SERVERROOT="$work/conf"
export HOME="$work/home"
unset PRINTER LPDEST

# In the foreground so $! is the scheduler itself; it dies with this script even when the script
# is killed outright (a ctest timeout), and the trap stops it by its pid on every other end.
setpriv --pdeathsig KILL cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" \
  >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
lpstat -r 2>/dev/null | grep -q 'is running' ||
  { echo "FAIL: the private cupsd did not start"; cat "$work/log/"* 2>/dev/null; exit 1; }

# The PDF printer's PPD from cups-filters, given as a file: the -m form needs cups-driverd,
# which cups-daemon alone does not bring.
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || { echo "FAIL: $ppd missing (cups-filters)"; exit 1; }
lpadmin -p "$queue" -E -v "file://$work/out/out.pdf" -P "$ppd" -o PageSize=A4 2>/dev/null
lpadmin -d "$queue"

# A 59-element design (2 to 30 MHz, TAU 0.95): its report runs over two A4 pages.
design='key n
key n
key d
line 2
line 30
line 2
line y
line .95
line .15
enter
'
cd "$work"
# The same report on the parallel port (a file here) gives the lines to look for.
printf '%skey p\nkey p\nline 200\nenter\n' "$design" >lpt-keys.txt
rc=0; "$tool" lpt-keys.txt --lpt1 lpt1.txt --screen lpt-screen.txt || rc=$?
[ "$rc" = 3 ] || { echo "FAIL: arven-script (parallel port) exit $rc"; exit 1; }
# On paper: the printer's heading in place of the first two lines, no ALPHA line, no form feed.
tr -d '\r' <lpt1.txt | grep -v $'^\f$' | grep -v '^ALPHA = ' | sed '1,2d' >body.txt
{ echo "Calculation of LPDA Design: "; cat body.txt; } >expected.txt

printf '%skey p\nkey d\nline 200\n' "$design" >keys.txt
rc=0; "$tool" keys.txt --screen screen.txt || rc=$?
[ "$rc" = 3 ] || { echo "FAIL: arven-script (default printer) exit $rc"; exit 1; }
grep -v '^$' screen.txt | tail -2 >ending.txt
printf 'Printing job complete!\nPRESS ENTER TO CONTINUE:\n' | diff - ending.txt ||
  { echo "FAIL: the report did not end as printed"; cat screen.txt; exit 1; }

# Jobs complete asynchronously; the PDF filter may take a while on a busy machine (up to 30 s).
for _ in $(seq 300); do
  [ -z "$(lpstat -W not-completed -o "$queue" 2>/dev/null)" ] && [ -s out/out.pdf ] && break
  sleep 0.1
done
[ -z "$(lpstat -W not-completed -o "$queue" 2>/dev/null)" ] || { echo "FAIL: job not completed"; exit 1; }
[ "$(lpstat -W completed -o "$queue" | wc -l)" = 1 ] || { echo "FAIL: not exactly one job"; exit 1; }
cat out/out.pdf >report.pdf

# The A4 grid: CUPS gives 210 x 297 mm with 6.35 mm left/right and 12.7 mm top/bottom margins.
# Rows 0 .. floor((printable height - W + 1) / H) with W = 6 pt, H = 10 pt.
rows=$(awk 'BEGIN { h = (29700 - 2 * 1270) / 2540 * 72; print int((h - 6 + 1) / 10) + 1 }')
lines=$(wc -l <expected.txt)
pages=$(( (lines + rows - 1) / rows ))
[ "$pages" -ge 2 ] || { echo "FAIL: the test design should span pages ($lines lines)"; exit 1; }
got_pages=$(pdfinfo report.pdf | awk '/^Pages:/ { print $2 }')
[ "$got_pages" = "$pages" ] || { echo "FAIL: $got_pages pages printed, $pages expected ($lines lines, $rows rows a page)"; exit 1; }
pdfinfo report.pdf | grep -q '^Page size:.*(A4)' || { echo "FAIL: not A4"; pdfinfo report.pdf; exit 1; }

# Text extraction keeps the order but not every run of blanks: compare with blanks collapsed.
normalise() { sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$' || true; }
for p in $(seq "$pages"); do
  first=$(( (p - 1) * rows + 1 )); last=$(( p * rows ))
  sed -n "${first},${last}p" expected.txt | normalise >"want-$p.txt"
  pdftotext -layout -f "$p" -l "$p" report.pdf - | normalise >"got-$p.txt"
  diff "want-$p.txt" "got-$p.txt" >/dev/null ||
    { echo "FAIL: page $p differs (want / got)"; diff "want-$p.txt" "got-$p.txt" | head -20; exit 1; }
done
echo "printed $lines lines on $pages pages of $rows rows; page 2 starts: $(head -1 got-2.txt)"

# No usable default printer: the report says so in place of "Printing job complete!".
check_unusable() {
  local label=$1 want=$2; shift 2
  local before after
  before=$(lpstat -W all -o "$queue" | wc -l)
  rc=0; env "$@" "$tool" keys.txt --screen unusable.txt || rc=$?
  [ "$rc" = 3 ] || { echo "FAIL: $label: arven-script exit $rc"; exit 1; }
  grep -v '^$' unusable.txt | tail -2 >ending.txt
  printf '%s\nPRESS ENTER TO CONTINUE:\n' "$want" | diff - ending.txt ||
    { echo "FAIL: $label"; exit 1; }
  after=$(lpstat -W all -o "$queue" | wc -l)
  [ "$before" = "$after" ] || { echo "FAIL: $label: a job was queued"; exit 1; }
}
check_unusable "default names a missing queue" "Not printed: no printer is set as the default" \
  PRINTER=arven-no-such-queue LPDEST=arven-no-such-queue
check_unusable "no scheduler" "Not printed: the print service cannot be reached" \
  CUPS_SERVER="$work/no-such-socket"
# libcups is loaded at the first print: a file that is no library in its place must not crash.
mkdir -p nolib && : >nolib/libcups.so.2
check_unusable "no printing library" "Not printed: the printing library libcups.so.2 is not installed" \
  LD_LIBRARY_PATH="$work/nolib"
echo "PASS"
