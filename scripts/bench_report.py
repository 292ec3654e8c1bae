#!/usr/bin/env python3
"""Writes docs/PERFORMANCE.md from a run of scripts/bench.sh (arguments as bench.sh passes them)."""
import json
import re
import statistics
import sys

# "--scaling-only RESULTS.json" prints only the sections on the cost by subject count.
scaling_only = sys.argv[1] == "--scaling-only"
if scaling_only:
    results = sys.argv[2]
else:
    results, start, end, peak_kb, syncs, processes = sys.argv[1:7]
data = json.load(open(results))

def plain_name(run_name):
    """The benchmark's name and arguments, without how it was timed ("BM_Oeffnen/300")."""
    return re.sub(r"/(manual_time|real_time|iterations:\d+|repeats:\d+|min_time:[\d.]+)", "", run_name)


medians = {}
for b in data["benchmarks"]:
    name = plain_name(b["run_name"])
    if b.get("aggregate_name") == "median":
        medians[name] = b
    elif b.get("run_type") == "iteration" and name not in medians:
        medians[name] = b  # a benchmark run without repetitions


def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale


rows, used = [], set()


SCALING = [
    ("BM_PruefungFaecherzahl", "The checker's work by the number of subjects",
     "What `kesta-cli check` does for one student, in one process: open the file, load the student with "
     "one row per subject of an offer of N subjects, check and store the results "
     "(`BM_PruefungFaecherzahl`, medians). Each size is compared with the size half as large from the "
     "same run; linear growth gives at most 2.0 (less while the key derivation and the commit, which do "
     "not grow, weigh in)."),
    ("BM_VorschlagFaecherzahl", "The proposal search by the number of subjects",
     "The search of `kesta-cli suggest` alone, for the same student, over a budget of 60 plans tried "
     "(`--plans 60`), so that only the size of each plan grows (`BM_VorschlagFaecherzahl`, medians). "
     "Each size is compared with the size half as large from the same run; linear growth gives 2.0."),
]


def scaling_section():
    """One student in schools of 500 to 4,000 subjects: each size against the size half as large
    measured in the same run; the work may at most grow linearly."""
    sizes = [500, 1000, 2000, 4000]
    lines = []
    for bench, title, text in SCALING:
        found = {n: medians.get(f"{bench}/{n}") for n in sizes}
        if not all(found.values()):
            continue
        for n in sizes:
            used.add(f"{bench}/{n}")
        lines += [f"\n## {title}\n", text + "\n",
                  "| subjects | median | ratio to half as many | target | verdict |", "|---|---|---|---|---|"]
        for i, n in enumerate(sizes):
            t = ms(found[n])
            if i == 0:
                lines.append(f"| {n:,} | {t:.3f} ms |  |  |  |")
            else:
                r = t / ms(found[sizes[i - 1]])
                lines.append(f"| {n:,} | {t:.3f} ms | {r:.2f} | ≤ 2.2 | {'met' if r <= 2.2 else 'missed'} |")
    return lines


if scaling_only:
    print("\n".join(scaling_section()))
    sys.exit(0)
scaling = scaling_section()


def take(name):
    used.add(name)
    return medians.get(name)


def verdict(ratio, limit):
    if limit == float("inf"):
        return ""  # shown for reference, no target
    if ratio is None:
        return "not measured"
    return "met" if ratio <= limit else "missed"


def paired(what, name, floor_text, limit, target_text):
    """A figure measured in turn with its floor: ratio = measured / floor, from the same run."""
    b = take(name)
    if not b:
        rows.append((what, "–", floor_text, "–", target_text, "not measured"))
        return None
    r = b.get("ratio")
    rows.append((what, f"{ms(b):.3f} ms", f"{floor_text} = {b.get('floor_ms', float('nan')):.3f} ms",
                 f"{r:.2f}", target_text, verdict(r, limit)))
    return r


def plain(what, name, limit_ms=None, target_text=""):
    b = take(name)
    if not b:
        return None
    v = ms(b)
    rows.append((what, f"{v:.3f} ms", "", "", target_text,
                 "" if limit_ms is None else ("met" if v < limit_ms else "missed")))
    return v


