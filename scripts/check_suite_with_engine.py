#!/usr/bin/env python3
"""Keeps the EPD lines whose bm move a UCI engine (stockfish) also plays, up to a count per
c0 group, so a suite holds only positions whose key a strong engine confirms.

    PYTHONPATH=/work/shared/tools/python-chess python3 scripts/check_suite_with_engine.py \
        IN.epd OUT.epd SECONDS PER_GROUP"""
import sys

import chess
import chess.engine


def main():
    src, dst, seconds, per_group = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
    engine = chess.engine.SimpleEngine.popen_uci(["/usr/games/stockfish"])
    engine.configure({"Threads": 1, "Hash": 64})
    kept = {}
    out = open(dst, "w")
    for line in open(src):
        b, ops = chess.Board.from_epd(line.strip())
        group = ops.get("c0", "")
        if kept.get(group, 0) >= per_group:
            continue
        res = engine.play(b, chess.engine.Limit(time=seconds))
        if res.move in ops["bm"]:
            kept[group] = kept.get(group, 0) + 1
            out.write(line)
    engine.quit()
    print(kept, file=sys.stderr)


if __name__ == "__main__":
    main()
