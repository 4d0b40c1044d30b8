#!/usr/bin/env python3
"""Merges the result files of `vintrel --suite ... --results FILE` (for example one per shard,
`--shard K/N`) into one summary: the positions in the file's order, then the counts, the search
time and the ids that were not solved, as the engine prints them.

    scripts/merge-suite-results.py shard1.jsonl shard2.jsonl ...

Exit status 0, 1 when a file cannot be read or a line is no result, 2 when a position comes
twice with different results."""

import json
import sys


def score_text(score):
    a = abs(score)
    if 29900 < a <= 30000:
        return "#%s%d" % ("-" if score < 0 else "", (30000 - a + 1) // 2)
    return "%+d" % score


def line_of(r):
    if r["verdict"] == "failed":
        return "%5d  %-14s %-11s %-8s %-24s (the engine failed)" % (
            r["n"], r["id"], "failed", "-", r["expected"])
    return "%5d  %-14s %-11s %-8s %-24s depth %2d  score %6s  %7.2f s" % (
        r["n"], r["id"], r["verdict"].replace("_", " "), r["move"] or "-", r["expected"],
        r["depth"], score_text(r["score"]), r["seconds"])


def main(paths):
    by_number = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                for count, text in enumerate(f, 1):
                    if not text.strip():
                        continue
                    try:
                        r = json.loads(text)
                        n = int(r["n"])
                    except (ValueError, KeyError, TypeError):
                        print("%s:%d: not a result line" % (path, count), file=sys.stderr)
                        return 1
                    if n in by_number and by_number[n] != r:
                        print("%s: position %d comes twice with different results" % (path, n),
                              file=sys.stderr)
                        return 2
                    by_number[n] = r
        except OSError as e:
            print("cannot read %s: %s" % (path, e.strerror), file=sys.stderr)
            return 1
    counts = {"solved": 0, "wrong": 0, "no_solution": 0, "failed": 0}
    seconds = 0.0
    not_solved = []
    for n in sorted(by_number):
        r = by_number[n]
        print(line_of(r))
        counts[r["verdict"]] += 1
        seconds += r["seconds"]
        if r["verdict"] != "solved":
            not_solved.append(r["id"])
    total = sum(counts.values())
    failed = ", failed to run %d" % counts["failed"] if counts["failed"] else ""
    print("\nSolved %d of %d positions, wrong %d, without a usable solution %d%s" % (
        counts["solved"], total, counts["wrong"], counts["no_solution"], failed))
    print("Total time %.2f s of search" % seconds)
    print("Not solved:" + ("".join(" " + i for i in not_solved) if not_solved else " none"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    sys.exit(main(sys.argv[1:]))
