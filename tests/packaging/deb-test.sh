#!/usr/bin/env bash
# Builds the Debian package with cpack and checks its name, its files and its dependencies.
# usage: deb-test.sh BUILD_DIR WORK_DIR VERSION      Exit 77 (skipped) when a tool is missing.
set -u
build=$1 work=$2 version=$3
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$work/judex_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work"; fail "no $(basename "$deb")"; }

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/judex /usr/bin/judex-play /usr/bin/judex-export /usr/bin/judex-import \
  /usr/bin/judex-desktop \
  /usr/share/applications/judex.desktop /usr/share/icons/hicolor/scalable/apps/judex.svg \
  /usr/share/judex/judex.pcx /usr/share/judex/judex.doc; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
# Nothing of the build or the tests goes along.
grep -Eq 'judex-(mktitle|fontgen|tests|bench|desktop-tests)|/usr/local' "$work/files" &&
  fail "build tools in the package: $(grep -E 'mktitle|fontgen|tests|bench|/usr/local' "$work/files")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = judex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libcups2 libpng16-16 libpugixml1v5 libzip4 libstdc\\+\\+6 libc6; do
  echo "$depends" | grep -Eq "(^|, )$lib( |,|$)" || fail "Depends lacks $lib: $depends"
done
# The start script finds the shared files from where it is installed.
dpkg-deb -x "$deb" "$work/root"
grep -q '^share="$bin/../share/judex"$' "$work/root/usr/bin/judex-desktop" ||
  fail "judex-desktop looks for its files elsewhere: $(grep '^share=' "$work/root/usr/bin/judex-desktop")"
echo "package $(basename "$deb") with $(wc -l <"$work/files") entries; Depends: $depends"
