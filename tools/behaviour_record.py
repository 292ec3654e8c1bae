#!/usr/bin/env python3
"""Records what kesta-cli answers on seeded random cases, so that a change meant to keep behaviour
can be compared byte for byte with the build before it.

Each case is a planning file of a sample school with a random plan (the generator of the build
comparison in tests/web) and a random sequence of grid actions. Per case the record holds exit
code, stdout and stderr of `check --json` on the fresh file and then of `act ACTIONS --json`.

    tools/behaviour_record.py record KESTA-CLI OUT-FOLDER [--cases 600] [--seed 31]
    tools/behaviour_record.py compare BEFORE-FOLDER AFTER-FOLDER
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from compare_builds import random_actions, random_student  # noqa: E402


def run(cli, args, cwd):
    p = subprocess.run([cli] + args, cwd=cwd, capture_output=True, timeout=600)
    return b"exit %d\n--- stdout ---\n%s\n--- stderr ---\n%s" % (p.returncode, p.stdout, p.stderr)


def record(cli, out, cases, seed, jobs):
    rng = random.Random(seed)
    valid = json.load(open(os.path.join(SOURCE, "bench/data/valid-plans.json")))
    subjects = {school: sorted({f for s in plans for f in s["plan"]}) for school, plans in valid.items()}
    plans = []
    for i in range(cases):
        school = rng.choice(sorted(valid))
        plans.append((i, random_student(rng, school, valid[school], i), random_actions(rng, subjects[school])))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    def one(case):
        i, description, actions = case
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "plan.json"), "w") as f:
                json.dump(description, f, ensure_ascii=False)
            made = run(cli, ["make-file", "plan.json", "plan.kst"], work)
            check = run(cli, ["check", "plan.kst", "--json"], work)
            act = run(cli, ["act", "plan.kst"] + actions + ["--json"], work)
        with open(os.path.join(out, "case%03d.txt" % i), "wb") as f:
            f.write(b"=== actions: %s\n=== make-file\n%s\n=== check\n%s\n=== act\n%s\n" %
                    (" ".join(actions).encode(), made, check, act))

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(one, plans))
    print("%d cases recorded in %s (seed %d)" % (cases, out, seed))


def compare(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    differing = [n for n in names if not (os.path.exists(os.path.join(before, n)) and
                                          os.path.exists(os.path.join(after, n)) and
                                          open(os.path.join(before, n), "rb").read() ==
                                          open(os.path.join(after, n), "rb").read())]
    for n in differing[:10]:
        print("differs: " + n)
    print("%d cases, %d byte-identical, %d differ" % (len(names), len(names) - len(differing), len(differing)))
    return 1 if differing else 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="command", required=True)
    r = sub.add_parser("record")
    r.add_argument("cli")
    r.add_argument("out")
    r.add_argument("--cases", type=int, default=600)
    r.add_argument("--seed", type=int, default=31)
    r.add_argument("--jobs", type=int, default=2)
    c = sub.add_parser("compare")
    c.add_argument("before")
    c.add_argument("after")
    args = ap.parse_args()
    if args.command == "record":
        record(os.path.abspath(args.cli), os.path.abspath(args.out), args.cases, args.seed, args.jobs)
        return 0
    return compare(args.before, args.after)


if __name__ == "__main__":
    sys.exit(main())
