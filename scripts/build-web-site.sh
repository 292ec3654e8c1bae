#!/usr/bin/env bash
# Builds the web app into build-web/site/ (static files: index.html, scripts, the core's .wasm,
# manifest, service worker) from web/ and the WebAssembly core in build-web/, and compiles the
# browser tests and tools into build-web/web-tests/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-web-frontend.sh"
# The sample file the page opens once while the student chooses a file (web/src/core/warmUp.ts).
node "$here/build-web/kesta-cli.js" make-file "$here/web/build/warm-plan.json" "$here/build-web/warm.kst" > /dev/null
cd "$here/web"
npx tsc --noEmit -p .
npx vite build --logLevel warn
npx tsc -p tests
out="$here/build-web/web-tests"
echo '{"type":"module"}' > "$out/package.json"
# The compiled tests find playwright-core in web/node_modules.
ln -sfn "$here/web/node_modules" "$out/node_modules"
