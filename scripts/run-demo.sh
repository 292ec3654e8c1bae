#!/usr/bin/env bash
# Makes a fresh demo class file in build/demo/ and starts the program on it.
set -euo pipefail
build_dir="${1:-build}"
demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
rm -f "$demo_dir"/*.kst
"$build_dir/src/kesta-cli" make-file data/demo/class.json "$demo_dir/Klasse_EF.kst" > /dev/null
echo "Demo-Planungsdatei: $demo_dir/Klasse_EF.kst"
if [ -x "$build_dir/src/kesta" ]; then
  exec "$build_dir/src/kesta" "$demo_dir/Klasse_EF.kst"
fi
