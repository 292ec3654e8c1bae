#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says; names the files.
set -euo pipefail
cd "$(dirname "$0")/.."
# xargs fails when a file is not formatted; the files are read from clang-format's report.
bad="$( (git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1 || true) |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$bad" ]; then
  echo "Nicht nach .clang-format formatiert (clang-format -i DATEI):" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
