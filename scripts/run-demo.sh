#!/usr/bin/env bash
# Makes a fresh demo class file in build/demo/ and starts the program on it. Without a display
# the program runs on a virtual one, saves a screenshot of its main window and ends.
set -euo pipefail
build_dir="${1:-build}"
demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
rm -f "$demo_dir"/*.kst
"$build_dir/src/kesta-cli" make-file data/demo/class.json "$demo_dir/Klasse_EF.kst" > /dev/null
echo "Demo-Planungsdatei: $demo_dir/Klasse_EF.kst"
if [ -n "${DISPLAY:-}" ]; then
  exec "$build_dir/src/kesta" "$demo_dir/Klasse_EF.kst"
fi
# The screenshot run picks the first student of the class file and answers every question with Yes.
shot="$demo_dir/screenshot.png"
rm -f "$shot"
KESTA_SPLASH_MS=500 xvfb-run -a -s "-screen 0 1600x900x24" \
  "$build_dir/src/kesta" --screenshot "$shot" "$demo_dir/Klasse_EF.kst"
echo "Kein Bildschirm gefunden: Kesta lief auf einem virtuellen Bildschirm."
echo "Bildschirmfoto des Hauptfensters: $shot"