plain("floor: one durable commit (planning file, same disk)", "BM_FloorDurableCommit")
plain("floor: one SQLCipher key derivation", "BM_FloorKeyDerivation")
plain("in-memory check, introductory phase", "BM_PruefungEinfuehrungsphase", 0.050, "< 0.050 ms")
plain("in-memory check, whole course", "BM_PruefungGesamtlaufbahn", 0.100, "< 0.100 ms")
paired("click, one student's file", "BM_KlickImKursplan", "1 durable commit", 1.3, "ratio ≤ 1.30")
paired("click, one student of a 3,000-student class file", "BM_KlickInKlassendatei", "1 durable commit", 1.3,
       "ratio ≤ 1.30")
for n in (1, 300, 3000):
    paired(f"opening a file of {n:,} student(s)", f"BM_Oeffnen/{n}", "1.5 key derivations + 20 ms",
           1.0, "ratio ≤ 1.00")
paired("opening and upgrading a legacy file", "BM_OpenAndUpgradeLegacyFile",
       "1.5 key derivations + 20 ms", float("inf"), "")
for n in (300, 3000):
    paired(f"reducing a class file of {n:,} to one student", f"BM_Reduktion/{n}", "2 key derivations",
           float("inf"), "")
mf300 = take("BM_MakeFile/300")
mf3000 = take("BM_MakeFile/3000")
if mf300 and mf3000:
    a, b = ms(mf300), ms(mf3000)
    rows.append(("make-file, 300 students", f"{a:.0f} ms", "", "", "", ""))
    rows.append(("make-file, 3,000 students", f"{b:.0f} ms", f"10 × make-file of 300 = {10 * a:.0f} ms",
                 f"{b / (10 * a):.2f}", "< 3 s; ratio ≈ 1 (linear)", "met" if b < 3000 else "missed"))
    used.update({"BM_MakeFile/300", "BM_MakeFile/3000"})

kd300 = take("BM_FloorKeyDerivationOf300Files")
coll = take("BM_Collect300ReturnedFiles")
if kd300 and coll:
    a, b = ms(kd300), ms(coll)
    rows.append(("collect over 300 returned files", f"{b:.0f} ms",
                 f"key derivation of the 300 files in the worker pool = {a:.0f} ms", f"{b / a:.2f}",
                 "< 15 s", "met" if b < 15000 else "missed"))

pairs = [tuple(int(x) for x in line.split()) for line in open(processes) if line.strip()]
if pairs:
    check_ms = statistics.median(p[0] for p in pairs) / 1000
    act_ms = statistics.median(p[1] for p in pairs) / 1000
    r = act_ms / check_ms
    rows.append(("`kesta-cli act FILE click:Q1:BI`, whole process", f"{act_ms:.1f} ms",
                 f"`kesta-cli check FILE`, whole process = {check_ms:.1f} ms", f"{r:.2f}",
                 "ratio ≤ 1.20 (one key derivation each)", verdict(r, 1.2)))

# The proposal search over its two corpora: one run each, figures from their counters.
def limit(value, bound, below=True):
    return "met" if (value < bound if below else value >= bound) else "missed"


clicks = take("BM_VorschlagKlickKorpus")
if clicks and "repaired_share" in clicks:
    v = clicks
    n = int(v["plans"])
    rows.append((f"Vorschlag: plans broken by 1–8 student clicks, repaired to no B/S message ({n} plans, every base)",
                 f"{100 * v['repaired_share']:.1f} %", "", "", "≥ 97 %", limit(v["repaired_share"], 0.97, below=False)))
    rows.append(("Vorschlag: of these, plans with a message wrongly listed as unrepairable",
                 f"{int(v['unrepairable_flagged'])}", "", "", "0", "met" if v["unrepairable_flagged"] == 0 else "missed"))
    rows.append(("Vorschlag: median changed cells per breaking click", f"{v['median_cells_per_click']:.2f}", "", "",
                 "≤ 1", "met" if v["median_cells_per_click"] <= 1 else "missed"))
    for what, key, bound in (("median", "median", 0.3), ("95th percentile", "p95", 1.5)):
        rows.append((f"Vorschlag: {what} search time, processor time of the search",
                     f"{1000 * v[key + '_cpu_seconds']:.0f} ms", "", "", f"< {bound:g} s",
                     limit(v[key + "_cpu_seconds"], bound)))
        rows.append((f"Vorschlag: {what} search time, wall clock", f"{1000 * v[key + '_seconds']:.0f} ms", "", "",
                     "", ""))

