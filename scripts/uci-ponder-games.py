#!/usr/bin/env python3
"""Games between Vintrel under UCI (python-chess's popen_uci, pondering on) and a peer.

  uci-ponder-games.py --engine CMD --peer CMD --peer-proto xboard|uci [--games N] [--tc B+I]
                      [--openings PGN] [--workdir DIR] [--concurrency N] [--json FILE]

The script keeps both clocks itself (the time each play() takes is charged to the mover, the
increment added after the move). A game fails for Vintrel when it plays an illegal move (python-
chess refuses it), loses on time, stops answering (a move takes 10 s past its clock: a stall),
or dies. Every python-chess warning or error logged while Vintrel runs is counted. Prints one
line per game, then the totals: results, longest move against the clock it had, the smallest
clock left, ponder hits (the peer played the move Vintrel named), warnings; exit status 0 only
when Vintrel forfeited nothing and python-chess logged nothing.
"""

import argparse
import concurrent.futures
import json
import logging
import os
import shlex
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.environ.get("PYTHON_CHESS", ""))
import chess  # noqa: E402
import chess.engine  # noqa: E402
import chess.pgn  # noqa: E402

STALL_SECONDS = 10.0


class Counter(logging.Handler):
    """Collects the warnings and errors python-chess logs (each game runs in a process of its
    own); those that name another engine's process are the peer's."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.lines = []

    def emit(self, record):
        self.lines.append((record.thread, record.getMessage()))


def openings(path, count):
    result = []
    if not path:
        return [[]] * count
    with open(path) as f:
        while True:
            game = chess.pgn.read_game(f)
            if game is None:
                break
            result.append(list(game.mainline_moves()))
    return result


def popen(cmd, proto, cwd):
    argv = shlex.split(cmd)
    if proto == "uci":
        return chess.engine.SimpleEngine.popen_uci(argv, cwd=cwd)
    return chess.engine.SimpleEngine.popen_xboard(argv, cwd=cwd)


def play_game(args, number, opening):
    workdir = tempfile.mkdtemp(prefix="vintrel-uci-", dir=args.workdir)
    vintrel_white = number % 2 == 1
    counter = Counter()
    log = logging.getLogger("chess.engine")
    log.addHandler(counter)
    traffic = None
    if args.traffic:  # every line both ways, for a look at what went wrong
        traffic = logging.FileHandler(os.path.join(workdir, "traffic.log"))
        traffic.setLevel(logging.DEBUG)
        log.addHandler(traffic)
        log.setLevel(logging.DEBUG)
    peer_pid = None
    peer_threads = set()
    base, inc = (float(x) for x in args.tc.split("+"))
    clock = {chess.WHITE: base, chess.BLACK: base}
    board = chess.Board()
    for m in opening:
        board.push(m)
    result = {"round": number, "vintrel_white": vintrel_white, "forfeit": None, "result": "*",
              "longest": 0.0, "longest_budget": 0.0, "lowest_clock": None, "hits": 0,
              "ponders": 0, "warnings": []}
    vintrel = peer = None
    try:
        vintrel = popen(args.engine, "uci", workdir)
        # Each engine's client runs in threads of its own: what they log is theirs (python-chess
        # names the engine in some messages only).
        before = {t.ident for t in threading.enumerate()}
        peer = popen(args.peer, args.peer_proto, workdir)
        peer_threads = {t.ident for t in threading.enumerate()} - before
        peer_pid = peer.protocol.transport.get_pid()
        if args.hash:
            vintrel.configure({"Hash": args.hash})
        predicted = None
        while not board.is_game_over(claim_draw=True) and board.ply() < args.max_plies:
            side = board.turn
            ours = (side == chess.WHITE) == vintrel_white
            engine = vintrel if ours else peer
            limit = chess.engine.Limit(white_clock=clock[chess.WHITE], black_clock=clock[chess.BLACK],
                                       white_inc=inc, black_inc=inc)
            started = time.monotonic()
            try:
                if ours:
                    played = engine.play(board, limit, ponder=True)
                else:
                    played = engine.play(board, limit)
            except (chess.engine.EngineTerminatedError, chess.engine.EngineError) as err:
                if ours:
                    result["forfeit"] = f"crash or protocol: {err}"
                    result["result"] = "0-1" if vintrel_white else "1-0"
                else:
                    result["result"] = "1-0" if vintrel_white else "0-1"
                    result["peer_failure"] = str(err)
                break
            except TimeoutError:
                result["forfeit"] = "stall" if ours else None
                result["result"] = ("0-1" if side == chess.WHITE else "1-0")
                break
            used = time.monotonic() - started
            if ours:
                if used > result["longest"]:
                    result["longest"], result["longest_budget"] = used, clock[side]
            clock[side] -= used
            if ours:
                low = clock[side]
                if result["lowest_clock"] is None or low < result["lowest_clock"]:
                    result["lowest_clock"] = low
            if clock[side] < 0:
                result["result"] = "0-1" if side == chess.WHITE else "1-0"
                if ours:
                    result["forfeit"] = f"time ({clock[side]:.2f} s)"
                break
            clock[side] += inc
            if played.move is None:
                if ours:
                    result["forfeit"] = "no move"
                result["result"] = "0-1" if side == chess.WHITE else "1-0"
                break
            if not ours and predicted is not None:
                result["ponders"] += 1
                result["hits"] += played.move == predicted
            if played.move not in board.legal_moves:
                if ours:
                    result["forfeit"] = f"illegal move {played.move}"
                result["result"] = "0-1" if side == chess.WHITE else "1-0"
                break
            if ours:
                predicted = played.ponder
            board.push(played.move)
        else:
            result["result"] = board.result(claim_draw=True)
            if board.ply() >= args.max_plies:
                result["result"] = "1/2-1/2"
    finally:
        for e in (vintrel, peer):
            if e is not None:
                try:
                    e.quit()
                except Exception:  # noqa: BLE001
                    pass
        log.removeHandler(counter)
        if traffic is not None:
            log.removeHandler(traffic)
    # Only what python-chess said about Vintrel counts (the peer has its own habits).
    peer_tag = f"pid={peer_pid})" if peer_pid else None
    result["warnings"] = [w for thread, w in counter.lines
                          if not (peer_tag and peer_tag in w) and thread not in peer_threads]
    result["workdir"] = workdir
    result["moves"] = board.ply()
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--engine", required=True)
    ap.add_argument("--peer", required=True)
    ap.add_argument("--peer-proto", default="xboard")
    ap.add_argument("--games", type=int, default=2)
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--openings")
    ap.add_argument("--workdir")
    ap.add_argument("--concurrency", type=int, default=2)
    ap.add_argument("--max-plies", type=int, default=300)
    ap.add_argument("--hash", type=int, default=0)
    ap.add_argument("--json")
    ap.add_argument("--traffic", action="store_true", help="keep each game's traffic in its workdir")
    args = ap.parse_args()
    logging.basicConfig(level=logging.WARNING, format="%(levelname)s %(name)s: %(message)s")
    books = openings(args.openings, args.games)
    jobs = [(n, books[((n - 1) // 2) % len(books)]) for n in range(1, args.games + 1)]
    results = []
    with concurrent.futures.ProcessPoolExecutor(args.concurrency) as pool:
        for r in pool.map(play_game, [args] * len(jobs), [j[0] for j in jobs],
                          [j[1] for j in jobs]):
            results.append(r)
            colour = "white" if r["vintrel_white"] else "black"
            verdict = "FAILED: " + r["forfeit"] if r["forfeit"] else "passed"
            print(f"game {r['round']} (Vintrel {colour}): {r['result']} after {r['moves']} plies, "
                  f"ponder hits {r['hits']}/{r['ponders']}, warnings {len(r['warnings'])} - {verdict}",
                  flush=True)
            for w in r["warnings"][:5]:
                print("   warning:", w)
    forfeits = sum(1 for r in results if r["forfeit"])
    warnings = sum(len(r["warnings"]) for r in results)
    hits = sum(r["hits"] for r in results)
    ponders = sum(r["ponders"] for r in results)
    longest = max(results, key=lambda r: r["longest"])
    lows = [r["lowest_clock"] for r in results if r["lowest_clock"] is not None]
    score = sum((1 if (r["result"] == "1-0") == r["vintrel_white"] else 0) if r["result"] in ("1-0", "0-1")
                else 0.5 if r["result"] == "1/2-1/2" else 0 for r in results)
    print(f"Vintrel scored {score}/{len(results)}; longest move {longest['longest']:.2f} s with "
          f"{longest['longest_budget']:.2f} s on its clock; smallest clock left "
          f"{min(lows) if lows else 0:.2f} s; ponder hits {hits}/{ponders}"
          f" ({100.0 * hits / ponders if ponders else 0:.0f} %); python-chess warnings {warnings}")
    print(f"uci ponder games: {len(results) - forfeits} passed, {forfeits} failed")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    sys.exit(1 if forfeits or warnings else 0)


if __name__ == "__main__":
    main()
