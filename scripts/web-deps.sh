#!/usr/bin/env bash
# Builds the libraries the WebAssembly core links (SQLCipher with the libtomcrypt provider, libzip,
# zlib) from Debian's source packages with Debian's emscripten, and prints the folder that holds
# them (include/ and lib/). The build is cached outside the checkout, keyed by the versions, the
# flags and this script, so a second run only finds it.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"

# Versions of the Debian source packages: the ones the desktop program links.
SQLCIPHER_SRC=sqlcipher=3.4.1-2
TOMCRYPT_SRC=libtomcrypt=1.18.2-6
LIBZIP_SRC=libzip=1.7.3-1
ZLIB_SRC=zlib=1:1.2.13.dfsg-1  # the security update's source is not downloadable

OPT_FLAGS="${KESTA_WEB_OPT:--O2}"
# Only what SQLCipher needs from libtomcrypt; LTC_HASH_HELPERS brings hash_memory.
LTC_DEFS="-DLTC_NOTHING -DLTC_RIJNDAEL -DLTC_SHA1 -DLTC_SHA256 -DLTC_SHA512 -DLTC_HMAC -DLTC_FORTUNA
  -DLTC_CBC_MODE -DLTC_PKCS_5 -DLTC_HASH_HELPERS -DLTC_NO_ASM"
# The desktop's SQLCipher options where they matter to the file, one thread, no extensions.
SQLITE_DEFS="-DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_LIBTOMCRYPT -DSQLITE_THREADSAFE=0
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_TEMP_STORE=2 -DHAVE_USLEEP=1"
LTC_DEFS="$(echo $LTC_DEFS)" SQLITE_DEFS="$(echo $SQLITE_DEFS)"

bash "$here/install-web-deps.sh" >&2

key="$( (echo "$SQLCIPHER_SRC $TOMCRYPT_SRC $LIBZIP_SRC $ZLIB_SRC $OPT_FLAGS $LTC_DEFS $SQLITE_DEFS";
         emcc --version | head -1; cat "$0" "$here/../cmake/web/libzip-emscripten-checks.cmake") | sha256sum | cut -c1-16)"
if [ -n "${KESTA_WEB_CACHE:-}" ]; then
  cache_root="$KESTA_WEB_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache_root=/var/cache/kesta-web-deps
else
  cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/kesta-web-deps"
fi
prefix="$cache_root/$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kesta-web-deps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
jobs="$(nproc)"

echo "Abhängigkeiten für WebAssembly werden gebaut (einmalig) ..." >&2
cd "$work"
apt-get source -qq --download-only "$SQLCIPHER_SRC" "$TOMCRYPT_SRC" "$LIBZIP_SRC" "$ZLIB_SRC" >/dev/null 2>&1 ||
  apt-get source -qq --download-only "$SQLCIPHER_SRC" "$TOMCRYPT_SRC" "$LIBZIP_SRC" "$ZLIB_SRC" >&2
for dsc in *.dsc; do dpkg-source -q -x "$dsc" >/dev/null 2>&1; done

# Compiles the C files given to objects in a folder, jobs at a time.
compile() {
  local out="$1" flags="$2"
  shift 2
  mkdir -p "$out"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'emcc '"$OPT_FLAGS $flags"' -c "$1" -o "'"$out"'/$(echo "$1" | tr / _).o"' _ {}
}

# zlib: its library sources, no configure needed.
zsrc="$(ls -d zlib-*/)"
compile obj-z "-DHAVE_UNISTD_H -DHAVE_STDARG_H" $(ls "$zsrc"*.c | grep -v -E '/(example|minigzip)\.c$')
emar rcs "$prefix/lib/libz.a" obj-z/*.o
cp "$zsrc"zlib.h "$zsrc"zconf.h "$prefix/include/"

# libtomcrypt: the folders of the enabled algorithms; files of others compile to nothing.
tsrc="$(ls -d libtomcrypt-*/)src"
tfiles=$(find "$tsrc/ciphers/aes" "$tsrc/hashes/sha1.c" "$tsrc/hashes/sha2/sha256.c" "$tsrc/hashes/sha2/sha512.c" \
  "$tsrc/hashes/helper" "$tsrc/mac/hmac" "$tsrc/prngs" "$tsrc/modes/cbc" "$tsrc/misc" -name '*.c')
compile obj-t "$LTC_DEFS -I$tsrc/headers" $tfiles
emar rcs "$prefix/lib/libtomcrypt.a" obj-t/*.o
cp "$tsrc"/headers/*.h "$prefix/include/"

# SQLCipher: the amalgamation is generated natively (it needs tclsh), then compiled once.
ssrc="$(ls -d sqlcipher-*/)"
(cd "$ssrc" && ./configure -q --disable-tcl CFLAGS=-DSQLITE_HAS_CODEC LDFLAGS=-lcrypto >/dev/null &&
  make -s sqlite3.c >/dev/null 2>&1)
compile obj-s "$SQLITE_DEFS $LTC_DEFS -I$tsrc/headers" "$ssrc"sqlite3.c
emar rcs "$prefix/lib/libsqlcipher.a" obj-s/*.o
mkdir -p "$prefix/include/sqlcipher"
cp "$ssrc"sqlite3.h "$prefix/include/sqlite3.h"
cp "$ssrc"sqlite3.h "$prefix/include/sqlcipher/sqlite3.h"

# libzip: its own CMake under emscripten, with the answers of its configure checks given.
lsrc="$(ls -d libzip-*/)"
emcmake cmake -C "$here/../cmake/web/libzip-emscripten-checks.cmake" -S "$lsrc" -B build-zip -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$OPT_FLAGS" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
cmake --build build-zip -j "$jobs" >/dev/null
cmake --install build-zip >/dev/null

touch "$prefix/complete"
echo "$prefix"