school = take("BM_VorschlagSchulKorpus")
if school and "plans" in school:
    v = school
    n = int(v["plans"])
    rows.append((f"Vorschlag: plans with school-side changes ({n}): repaired", f"{int(v['repaired'])}", "", "", "", ""))
    rows.append(("Vorschlag: the same, only messages left that are listed as unrepairable with a reason",
                 f"{int(v['explained'])}", "", "", "", ""))
    rows.append(("Vorschlag: the same, neither repaired nor every remaining message explained", f"{int(v['open'])}",
                 "", "", "0", "met" if v["open"] == 0 else "missed"))
    rows.append(("Vorschlag: the same, \"0 Änderungen\" without a reason", f"{int(v['silent'])}", "", "", "0",
                 "met" if v["silent"] == 0 else "missed"))
    rows.append(("Vorschlag: the same, median / 95th percentile processor time",
                 f"{1000 * v['median_cpu_seconds']:.0f} ms / {1000 * v['p95_cpu_seconds']:.0f} ms", "", "", "", ""))

# Benchmarks this report does not know by name (added by others) are listed as they came.
for name, b in sorted(medians.items()):
    if name in used:
        continue
    r = b.get("ratio")
    rows.append((f"`{name}`", f"{ms(b):.3f} ms", f"{b['floor_ms']:.3f} ms" if "floor_ms" in b else "",
                 f"{r:.2f}" if r is not None else "", "", ""))

ctx = data["context"]
print("# Performance\n")
print(f"Measured on {ctx.get('host_name', 'this machine')} ({ctx.get('num_cpus')} cores), {ctx.get('date', '')}; "
      "medians of the repetitions. Produced by `scripts/bench.sh` (Google Benchmark programs in `bench/`, "
      "`kesta-cli` as whole processes, `strace` for the syncs).\n")
print("Each figure that has a floor was measured in turn with it, one floor and one piece of work per "
      "iteration, so both see the same load. The ratio column always means *measured / floor*; the verdict "
      "compares that ratio (or, where the target is a time, the time) with the target. The machine is shared "
      "with other work, so absolute times move between runs; the ratios move much less.\n")
print("| figure | median | floor | ratio (measured / floor) | target | verdict |")
print("|---|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")

if coll and "tree_peak_MB" in coll:
    print(f"\n`collect` over 300 files: peak memory {coll['tree_peak_MB']:.1f} MB at most (this process and one "
          f"largest worker per core, {coll['worker_peak_MB']:.1f} MB each; target < 100 MB, "
          f"{'met' if coll['tree_peak_MB'] < 100 else 'missed'}).")
if clicks or school:
    print("\nVorschlag: both corpora are seeded and built from every sample school's error-free plans "
          "(`bench/data/valid-plans.json`). The click-broken plans had 1 to 8 random actions of the student "
          "(clicks, Delete, the language lists where open); the school-changed plans had one change on the "
          "school's side each (a closed EF, a subject no longer offered in a half-year, locked points under a "
          "third advanced course, an advanced-course pair the school does not combine with locked points, "
          "another regulation, a begin grade no course can follow). The budget is the window's 2 s of the "
          "search's processor time; the window also stops at twice that on the clock, which the benchmark "
          "widens to 60 s so that the other work on the shared machine does not decide what is found.")
click = medians.get("BM_KlickImKursplan")
if click and "commits_per_click" in click:
    print(f"\nDurable commits per click: {click['commits_per_click']:.0f} (target: 1).")
print(f"\nSyncs (fsync/fdatasync) of one reduction of a 300-student class file: {syncs} "
      "(the statements' commit, the copy synced once before it replaces the file, the folder after the rename).")
print(f"\n`kesta-cli check` over 200 student files in one call: {float(end) - float(start):.2f} s (target < 10 s, "
      f"{'met' if float(end) - float(start) < 10 else 'missed'}); peak memory of one run: "
      f"{int(peak_kb) / 1024:.1f} MB (target < 30 MB, {'met' if int(peak_kb) < 30 * 1024 else 'missed'}).")
for line in scaling:
    print(line)
