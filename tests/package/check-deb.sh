#!/usr/bin/env bash
# Usage: check-deb.sh BUILD_DIR OUT_DIR — builds the .deb with CPack and checks what it holds.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/kesta_*.deb)
fail() { echo "FAIL: $*"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = kesta ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libsqlcipher0 libzip4 libc6 xdg-utils qt6-translations-l10n \
              fonts-liberation; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kesta ./usr/share/applications/kesta.desktop ./usr/share/mime/packages/kesta.xml \
            ./usr/share/icons/hicolor/scalable/apps/kesta.svg; do
  grep -qx "$path" <<<"$files" || fail "missing $path"
done
# Nothing of the build or the tests travels along.
if grep -Ev '^\./usr/(bin/kesta|share/(applications|mime|icons|doc)(/.*)?)$|^\./(usr/?|usr/share/?|usr/bin/?)?$' <<<"$files"; then
  fail "unexpected files"
fi

# The desktop entry opens a planning file and names the MIME type the package declares.
dpkg-deb -x "$deb" "$out/root"
grep -qx 'Exec=kesta %f' "$out/root/usr/share/applications/kesta.desktop" || fail "Exec line"
grep -qx 'MimeType=application/x-kesta;' "$out/root/usr/share/applications/kesta.desktop" || fail "MimeType line"
grep -q 'type="application/x-kesta"' "$out/root/usr/share/mime/packages/kesta.xml" || fail "MIME type"
grep -q 'pattern="\*.kst"' "$out/root/usr/share/mime/packages/kesta.xml" || fail "*.kst pattern"
echo "ok: $(basename "$deb"): $depends"
