#!/usr/bin/env bash
# Games between Vintrel and Fairy-Max through a second client: python-chess's xboard engine
# client, driven by the match runner in the shared tools.
#
#   scripts/pychess-games.sh ENGINE [GAMES] [TIME_CONTROL] [OUTDIR]
#
# Defaults: 4 games at 10+0.1 (what "make test" plays), 4 at a time, from the shared openings.
# A game fails when Vintrel forfeits it (an illegal move, a loss on time, a crash, a stall, a
# protocol breach) or it ends without a result. Losses over the board, resignations and draws
# pass. Prints one line per game, each engine's longest move and lowest clock, then
# "N passed, M failed"; exit status 0 only when nothing failed. Skipped (status 0) where
# python3, the shared tools or fairymax are missing. VINTREL_TOOLS names the tools' folder
# (default: ../shared/tools beside the repository).
set -u
export PATH="$PATH:/usr/games"

ENGINE=${1:?usage: pychess-games.sh ENGINE [GAMES] [TIME_CONTROL] [OUTDIR]}
GAMES=${2:-4}
TC=${3:-10+0.1}
OUTDIR=${4:-}
HERE=$(cd "$(dirname "$0")/.." && pwd)
TOOLS=${VINTREL_TOOLS:-$HERE/../shared/tools}

for tool in python3 fairymax setarch; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "python-chess games: SKIPPED ($tool is not installed)"
        exit 0
    fi
done
if [ ! -f "$TOOLS/match.py" ] || [ ! -d "$TOOLS/python-chess" ]; then
    echo "python-chess games: SKIPPED (no match.py or python-chess in $TOOLS)"
    exit 0
fi
[[ $GAMES =~ ^[1-9][0-9]*$ ]] || { echo "GAMES must be a positive whole number" >&2; exit 2; }
case "$ENGINE" in /*) ;; *) ENGINE="$(pwd)/$ENGINE" ;; esac
[ -x "$ENGINE" ] || { echo "not an executable: $ENGINE" >&2; exit 2; }
[ -n "$OUTDIR" ] || OUTDIR=$(mktemp -d -t vintrel-pychess.XXXXXX)
mkdir -p "$OUTDIR/engine"
OUTDIR=$(cd "$OUTDIR" && pwd)
rm -f "$OUTDIR/games.pgn" "$OUTDIR/games.json"

# Fairy-Max 5.0b crashes at random with its addresses randomised; it runs steadily without.
echo "python-chess games: $GAMES game(s) against Fairy-Max at $TC; files in $OUTDIR"
PYTHON_CHESS="$TOOLS/python-chess" python3 "$TOOLS/match.py" \
    --engine name=Vintrel proto=xboard "cmd=$ENGINE" "dir=$OUTDIR/engine" \
    --engine name=Fairy-Max proto=xboard "cmd=setarch -R $(command -v fairymax)" \
    --openings "$TOOLS/openings-50.pgn" --games "$GAMES" --tc "$TC" --concurrency 4 \
    --pgn "$OUTDIR/games.pgn" --json "$OUTDIR/games.json" --quiet >"$OUTDIR/match.txt" 2>&1
[ -s "$OUTDIR/games.json" ] || { cat "$OUTDIR/match.txt"; echo "python-chess games: 0 passed, $GAMES failed"; exit 1; }

python3 - "$OUTDIR/games.json" "$GAMES" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
games = int(sys.argv[2])
passed = failed = 0
longest = {"A": 0.0, "B": 0.0}
lowest = {"A": None, "B": None}
for r in data["results"]:
    colour = "white" if r["white_key"] == "A" else "black"
    f = r.get("forfeit")
    verdict = "passed"
    if r.get("aborted") or r["result"] not in ("1-0", "0-1", "1/2-1/2"):
        verdict = "FAILED: no result"
    elif f and f.get("key") == "A":
        verdict = "FAILED: " + f["kind"]
    if verdict == "passed":
        passed += 1
    else:
        failed += 1
    for key, t in (r.get("think") or {}).items():
        if t and len(t) >= 4:
            longest[key] = max(longest[key], t[2])
            if t[3] is not None and (lowest[key] is None or t[3] < lowest[key]):
                lowest[key] = t[3]
    print(f"game {r['round']} (Vintrel {colour}): {r['result']} {{{r.get('detail') or ''}}} - {verdict}")
failed += max(0, games - len(data["results"]))
for key, name in (("A", "Vintrel"), ("B", "Fairy-Max")):
    low = "-" if lowest[key] is None else f"{lowest[key]:.2f} s"
    print(f"{name}: longest move {longest[key]:.2f} s, lowest clock left {low}")
print(f"python-chess games: {passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
