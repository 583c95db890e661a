#!/usr/bin/env python3
"""Adds verdicts on unjudged findings to judgements.tsv.

    judge.py list [--kind K] [--rule R]
    judge.py right|wrong NOTE [--kind K] [--rule R] [--match TEXT] [ROW...]

`list` prints the rows of the last run's unjudged.tsv (build/bench/findings/)
with their numbers. A verdict applies to the numbered rows, or, with no
numbers, to every row the filters keep (--match looks in the flagged text and
its context). NOTE says briefly why; "-" for none. Rows already judged are
left as they are.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
JUDGEMENTS = os.path.join(HERE, "judgements.tsv")


def unjudged_rows(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def key(cols):
    return "\t".join([cols[0]] + cols[2:6])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("verdict", choices=["list", "right", "wrong"])
    p.add_argument("rest", nargs="*")
    p.add_argument("--kind")
    p.add_argument("--rule")
    p.add_argument("--match")
    p.add_argument("--unjudged", default=os.path.join(ROOT, "build", "bench", "findings", "unjudged.tsv"))
    a = p.parse_args()
    rows = unjudged_rows(a.unjudged)

    def keep(c):
        return ((not a.kind or c[0] == a.kind) and (not a.rule or c[2] == a.rule) and
                (not a.match or a.match in c[3] or a.match in c[4]))

    if a.verdict == "list":
        for n, c in enumerate(rows, 1):
            if keep(c):
                print("%d: %s %s | %s | %s | %s %s" % (n, c[0], c[2], c[3], c[4], c[5], c[6] if len(c) > 6 else ""))
        return
    if not a.rest:
        sys.exit("judge.py: a verdict needs a NOTE")
    note, numbers = a.rest[0], [int(n) for n in a.rest[1:]]
    note = "" if note == "-" else note
    chosen = [rows[n - 1] for n in numbers] if numbers else [c for c in rows if keep(c)]
    with open(JUDGEMENTS, encoding="utf-8") as f:
        known = {key(line.rstrip("\n").split("\t")) for line in f if line.strip() and not line.startswith("#")}
    added = 0
    with open(JUDGEMENTS, "a", encoding="utf-8") as f:
        for c in chosen:
            if key(c) in known:
                continue
            known.add(key(c))
            f.write("\t".join([c[0], a.verdict] + c[2:6] + [note]) + "\n")
            added += 1
    print("judged %d %s" % (added, a.verdict))


if __name__ == "__main__":
    main()
