#!/usr/bin/env bash
# The WebAssembly build beside the native one, measured in the same run: bench/web/CoreTimings
# built both ways runs in turn (native, then node with the .wasm), ROUNDS times; each figure is
# the median over the rounds. Writes the section "WebAssembly" of docs/PERFORMANCE.md (replacing
# an earlier one) with the module sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
rounds="${BENCH_WEB_ROUNDS:-5}"
reps="${BENCH_WEB_REPETITIONS:-9}"
# BENCH_WEB_NO_BUILD=1 measures the programs as they are built.
if [ -z "${BENCH_WEB_NO_BUILD:-}" ]; then
  cmake -S . -B "$build" -DKESTA_BUILD_BENCH=ON > /dev/null
  cmake --build "$build" -j "$(nproc)" --target kesta-core-timings > /dev/null
  make -s web > /dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kesta-bench-web-XXXXXX")
trap 'rm -rf "$work"' EXIT
: > "$work/native.jsonl"
: > "$work/web.jsonl"
: > "$work/web-engine-kdf.jsonl"
for i in $(seq 1 "$rounds"); do
  "$build/bench/kesta-core-timings" "$work" "$reps" >> "$work/native.jsonl"
  node build-web/kesta-core-timings.js "$work" "$reps" >> "$work/web.jsonl"
  # The same without the host's key derivation: the engine's own (libtomcrypt in WebAssembly).
  KESTA_ENGINE_KEY_DERIVATION=1 node build-web/kesta-core-timings.js "$work" "$reps" >> "$work/web-engine-kdf.jsonl"
done

section="$(python3 - "$work" build-web <<'PY'
import gzip, json, os, statistics, sys
work, web = sys.argv[1], sys.argv[2]
def runs(name):
    return [json.loads(l) for l in open(os.path.join(work, name)) if l.strip()]
native, wasm, engine = runs("native.jsonl"), runs("web.jsonl"), runs("web-engine-kdf.jsonl")
def med(rs, key):
    return statistics.median(r[key] for r in rs)
rows = [("opening a student's file and loading the student (one key derivation)", "open_ms", 2.0),
        ("check of the whole course", "check_ms", 3.0),
        ("click in the grid (stored, checked)", "click_ms", 3.0),
        ("Vorschlag search, %d plans tried" % wasm[0]["plans_tried"], "search_ms", None)]
print("## WebAssembly")
print()
print("The core built with emscripten (`make web`) beside the native build, in process, measured in turn "
      "in the same run by `scripts/bench-web.sh` (bench/web/CoreTimings.cpp under node, %d rounds of %d "
      "repetitions, medians). Under node the key is derived by node's crypto (PBKDF2-HMAC-SHA1), as the browser's "
      "Web Crypto would; the last column derives it in the engine (libtomcrypt as WebAssembly)." % (len(native), wasm[0]["repetitions"]))
print()
print("| what | native | WebAssembly | ratio | target | verdict | WebAssembly, engine's key derivation |")
print("|---|---|---|---|---|---|---|")
for label, key, target in rows:
    n, w, e = med(native, key), med(wasm, key), med(engine, key)
    ratio = w / n if n else float("inf")
    verdict = "" if target is None else ("met" if ratio <= target else "missed")
    print("| %s | %.3f ms | %.3f ms | %.2f | %s | %s | %.3f ms |" % (
        label, n, w, ratio, "" if target is None else "ratio ≤ %.0f" % target, verdict, e))
print()
print("emscripten's file layer under node does not flush to the disk (fsync does nothing there), so the "
      "WebAssembly click lacks the durable commit that is most of the native one; in a browser tab the file "
      "lives in memory anyway.")
print()
def size(path):
    data = open(path, "rb").read()
    return len(data), len(gzip.compress(data, 9))
modules = [m for m in ("kesta-cli", "kesta-core") if os.path.exists(os.path.join(web, m + ".wasm"))]
print("| module | .wasm raw | .wasm gzip -9 | .js raw | .js gzip -9 | target |")
print("|---|---|---|---|---|---|")
for m in modules:
    wr, wg = size(os.path.join(web, m + ".wasm"))
    jr, jg = size(os.path.join(web, m + ".js"))
    total = wg + jg
    print("| %s | %.0f KB | %.0f KB | %.0f KB | %.0f KB | ≤ 1 MB gzip: %s (%.0f KB) |" % (
        m, wr / 1000, wg / 1000, jr / 1000, jg / 1000, "met" if total <= 1_000_000 else "missed", total / 1000))
PY
)"
python3 - docs/PERFORMANCE.md "$section" <<'PY'
import sys
path, section = sys.argv[1], sys.argv[2]
text = open(path).read()
# The browser page's figures (written by bench-web-page.sh) stay behind this section.
begin, end = text.find("<!-- web:begin -->"), text.find("<!-- web:end -->")
page = text[begin:end + len("<!-- web:end -->")] if 0 <= begin < end else ""
if page:
    text = text[:begin] + text[end + len("<!-- web:end -->"):]
at = text.find("\n## WebAssembly")
text = (text if at < 0 else text[:at]).rstrip("\n") + "\n\n" + section.rstrip("\n") + "\n"
if page:
    text += "\n" + page + "\n"
open(path, "w").write(text)
PY
echo "docs/PERFORMANCE.md: Abschnitt WebAssembly geschrieben."
