#!/usr/bin/env python3
"""Builds an EPD test suite (bm = the key move) from chess-problem collections in the
.olv format (YAML-like records: algebraic white/black lists with S for the knight, a
stipulation and a solution text). python-chess checks every position and every key.

    PYTHONPATH=/work/shared/tools/python-chess python3 scripts/make_problem_suite.py \
        OUT.epd FILE.olv:STIPULATION:COUNT ...

Takes the first COUNT records of FILE whose stipulation is STIPULATION ("#2", "#3", "+")
and whose key can be read; keys are the first white move of the solution marked "!",
or, for a study without marks, the first white move of the main line."""
import re
import sys

import chess

MOVE = r"([KQRBSNP]?[a-h]?[1-8]?[-*x:]?[a-h][1-8](?:=?[QRBSN])?|0-0-0|0-0|O-O-O|O-O)"


def records(path):
    text = open(path, encoding="utf-8").read()
    for chunk in text.split("\n---")[0:]:
        if "algebraic:" in chunk:
            yield chunk


def board_of(chunk):
    white = re.search(r"white:\s*\[([^\]]*)\]", chunk)
    black = re.search(r"black:\s*\[([^\]]*)\]", chunk)
    if not white or not black or "neutral" in chunk:
        return None
    b = chess.Board(None)
    for colour, field in ((chess.WHITE, white.group(1)), (chess.BLACK, black.group(1))):
        for man in field.split(","):
            man = man.strip()
            if not re.fullmatch(r"[KQRBSP][a-h][1-8]", man):
                return None
            kind = "N" if man[0] == "S" else man[0]
            b.set_piece_at(chess.parse_square(man[1:]), chess.Piece.from_symbol(
                kind if colour == chess.WHITE else kind.lower()))
    b.turn = chess.WHITE
    b.castling_rights = 0
    return b if b.is_valid() else None


def parse_move(b, text):
    t = text.replace("S", "N").replace("*", "x").replace(":", "x").replace("0-0", "O-O")
    try:
        return b.parse_san(t)
    except ValueError:
        pass
    m = re.fullmatch(r"[KQRBNP]?([a-h][1-8])[-x]([a-h][1-8])=?([QRBN])?", t)
    if not m:
        return None
    uci = m.group(1) + m.group(2) + (m.group(3).lower() if m.group(3) else "")
    mv = chess.Move.from_uci(uci)
    return mv if mv in b.legal_moves else None


def key_of(b, chunk, study):
    sol = chunk.split("solution:", 1)[1] if "solution:" in chunk else ""
    sol = re.split(r"\n[a-z]+:", sol, 1)[0]
    for m in re.finditer(r"(?<![0-9.])1\.\s*" + MOVE + r"\s*([!?]*)", sol):
        if "?" in m.group(2):
            continue
        if not study and "!" not in m.group(2):
            continue
        mv = parse_move(b, m.group(1))
        if mv is not None:
            return mv
    return None


def main():
    out = open(sys.argv[1], "w")
    total = 0
    for spec in sys.argv[2:]:
        path, stip, count = spec.rsplit(":", 2)
        name = path.rsplit("/", 1)[-1].split(".")[0]
        taken = 0
        for i, chunk in enumerate(records(path)):
            if taken >= int(count):
                break
            s = re.search(r"stipulation:\s*\"?([^\"\n]*)\"?", chunk)
            if not s or s.group(1).strip() != stip:
                continue
            b = board_of(chunk)
            if b is None or b.is_game_over():
                continue
            mv = key_of(b, chunk, stip == "+")
            if mv is None:
                continue
            san = b.san(mv)
            taken += 1
            total += 1
            epd = b.epd()
            out.write('%s bm %s; id "%s.%03d"; c0 "%s";\n' % (epd, san, name, i + 1, stip))
        print("%s %s: %d" % (name, stip, taken), file=sys.stderr)
    print("total %d" % total, file=sys.stderr)


if __name__ == "__main__":
    main()
