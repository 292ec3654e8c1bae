#!/usr/bin/env bash
# make web: builds the dependencies (once, cached) and the core with Debian's emscripten into
# build-web/: kesta-cli.js (+ .wasm) for node and the core library for later modules.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${WEB_BUILD_DIR:-build-web}"
deps="$(bash scripts/web-deps.sh)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
opt="${KESTA_WEB_OPT:--O2}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] || ! grep -q "^KESTA_WEB_DEPS:PATH=$deps$" "$BUILD_DIR/CMakeCache.txt"; then
  emcmake cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKESTA_WEB_DEPS:PATH="$deps" \
    -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$opt" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"
