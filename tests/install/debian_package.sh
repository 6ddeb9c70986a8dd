#!/usr/bin/env bash
# The Debian package: cpack builds it from the build tree into a temporary directory; dpkg-deb
# reads its control fields and contents (the listed files under /usr and the changelog, nothing
# else), the program unpacked from it starts, and lintian finds no errors and no unhardened
# program. Nothing is installed.
#   bash debian_package.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh" "$@"
# Without a maintainer cpack stops and says what to set, before it packs anything.
if env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL \
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/nobody" >"$work/nobody.log" 2>&1; then
  fail "cpack packed without a maintainer: $(cat "$work/nobody.log")"
fi
grep -q "set DEBFULLNAME and DEBEMAIL" "$work/nobody.log" ||
  fail "cpack without a maintainer does not say what to set: $(cat "$work/nobody.log")"
[ -z "$(find "$work/nobody" -name '*.deb' 2>/dev/null)" ] || fail "a package without a maintainer"
# The one who packs names the maintainer, as for Debian's own tools.
maintainer="ARVEN install test <install-test@arven.invalid>"
DEBFULLNAME="ARVEN install test" DEBEMAIL="install-test@arven.invalid" \
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/pkg/arven_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/pkg")"

field() { dpkg-deb -f "$deb" "$1"; }
# field | wanted value (a leading ~ means "contains")
while IFS='|' read -r name want; do
  got=$(field "$name")
  case "$want" in
    "~"*) [[ "$got" == *"${want#\~}"* ]] || fail "$name: '$got' lacks '${want#\~}'" ;;
    *) [ "$got" = "$want" ] || fail "$name: '$got', expected '$want'" ;;
  esac
done <<FIELDS
Package|arven
Version|${version}-1
Section|hamradio
Priority|optional
Recommends|libcups2, nec2c
Suggests|xnec2c
Maintainer|$maintainer
Depends|~console-data
Depends|~libsdl2-2.0-0
Depends|~zlib1g
Depends|~plplot-driver-cairo
Depends|~libplplot17
Description|~log-periodic dipole array
FIELDS

[ -z "$(field Homepage)" ] || fail "Homepage '$(field Homepage)' though none is configured"

# Contents: exactly the installed tree under /usr and the Debian changelog, owned by root.
{ grep -v '^#' "$source_dir/tests/install/installed-files.txt"; echo share/doc/arven/changelog.Debian.gz; } |
  sed 's|^|./usr/|' | sort >"$work/want"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/got"
diff -u "$work/want" "$work/got" >&2 || fail "package contents differ from tests/install/installed-files.txt"
! dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -v '^root/root$' >&2 || fail "files not owned by root"

# The program as packed (stripped) still answers; the changelog is signed by the maintainer.
dpkg-deb -x "$deb" "$work/root"
zcat "$work/root/usr/share/doc/arven/changelog.Debian.gz" | grep -qF -- " -- $maintainer  " ||
  fail "changelog.Debian is not signed by $maintainer: $(zcat "$work/root/usr/share/doc/arven/changelog.Debian.gz")"
[ "$("$work/root/usr/bin/arven" --version)" = "arven $version" ] || fail "packed arven --version"

# lintian: errors and any hardening tag (every program with full RELRO and fortified calls) fail
# the test; warnings and notes are listed for the record.
status=0
lintian --no-cfg --fail-on error --display-info --pedantic "$deb" >"$work/lintian.log" 2>/dev/null || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors"
! grep -q '^E:' "$work/lintian.log" || fail "lintian found errors"
! grep -q ' hardening-' "$work/lintian.log" || fail "lintian: a program is not hardened"
echo "debian package: $(basename "$deb"), $(stat -c %s "$deb") bytes, fields and contents as expected, lintian: $(grep -c '^W:' "$work/lintian.log" || true) warnings"
