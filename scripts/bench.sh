#!/usr/bin/env bash
# Runs the benchmarks and writes docs/PERFORMANCE.md with each figure beside its floor.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DKESTA_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target kesta-bench kesta-cli > /dev/null

work=$(mktemp -d "$PWD/$build/bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && "../bench/kesta-bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json > results.json)

# 200 student files, checked by one call of the command-line program.
for i in $(seq 1 200); do
  cat > "$work/s$i.json" <<JSON
{"base":"gy-g9","students":[{"Name":"Schüler$i","Vorname":"V","Klasse":"EF","plan":{
 "D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S S 4","F":"S S - - - -",
 "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S","PH":"M M M M - -","KR":"M M M M M M","SP":"M M M M M M"}}]}
JSON
  "$build/src/kesta-cli" make-file "$work/s$i.json" "$work/s$i.kst" > /dev/null
done
start=$(date +%s.%N)
"$build/src/kesta-cli" check "$work"/s*.kst --json > /dev/null
end=$(date +%s.%N)
peak_kb=$( { /usr/bin/time -f "%M" "$build/src/kesta-cli" check "$work/s1.kst" --json > /dev/null; } 2>&1 | tail -1)

python3 - "$work/results.json" "$start" "$end" "$peak_kb" > docs/PERFORMANCE.md <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
start, end, peak = float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
med = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        med[b["run_name"]] = (b["real_time"] * scale, b)
def ms(name):
    for run, (v, b) in med.items():
        if run == name or run.startswith(name + "/"):
            return v
    return float("nan")
commit, key = ms("BM_FloorDurableCommit"), ms("BM_FloorKeyDerivation")
rows = []
def row(what, name, target, ratio=None):
    v = ms(name)
    extra = "" if ratio is None else f"{ratio(v):.2f}"
    rows.append(f"| {what} | {v:.3f} ms | {extra} | {target} |")
print("# Performance\n")
print(f"Measured on {data['context'].get('host_name','this machine')} ({data['context'].get('num_cpus')} cores), "
      f"{data['context'].get('date','')}, medians of 5 repetitions.\n")
print("Produced by `scripts/bench.sh` (Google Benchmark programs in `bench/`, and `kesta-cli check` over 200 student files in one call).\n")
print("| figure | median | ratio | target |\n|---|---|---|---|")
row("floor: one durable SQLite commit", "BM_FloorDurableCommit", "")
row("floor: one SQLCipher key derivation", "BM_FloorKeyDerivation", "")
row("in-memory check, introductory phase", "BM_PruefungEinfuehrungsphase", "< 0.050 ms")
row("in-memory check, whole course", "BM_PruefungGesamtlaufbahn", "< 0.100 ms")
row("one click cycle end to end", "BM_KlickImKursplan", "≤ 2 × durable commit", lambda v: v / commit)
row("opening a current file", "BM_OpenCurrentFile", "≤ 1.5 × key derivation + 20 ms", lambda v: v / (1.5 * key + 20))
row("opening and upgrading a legacy file", "BM_OpenAndUpgradeLegacyFile", "")
row("compacting a class file of 30 students", "BM_CompactClassFileOf30", "")
row("floor: key derivation of 300 files in the worker pool", "BM_FloorKeyDerivationOf300Files", "")
row("collect over 300 returned files", "BM_Collect300ReturnedFiles", "< 15 s",
    lambda v: v / ms("BM_FloorKeyDerivationOf300Files"))
print("\n".join(rows))
print(f"\n`kesta-cli check` over 200 student files: {end - start:.2f} s (target < 10 s); "
      f"peak memory of one run: {peak / 1024:.1f} MB (target < 30 MB).")
collect = [b for n, (v, b) in med.items() if n.startswith("BM_Collect300ReturnedFiles")]
if collect and "tree_peak_MB" in collect[0]:
    print(f"\n`collect` over 300 files: peak memory {collect[0]['tree_peak_MB']:.1f} MB at most "
          f"(this process and one largest worker per core, {collect[0]['worker_peak_MB']:.1f} MB each; target < 100 MB).")
commits = [b for n, (v, b) in med.items() if n.startswith("BM_KlickImKursplan")]
if commits and "commits_per_click" in commits[0]:
    print(f"\nDurable commits per click: {commits[0]['commits_per_click']:.0f} (target ≤ 2).")
PY
echo "docs/PERFORMANCE.md geschrieben."
