#!/usr/bin/env bash
# Builds the WebAssembly core (make web) and compares it with the native kesta-cli.
# Arguments: NATIVE-KESTA-CLI SOURCE-FOLDER WORK-FOLDER [FILES]
set -euo pipefail
native="$1" source="$2" work="$3" files="${4:-${KESTA_WEB_COMPARE_FILES:-200}}"
make -s -C "$source" web
exec python3 "$source/tests/web/compare_builds.py" --native "$native" --web "$source/build-web/kesta-cli.js" \
  --source "$source" --work "$work" --files "$files" ${KESTA_WEB_COMPARE_SEED:+--seed "$KESTA_WEB_COMPARE_SEED"}
