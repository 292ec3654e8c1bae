#!/usr/bin/env python3
"""Runs the native kesta-cli and the WebAssembly one (node build-web/kesta-cli.js) side by side on
planning files of the sample schools with random plans and random action sequences, and fails on
the first answer that differs: stdout, stderr and exit code of act, abitur, check (each scope),
make-file, pack and unpack; each build also reads the files the other wrote.

Node's start-up costs a few hundred milliseconds, so the checks of all files run in one call per
build and scope (the multi-file check), and each file gets one act call with several actions."""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys

COURSE_VALUES = ["-", "S", "M", "LK"]
INTRO_VALUES = ["-", "S", "M"]
ABITUR_VALUES = ["", "1", "2", "3", "4"]
GRID_COLUMNS = ["E1", "E2", "Q1", "Q2", "Q3", "Q4"]


class Builds:
    def __init__(self, native, web):
        self.native = [native]
        self.web = ["node", web]

    def run(self, which, args, cwd):
        cmd = (self.native if which == "native" else self.web) + args
        p = subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=600)
        return p.returncode, p.stdout, p.stderr


class Mismatch(Exception):
    pass


def same(what, a, b):
    if a != b:
        def show(r):
            return "exit %d\n--- stdout ---\n%s\n--- stderr ---\n%s" % (
                r[0], r[1].decode(errors="replace")[:3000], r[2].decode(errors="replace")[:3000])
        raise Mismatch("%s differs\n=== native ===\n%s\n=== web ===\n%s" % (what, show(a), show(b)))


def cells_of(plan):
    cells = plan.split()
    return cells + [""] * (7 - len(cells))


def random_student(rng, school, valid, number):
    """A valid plan of the school with up to four cells set to another value."""
    student = json.loads(json.dumps(rng.choice(valid)))
    student["Name"] = "Schüler%d" % number
    subjects = list(student["plan"])
    for _ in range(rng.randint(0, 4)):
        fach = rng.choice(subjects)
        cells = cells_of(student["plan"][fach])
        column = rng.randrange(7)
        values = ABITUR_VALUES if column == 6 else INTRO_VALUES if column < 2 else COURSE_VALUES
        cells[column] = rng.choice([v for v in values if v != cells[column]])
        student["plan"][fach] = " ".join(cells[:6]) + (" " + cells[6] if cells[6] else "")
    return {"base": school, "students": [student]}


