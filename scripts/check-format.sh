#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says; lists those files.
#   scripts/check-format.sh          check         scripts/check-format.sh --fix   format them
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' 2>/dev/null || find src tests tools fuzz bench -name '*.[ch]pp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file: clang-format names each file that would change.
out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && exit 0
printf 'Not formatted (scripts/check-format.sh --fix formats them):\n' >&2
sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/  \1/p' <<<"$out" | sort -u >&2
exit 1
