#!/usr/bin/env bash
# make run-web: serves build-web/site/ on 127.0.0.1 and prints the address. Without a display it
# also opens a fresh demo class file in headless Chromium and saves screenshots of the desktop
# and the phone layout.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
demo="$here/build-web/demo"
mkdir -p "$demo"
rm -f "$demo"/*.kst "$demo"/screenshot-*.png
if [ -x "$here/build/src/kesta-cli" ]; then
  "$here/build/src/kesta-cli" make-file "$here/data/demo/class.json" "$demo/Klasse_EF.kst" > /dev/null
else
  node "$here/build-web/kesta-cli.js" make-file "$here/data/demo/class.json" "$demo/Klasse_EF.kst" > /dev/null
fi
echo "Demo-Planungsdatei: $demo/Klasse_EF.kst"
exec node "$here/build-web/web-tests/tools/run-web.js" "$here/build-web/site" "$demo/Klasse_EF.kst" "$demo"
