#!/usr/bin/env bash
# Runs the benchmarks and writes docs/PERFORMANCE.md: every figure beside the floor it was
# measured paired with, the ratio measured / floor, and a verdict against its target.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
reps="${BENCH_REPETITIONS:-5}"
cmake -S . -B "$build" -DKESTA_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target kesta-bench kesta-cli > /dev/null
bench="$PWD/$build/bench/kesta-bench"
cli="$PWD/$build/src/kesta-cli"

work=$(mktemp -d "$PWD/$build/bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Google Benchmark programs; make-file runs once per repetition (it takes seconds).
(cd "$work" && "$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=json > results.json)

# Syncs of one reduction of a 300-student class: the system calls between the benchmark's marks.
(cd "$work" && strace -f -qq -e trace=fsync,fdatasync,access -o syncs.trace "$bench" \
  --benchmark_filter='BM_Reduktion/300' --benchmark_repetitions=1 --benchmark_min_time=0 > /dev/null 2>&1) || true
syncs=$(awk '/reduction-begins/ {on=1; n++} /reduction-ends/ {on=0} on && /(fsync|fdatasync)\(/ {s++} END {if (n) printf "%.0f", s/n; else print "?"}' "$work/syncs.trace")

# 200 student files, checked by one call of the command-line program.
for i in $(seq 1 200); do
  cat > "$work/s$i.json" <<JSON
{"base":"gy-g9","students":[{"Name":"Schüler$i","Vorname":"V","Klasse":"EF","plan":{
 "D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S S 4","F":"S S - - - -",
 "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S","PH":"M M M M - -","KR":"M M M M M M","SP":"M M M M M M"}}]}
JSON
  "$cli" make-file "$work/s$i.json" "$work/s$i.kst" > /dev/null
done
start=$(date +%s.%N)
"$cli" check "$work"/s*.kst --json > /dev/null
end=$(date +%s.%N)
peak_kb=$( { /usr/bin/time -f "%M" "$cli" check "$work/s1.kst" --json > /dev/null; } 2>&1 | tail -1)

# act (one click) and check of the same file as whole processes, in turn, 15 pairs.
"$cli" check "$work/s2.kst" > /dev/null
: > "$work/processes.txt"
for i in $(seq 1 15); do
  t0=$(date +%s%N); "$cli" check "$work/s2.kst" > /dev/null
  t1=$(date +%s%N); "$cli" act "$work/s2.kst" click:Q1:BI > /dev/null
  t2=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 )) $(( (t2 - t1) / 1000 ))" >> "$work/processes.txt"
done

# The browser page's figures come from their own run (bench-web-page.sh) and are kept.
sed -n '/<!-- web:begin -->/,/<!-- web:end -->/p' docs/PERFORMANCE.md > "$work/web-page.md"
python3 scripts/bench_report.py "$work/results.json" "$start" "$end" "$peak_kb" "$syncs" "$work/processes.txt" \
  > docs/PERFORMANCE.md
if [ -s "$work/web-page.md" ]; then printf '\n' >> docs/PERFORMANCE.md; cat "$work/web-page.md" >> docs/PERFORMANCE.md; fi
echo "docs/PERFORMANCE.md geschrieben."
# The WebAssembly build beside the native one, in the same run.
BUILD_DIR="$build" bash scripts/bench-web.sh
