#!/usr/bin/env bash
# Games with Vintrel under UCI against Fairy-Max, through the two UCI clients people use:
# python-chess (popen_uci, pondering on; scripts/uci-ponder-games.py) and cutechess-cli
# (proto=uci, pondering on; built from the shared tools on first use).
#
#   scripts/uci-games.sh ENGINE [GAMES] [TIME_CONTROL] [OUTDIR]
#
# Defaults: 2 games through each client at 10+0.1 (what "make test" plays), from the shared
# openings. A game fails when Vintrel forfeits it (an illegal move, a loss on time, a stall, a
# crash) or python-chess logs a warning about Vintrel's output. Prints one line per game and
# "N passed, M failed" per client; exit status 0 only when nothing failed. A client whose
# tools are missing is skipped (status 0). VINTREL_TOOLS names the tools' folder (default:
# ../shared/tools beside the repository); CUTECHESS_CLI an already built cutechess-cli.
set -u
export PATH="$PATH:/usr/games"

ENGINE=${1:?usage: uci-games.sh ENGINE [GAMES] [TIME_CONTROL] [OUTDIR]}
GAMES=${2:-2}
TC=${3:-10+0.1}
OUTDIR=${4:-}
HERE=$(cd "$(dirname "$0")/.." && pwd)
TOOLS=${VINTREL_TOOLS:-$HERE/../shared/tools}

[[ $GAMES =~ ^[1-9][0-9]*$ ]] || { echo "GAMES must be a positive whole number" >&2; exit 2; }
case "$ENGINE" in /*) ;; *) ENGINE="$(pwd)/$ENGINE" ;; esac
[ -x "$ENGINE" ] || { echo "not an executable: $ENGINE" >&2; exit 2; }
[ -n "$OUTDIR" ] || OUTDIR=$(mktemp -d -t vintrel-uci.XXXXXX)
mkdir -p "$OUTDIR/engine"
OUTDIR=$(cd "$OUTDIR" && pwd)
if ! command -v fairymax >/dev/null 2>&1 || ! command -v setarch >/dev/null 2>&1; then
    echo "UCI games: SKIPPED (fairymax or setarch is not installed)"
    exit 0
fi
# Fairy-Max 5.0b crashes at random with its addresses randomised; it runs steadily without.
PEER="$OUTDIR/fairymax"
printf '#!/bin/sh\nexec setarch -R %s "$@"\n' "$(command -v fairymax)" >"$PEER"
chmod +x "$PEER"
status=0

# --- python-chess -----------------------------------------------------------------------------
if command -v python3 >/dev/null 2>&1 && [ -d "$TOOLS/python-chess" ]; then
    echo "python-chess UCI games: $GAMES game(s) against Fairy-Max at $TC, pondering; files in $OUTDIR"
    # python-chess refuses an xboard engine without setboard; the games start from move lists.
    PYTHON_CHESS="$TOOLS/python-chess" python3 "$HERE/scripts/uci-ponder-games.py" \
        --engine "$ENGINE" --peer "sh -c '$PEER | sed -u s/setboard=0/setboard=1/'" \
        --games "$GAMES" --tc "$TC" --openings "$TOOLS/openings-50.pgn" \
        --workdir "$OUTDIR/engine" --json "$OUTDIR/pychess.json" || status=1
else
    echo "python-chess UCI games: SKIPPED (no python3 or python-chess in $TOOLS)"
fi

# --- cutechess-cli ----------------------------------------------------------------------------
CUTECHESS=${CUTECHESS_CLI:-}
if [ -z "$CUTECHESS" ] && [ -x "$TOOLS/build-cutechess.sh" ]; then
    # A few minutes the first time; the build directory keeps it for the next run.
    CUTECHESS=$("$TOOLS/build-cutechess.sh" "${TMPDIR:-/tmp}/vintrel-cutechess-build" 2>/dev/null |
                tail -n 1)
fi
if [ -n "$CUTECHESS" ] && [ -x "$CUTECHESS" ]; then
    echo "cutechess-cli UCI games: $GAMES game(s) against Fairy-Max at $TC, pondering"
    "$CUTECHESS" -engine name=Vintrel "cmd=$ENGINE" proto=uci "dir=$OUTDIR/engine" ponder \
        -engine name=Fairy-Max "cmd=$PEER" proto=xboard \
        -each "tc=$TC" -games "$GAMES" -concurrency 2 -recover \
        -openings "file=$TOOLS/openings-50.pgn" format=pgn order=sequential \
        -pgnout "$OUTDIR/cutechess.pgn" >"$OUTDIR/cutechess.txt" 2>&1
    python3 - "$OUTDIR/cutechess.txt" "$GAMES" <<'PY' || status=1
import re, sys
text = open(sys.argv[1]).read()
games = int(sys.argv[2])
passed = failed = 0
for m in re.finditer(r"Finished game (\d+) \((\S+) vs (\S+)\): (\S+) \{(.*)\}", text):
    number, white, black, result, reason = m.groups()
    colour = "White" if white == "Vintrel" else "Black"
    forfeit = any(k in reason for k in ("loses on time", "illegal move", "stalls", "disconnects",
                                        "terminates", "connection", "crash")) and \
        reason.startswith(colour)
    verdict = "FAILED" if forfeit or result == "*" else "passed"
    passed += verdict == "passed"
    failed += verdict != "passed"
    print(f"game {number} (Vintrel {colour.lower()}): {result} {{{reason}}} - {verdict}")
failed += max(0, games - passed - failed)
# What cutechess-cli could not read of Vintrel's output (an illegal pv or ponder move ...).
warnings = re.findall(r"Warning: .*Vintrel.*", text)
for w in warnings[:5]:
    print("  ", w)
if warnings:
    print(f"cutechess-cli warnings about Vintrel: {len(warnings)}")
    failed += 1
print(f"cutechess-cli UCI games: {passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
else
    echo "cutechess-cli UCI games: SKIPPED (cutechess-cli could not be built: needs qt6-base-dev)"
fi
exit $status
