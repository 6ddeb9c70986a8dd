#!/bin/bash
# Every command the documentation gives a user runs as written, against the programs of this
# build: the fenced blocks marked ```sh of README.md and docs/user-guide.md, and the EXAMPLES of
# the manual pages. Each must end with status 0 (arven-optimize with 0 or 1: with the small
# budget below the search may stop short of the limits, and 1 says the best design was written)
# and leave every file it names as an output (--csv, --plot, --pdf, --svg, -o, and --out NAME's
# NAME.LPD, NAME.NEC, NAME.csv).
#
# Where the guide's user works in the window, the test does the same headless: `arven DIR` is
# arven-script pressing the keys of the guide's first design (docs/screenshots/first-design.keys)
# in DIR, which saves BEAM.LPD and exports BEAM.NEC; those two files are the first design of
# every other command. Left out, as no test can run them: installing packages (apt, ./run,
# ./test, cmake --install, cpack, the ctest lines), the viewer xnec2c (a window of its own) and
# other machines (a host list, Slurm's srun): none of them is in a marked block or an example
# line this test runs, except the viewer, which the EXAMPLES skip by name.
#
# The budget, so that the commands take a few minutes of CPU in all (each command's share is
# printed): tolerance runs draw --trials 3 builds (also where a command leaves the default of
# 100; each element alone cut long and short is judged besides, most of their time), searches
# judge --evaluations 4 designs, a sweep in steps of 0.01 MHz is taken in steps of 2 MHz.
# Nothing else of a command is changed, and a command that two documents of one run give alike
# runs once.
# Usage: documented_commands.sh BUILD_DIR SOURCE_DIR [DOCUMENT...]
#   DOCUMENT: guide, README or a manual page's name (arven, arven-analyze, ...); all by default.
#   ctest runs them in three parts side by side, each from the first design in a directory of
#   its own (a command two parts give alike runs in each).
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
shift 2
documents=("$@")
[ ${#documents[@]} -gt 0 ] || documents=(guide README arven arven-analyze arven-optimize arven-sheet)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/designs"
for tool in analyze optimize sheet; do
  program="$build/src/4-tools/$tool/arven-$tool"
  [ -x "$program" ] || { echo "arven-$tool not built in $build"; exit 1; }
  ln -s "$program" "$work/bin/arven-$tool"
done
script="$build/arven-script"
[ -x "$script" ] || { echo "arven-script not built in $build"; exit 1; }
command -v nec2c >/dev/null || { echo "nec2c is not installed (scripts/install-deps.sh)"; exit 1; }
# The window, as the guide's user works it: the first design in the directory given.
cat >"$work/bin/arven" <<EOF
#!/bin/bash
exec "$script" "$source/docs/screenshots/first-design.keys" --directory "\${1:-.}"
EOF
chmod +x "$work/bin/arven"
export PATH="$work/bin:$PATH" HOME="$work/home"
# mpirun as root on a machine with fewer cores than ranks: what its own documentation says.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work/designs" || exit 1
arven . >/dev/null 2>&1 || true
[ -s BEAM.LPD ] && [ -s BEAM.NEC ] || { echo "the guide's first design was not made"; exit 1; }

# The commands of a document, one a line, continuations joined.
fenced() {  # markdown: the lines of ```sh blocks
  awk '/^```sh$/ {on = 1; next} /^```/ {on = 0} on' "$1"
}
examples() {  # a manual page: the lines of its EXAMPLES between .EX/.EE or .nf/.fi
  awk '/^\.SH/ {ex = ($0 ~ /EXAMPLES/)} ex && /^\.(EX|nf)/ {on = 1; next}
       /^\.(EE|fi)/ {on = 0} ex && on' "$1" | sed -e 's/\\-/-/g' -e 's/\\e/\\/g'
}
joined() {
  sed -e ':a' -e '/\\$/N; s/\\\n[[:space:]]*/ /; ta' -e 's/[[:space:]][[:space:]]*/ /g' |
    grep -v '^[[:space:]]*\(#\|$\)'
}
budget() {
  sed -E -e 's/--trials [0-9]+/--trials 3/g' -e 's/--step 0\.01/--step 2/g' \
    -e '/arven-optimize/ { /--evaluations/! s/$/ --evaluations 4/ }' \
    -e '/--tolerance / { /--trials/! s/$/ --trials 3/ }'
}

# The outputs a command names.
outputs() {
  local previous="" word
  for word in $1; do
    case "$previous" in
      --csv | --plot | --pdf | --svg | -o) echo "$word" ;;
      --out) printf '%s\n' "$word.LPD" "$word.NEC" "$word.csv" ;;
    esac
    case "$word" in
      --csv=* | --plot=* | --pdf=* | --svg=*) echo "${word#*=}" ;;
      --out=*) printf '%s\n' "${word#*=}.LPD" "${word#*=}.NEC" "${word#*=}.csv" ;;
    esac
    previous="$word"
  done
}

failed=0
ran=0
TIMEFORMAT='%U %S'
declare -A done=()
run() {  # the document, the command as written
  local where="$1" written="$2" cmd status dir
  case "$written" in xnec2c*) return ;; esac
  cmd=$(printf '%s\n' "$written" | budget)
  ran=$((ran + 1))
  # A command two documents give alike ran once: its files stand.
  [ -n "${done[$cmd]:-}" ] && return
  done[$cmd]=1
  { time bash -c "$cmd" >"$work/out" 2>"$work/err" </dev/null; } 2>"$work/time"
  status=$?
  printf '%6s s CPU  %s\n' "$(awk '{print $1 + $2}' "$work/time")" "$cmd"
  if [ "$status" != 0 ] && ! { [ "$status" = 1 ] && [[ "$cmd" == *arven-optimize* ]]; }; then
    echo "FAIL: $where: '$written' (run as '$cmd') ended with status $status:"
    sed 's/^/    /' "$work/err" | head -n 20
    failed=1
    return
  fi
  dir=.
  [[ "$cmd" =~ ^cd\ ([^ ]+)\ \&\& ]] && dir="${BASH_REMATCH[1]/#\~/$HOME}"
  for f in $(outputs "$cmd"); do
    [ -s "$dir/$f" ] || { echo "FAIL: $where: '$written' wrote no $f"; failed=1; }
  done
}

for document in "${documents[@]}"; do
  case "$document" in
    guide) where=docs/user-guide.md; commands=$(fenced "$source/docs/user-guide.md" | joined) ;;
    README) where=README.md; commands=$(fenced "$source/README.md" | joined) ;;
    *) where="man $document"; commands=$(examples "$source/docs/man/$document.1" | joined) ;;
  esac
  # A document without a command has lost its markings.
  [ -n "$commands" ] || { echo "FAIL: $where: no command found (the markings were lost?)"; failed=1; }
  while IFS= read -r c; do [ -n "$c" ] && run "$where" "$c"; done <<<"$commands"
done
echo "$ran documented commands run"
exit $failed
