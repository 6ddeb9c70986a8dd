# The start every install test shares. A test sources it with its own two arguments:
#   source "$(dirname "${BASH_SOURCE[0]}")/harness.sh" "$@"    (BUILD_DIR SOURCE_DIR)
# It sets build and source_dir (absolute paths), work (a temporary directory removed however the
# test ends) and version (the project's, from CMakeLists.txt), and defines fail.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(arven VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project()"
