#!/usr/bin/env bash
# Measures the web app in headless Chromium (page ready, opening, click to frame) and writes the
# figures into docs/PERFORMANCE.md between its web markers.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(cd "${1:-$here/build}" && pwd)"
make -C "$here" --no-print-directory web > /dev/null
bash "$here/scripts/build-web-site.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/plan.json" <<'JSON'
{ "base": "gy-g9",
  "students": [ { "Name": "Berger", "Vorname": "Lena", "Klasse": "EF", "PruefOrdnung": "APO-GOSt(C)10/G9",
    "plan": { "D": "S S S S S S 3", "E": "S S LK LK LK LK 1", "M": "S S LK LK LK LK 2", "SW": "S S S S S M 4",
              "F": "S S S S S M", "KU": "M M M M M M", "GE": "M M - - ZK ZK", "BI": "S S S S S M",
              "CH": "M M M M M M", "KR": "M M M M M M", "SP": "M M M M M M" },
    "rows": { "E": { "Sprachenfolge": "1", "FS_BeginnJg": "5" }, "F": { "Sprachenfolge": "2", "FS_BeginnJg": "7" } } } ] }
JSON
"$build_dir/src/kesta-cli" make-file "$work/plan.json" "$work/plan.kst" > /dev/null
node "$here/build-web/web-tests/tools/bench.js" "$here/build-web/site" "$work/plan.kst" \
  "$build_dir/src/kesta-cli" "$here/docs/PERFORMANCE.md"
