#!/usr/bin/env bash
# The browser tests: builds the WebAssembly core and the site when needed, then drives the page
# in Debian's Chromium (headless) against the native kesta-cli of the given build folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(cd "${1:-$here/build}" && pwd)"
make -C "$here" --no-print-directory web > /dev/null
bash "$here/scripts/build-web-site.sh"
export KESTA_CLI="$build_dir/src/kesta-cli" KESTA_SITE="$here/build-web/site"
cd "$here/build-web/web-tests"
exec node --test --test-concurrency=1 --test-reporter=spec tests/