def random_actions(rng, subjects):
    actions = []
    for _ in range(rng.randint(4, 12)):
        fach = rng.choice(subjects)
        r = rng.random()
        if r < 0.45:
            actions.append("click:%s:%s" % (rng.choice(GRID_COLUMNS + ["AF"]), fach))
        elif r < 0.60:
            actions.append("del:%s:%s" % (rng.choice(GRID_COLUMNS), fach))
        elif r < 0.70:
            actions.append(rng.choice(["undo", "redo", "undo"]))
        elif r < 0.76:
            actions.append("scope:%s" % rng.choice(["E1", "E2", "G"]))
        elif r < 0.82:
            actions.append("copy:%s" % rng.choice(["E1:Q4", "E2:Q4", "Q1:Q2", "E1:E2"]))
        elif r < 0.86:
            actions.append("remove:%s" % fach)
        elif r < 0.88:
            actions.append("clear:%s" % rng.choice(["q", "all"]))
        elif r < 0.92:
            actions.append("del:%s:%s" % (rng.choice(["SF", "JG"]), fach))
        elif r < 0.96:
            actions.append("pick:SF:%s=%s" % (fach, rng.choice(["-", "1", "2", "3"])))
        else:
            actions.append("pick:JG:%s=%s" % (fach, rng.choice(["-", "5", "7", "10"])))
    return actions


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--native", required=True)
    ap.add_argument("--web", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--files", type=int, default=200)
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed %d (again with --seed %d)" % (seed, seed), flush=True)
    rng = random.Random(seed)
    builds = Builds(os.path.abspath(args.native), os.path.abspath(args.web))
    valid = json.load(open(os.path.join(args.source, "bench/data/valid-plans.json")))
    subjects = {school: sorted({f for s in plans for f in s["plan"]}) for school, plans in valid.items()}

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    dirs = {b: os.path.join(work, b) for b in ("native", "web", "desc")}
    for d in dirs.values():
        os.makedirs(d)
    names = ["f%03d.kst" % i for i in range(args.files)]
    plans = []
    for i, name in enumerate(names):
        school = rng.choice(sorted(valid))
        desc = os.path.join(dirs["desc"], name + ".json")
        with open(desc, "w") as f:
            json.dump(random_student(rng, school, valid[school], i), f, ensure_ascii=False)
        plans.append((name, desc, school, random_actions(rng, subjects[school])))

    pool = concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2)

    # make-file: the native file is the one both builds go on with; every tenth one is also made
    # by the web build and must check the same (the files differ only in their random salt).
    def make(item):
        name, desc, _, _ = item
        native = builds.run("native", ["make-file", desc, name], dirs["native"])
        if native[0] != 0:
            raise Mismatch("make-file %s failed natively: %s" % (name, native[2].decode(errors="replace")))
        shutil.copyfile(os.path.join(dirs["native"], name), os.path.join(dirs["web"], name))
        if names.index(name) % 10 == 0:
            made = os.path.join(work, "made-" + name)
            web = builds.run("web", ["make-file", desc, made], work)
            same("make-file %s (exit code)" % name, native[0], web[0])
            a = builds.run("native", ["check", made, "--json"], work)
            b = builds.run("native", ["check", os.path.join(dirs["native"], name), "--json"], work)
            same("check of the file web make-file wrote " + name, b, a)
    list(pool.map(make, plans))

    # act and abitur, file by file, each build on its own copy.
    def act(item):
        name, _, _, actions = item
        for command in (["act", name] + actions + ["--json"], ["abitur", name, "--json"]):
            results = [builds.run(b, command, dirs[b]) for b in ("native", "web")]
            same(" ".join(command), *results)
    list(pool.map(act, plans))

    # The checks of all files in one call per build and scope; then each build reads the files
    # the other wrote.
    checks = {}
    for scope in ("E1", "E2", "G"):
        command = ["check"] + names + ["--scope", scope, "--json"]
        results = list(pool.map(lambda b: builds.run(b, command, dirs[b]), ("native", "web")))
        same("check --scope " + scope, *results)
        checks[scope] = results[0]
    command = ["check"] + names + ["--scope", "G", "--json"]
    crossed = list(pool.map(lambda b: builds.run(b[0], command, dirs[b[1]]), (("native", "web"), ("web", "native"))))
    same("check of the files the web build wrote, by the native build", checks["G"], crossed[0])
    same("check of the files the native build wrote, by the web build", checks["G"], crossed[1])

    # collect reads a folder without changing it (each file's time of last change included):
    # both builds over the same folder, once each folder.
    for d in ("native", "web"):
        results = list(pool.map(lambda b: builds.run(b, ["collect", ".", "--json"], dirs[d]), ("native", "web")))
        same("collect --json over the files the %s build wrote" % d, *results)

    # The Vorschlag search on every tenth file with a budget of plans tried, which makes it
    # deterministic: the same proposal from both builds; only the times it took differ.
    def suggest(item):
        name = item[0]
        found = []
        for b in ("native", "web"):
            code, out, err = builds.run(b, ["suggest", name, "--json", "--plans", "5000"], dirs[b])
            answer = json.loads(out) if code == 0 else None
            if answer is not None:
                answer.pop("seconds", None)
                answer.pop("processorSeconds", None)
            found.append((code, answer, err))
        same("suggest " + name, *[(c, json.dumps(a, sort_keys=True).encode(), e) for c, a, e in found])
    list(pool.map(suggest, plans[5::10]))

    # pack by one build, unpack by the other, for every tenth file.
    def pack(item):
        name = item[0]
        out = []
        for packer, unpacker in (("native", "web"), ("web", "native")):
            d = os.path.join(work, "pack-" + packer)
            os.makedirs(d, exist_ok=True)
            shutil.copyfile(os.path.join(dirs[packer], name), os.path.join(d, name))
            out.append([builds.run(packer, ["pack", name], d), builds.run(unpacker, ["unpack", name], d),
                        builds.run(unpacker, ["check", name, "--scope", "G", "--json"], d)])
        for step, a, b in zip(("pack", "unpack", "check after unpack"), out[0], out[1]):
            same("%s %s" % (step, name), a, b)
    list(pool.map(pack, plans[::10]))

    acts = sum(len(p[3]) for p in plans)
    print("%d passed, 0 failed: %d files, %d actions; act, abitur, check in three scopes, collect, suggest, "
          "make-file, pack and unpack alike in both builds" % (args.files, args.files, acts))


if __name__ == "__main__":
    try:
        main()
    except Mismatch as e:
        print("FAILED: %s" % e)
        sys.exit(1)
