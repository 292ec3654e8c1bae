#!/usr/bin/env bash
# Runs each fuzz target for a bounded time (seconds, default 120) and keeps what it found in
# fuzz/corpus/<target>/, which the normal tests replay. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKESTA_FUZZ=ON -DKESTA_BUILD_TESTS=OFF -DKESTA_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)" > /dev/null
for target in build-fuzz/fuzz/*Fuzz; do
  name=$(basename "$target" Fuzz)
  corpus="fuzz/corpus/$(echo "$name" | sed 's/\([a-z]\)\([A-Z]\)/\1-\2/g' | tr 'A-Z' 'a-z')"
  mkdir -p "$corpus"
  echo "== $name: $seconds s, corpus $corpus"
  # A crash input lands in the corpus, so the normal tests replay it once it is fixed.
  "$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 -artifact_prefix="$corpus/crash-" "$corpus"
done
