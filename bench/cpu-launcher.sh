#!/usr/bin/env bash
# A compiler (and linker) launcher that appends the CPU time of each command to $ARVEN_CPU_LOG:
# "user system output". bench/compile-cpu.sh sets it; the compiler cache is not used.
out=
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
exec /usr/bin/time -a -o "${ARVEN_CPU_LOG:?}" -f "%U %S $out" "$@"
