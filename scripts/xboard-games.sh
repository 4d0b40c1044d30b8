#!/usr/bin/env bash
# Games between Vintrel and Fairy-Max in the real xboard GUI, headless under Xvfb.
#
#   scripts/xboard-games.sh ENGINE [GAMES] [BASE_SECONDS] [INCREMENT_SECONDS] [OUTDIR]
#
# Defaults: 2 games at 10 s + 0.1 s (what "make test" plays). Vintrel takes White in odd games.
# A game fails when Vintrel forfeits it: an illegal or unreadable move, a false claim, a false
# "Illegal move", a loss on time, a crash, or no game result at all (no response). Losses over
# the board, resignations and draws pass. Prints one line per game, the average thinking time
# per move against the budget the engine reported, then "N passed, M failed"; exit status 0
# only when nothing failed. Skipped (status 0) where xboard, Xvfb or fairymax is missing.
# XG_ST=S plays S seconds per move instead (xboard forfeits a move that takes longer).
# XG_VARIANT=NAME plays that variant (one of Vintrel's "variants" feature that Fairy-Max also
# plays: knightmate, shatranj, fischerandom, nocastle).
set -u
export PATH="$PATH:/usr/games"

ENGINE=${1:?usage: xboard-games.sh ENGINE [GAMES] [BASE_SECONDS] [INCREMENT_SECONDS] [OUTDIR]}
GAMES=${2:-2}
BASE=${3:-10}
INC=${4:-0.1}
OUTDIR=${5:-}

for tool in xboard Xvfb fairymax; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "xboard games: SKIPPED ($tool is not installed)"
        exit 0
    fi
done
[[ $GAMES =~ ^[1-9][0-9]*$ ]] || { echo "GAMES must be a positive whole number" >&2; exit 2; }
[[ $BASE =~ ^[1-9][0-9]*$ ]] || { echo "BASE_SECONDS must be a positive whole number" >&2; exit 2; }
[[ $INC =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "INCREMENT_SECONDS must be a number" >&2; exit 2; }
case "$ENGINE" in /*) ;; *) ENGINE="$(pwd)/$ENGINE" ;; esac
[ -x "$ENGINE" ] || { echo "not an executable: $ENGINE" >&2; exit 2; }

if [ -z "$OUTDIR" ]; then
    OUTDIR=$(mktemp -d -t vintrel-xboard.XXXXXX)
else
    mkdir -p "$OUTDIR" && rm -rf "$OUTDIR/engine" "$OUTDIR/peer" "$OUTDIR/home" \
        "$OUTDIR/games.pgn" "$OUTDIR/debug.txt" "$OUTDIR/xboard.log"
fi
OUTDIR=$(cd "$OUTDIR" && pwd)
mkdir -p "$OUTDIR/engine" "$OUTDIR/peer" "$OUTDIR/home"

# Fairy-Max 5.0b crashes at random on "go" when its addresses are randomised (seen here about
# every other game); it runs steadily with randomisation off. XG_PEER replaces the peer.
PEER=${XG_PEER:-}
if [ -z "$PEER" ]; then
    PEER="$OUTDIR/peer/fairymax"
    if setarch -R true 2>/dev/null; then
        printf '#!/bin/sh\nexec setarch -R fairymax "$@"\n' >"$PEER"
    else
        printf '#!/bin/sh\nexec fairymax "$@"\n' >"$PEER"
    fi
    chmod +x "$PEER"
fi

# Only what this script started is stopped.
XVFB_PID=""
XB_PID=""
stop_all() {
    if [ -n "$XB_PID" ]; then
        kill -TERM -- "-$XB_PID" 2>/dev/null
        sleep 1
        kill -KILL -- "-$XB_PID" 2>/dev/null
    fi
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    XB_PID=""
    XVFB_PID=""
}
trap stop_all EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$OUTDIR/display" >"$OUTDIR/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    [ -s "$OUTDIR/display" ] && break
    sleep 0.1
done
DISPLAY_NUMBER=$(tr -dc '0-9' <"$OUTDIR/display")
[ -n "$DISPLAY_NUMBER" ] || { echo "xboard games: FAILED (Xvfb did not start)"; exit 1; }

CLOCK=(-tc "$((BASE / 60)):$(printf '%02d' $((BASE % 60)))" -inc "$INC")
CLOCK_TEXT="${BASE}s + ${INC}s"
if [ -n "${XG_ST:-}" ]; then
    [[ $XG_ST =~ ^[1-9][0-9]*$ ]] || { echo "XG_ST must be a positive whole number" >&2; exit 2; }
    CLOCK=(-st "$((XG_ST / 60)):$(printf '%02d' $((XG_ST % 60)))")
    CLOCK_TEXT="${XG_ST}s per move"
    BASE=$((XG_ST * 100))
fi

VARIANT_ARGS=()
if [ -n "${XG_VARIANT:-}" ]; then
    [[ $XG_VARIANT =~ ^[a-z0-9]+$ ]] || { echo "XG_VARIANT must be a variant name" >&2; exit 2; }
    VARIANT_ARGS=(-variant "$XG_VARIANT")
    CLOCK_TEXT="$CLOCK_TEXT, variant $XG_VARIANT"
fi

# Generous bound for the whole match: both clocks used up in every game, plus slack.
LIMIT=$(awk -v g="$GAMES" -v b="$BASE" -v i="$INC" 'BEGIN { printf "%d", g * (2 * b + 2 * i * 150 + 30) + 60 }')
echo "xboard games: $GAMES game(s) against ${XG_PEER:-Fairy-Max} at $CLOCK_TEXT; files in $OUTDIR"

(cd "$OUTDIR" && HOME="$OUTDIR/home" DISPLAY=":$DISPLAY_NUMBER" exec setsid xboard \
    -matchMode true -matchGames "$GAMES" -matchPause 300 \
    -fcp "$ENGINE" -fd "$OUTDIR/engine" -scp "$PEER" -sd "$OUTDIR/peer" \
    "${CLOCK[@]}" "${VARIANT_ARGS[@]}" \
    -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
    -adjudicateDrawMoves 150 -ponderNextMove false -showThinking true \
    -saveGameFile "$OUTDIR/games.pgn" -autoSaveGames false -saveSettingsOnExit false \
    -popupExitMessage false -popupMoveErrors false -soundProgram "" \
    -debug -nameOfDebugFile "$OUTDIR/debug.txt") >"$OUTDIR/xboard.log" 2>&1 &
XB_PID=$!
START=$(date +%s)
while kill -0 "$XB_PID" 2>/dev/null; do
    if [ $(( $(date +%s) - START )) -ge "$LIMIT" ]; then
        echo "xboard games: xboard still running after ${LIMIT}s; stopped" >>"$OUTDIR/xboard.log"
        break
    fi
    sleep 1
done
stop_all

# One line per saved game: the colour Vintrel had, the result and xboard's reason.
awk '
    /^\[White "/ { white = $0 }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/".*/, "", result) }
    /^\[Event / && seen { print colour "\t" result "\t" reason; reason = "" }
    /^\[Event / { seen = 1; colour = ""; result = "*"; reason = "" }
    /^\[/ { if (white ~ /Vintrel/) colour = "white"; else if (white != "") colour = "black"; next }
    {
        line = $0
        while (match(line, /\{[^}]*\}/)) {
            text = substr(line, RSTART + 1, RLENGTH - 2)
            if (text !~ /^[-+]?[0-9.]+\/[0-9]+/) reason = text  # not an evaluation comment
            line = substr(line, RSTART + RLENGTH)
        }
    }
    END { if (seen) print colour "\t" result "\t" reason }
' "$OUTDIR/games.pgn" 2>/dev/null >"$OUTDIR/games.tsv"

passed=0
failed=0
n=0
while IFS=$'\t' read -r colour result reason; do
    n=$((n + 1))
    lost=0
    { [ "$result" = "1-0" ] && [ "$colour" = black ]; } && lost=1
    { [ "$result" = "0-1" ] && [ "$colour" = white ]; } && lost=1
    verdict=passed
    if [ "$lost" = 1 ]; then
        case "$reason" in
            *"Forfeit"*) verdict="FAILED: illegal or unreadable move" ;;
            *"False illegal-move claim"*) verdict="FAILED: false illegal-move claim" ;;
            *"False"*"claim"*) verdict="FAILED: false claim" ;;
            *"wins on time"*) verdict="FAILED: loss on time" ;;
            *"first chess program"*|*"exited"*|*"Error writing"*|*"Error reading"*)
                verdict="FAILED: crash" ;;
        esac
    fi
    case "$result" in 1-0|0-1|1/2-1/2) ;; *) verdict="FAILED: no result (no response)" ;; esac
    case "$verdict" in FAILED*) failed=$((failed + 1)) ;; *) passed=$((passed + 1)) ;; esac
    echo "game $n (Vintrel ${colour:-?}): $result {$reason} - $verdict"
done <"$OUTDIR/games.tsv"
while [ "$n" -lt "$GAMES" ]; do
    n=$((n + 1))
    failed=$((failed + 1))
    echo "game $n: not played or not saved - FAILED: no response (see $OUTDIR/debug.txt)"
done

# Thinking time per move: from the last line xboard sent Vintrel to its "move" (centiseconds
# in the log), against the budget the engine printed with the move ("final secprmove S").
awk '
    /^[0-9]+ >first *: / { sent = $1 }
    /^[0-9]+ <first *: move / { if (sent != "") { total += $1 - sent; moves++ } }
    /final secprmove/ {
        s = $0; sub(/.*final secprmove /, "", s); sub(/ .*/, "", s); budget += s; budgets++
    }
    END {
        if (moves) printf "Vintrel: %d moves, %.2f s per move on average", moves, total / moves / 1000
        if (budgets) printf "; budget %.2f s on average", budget / budgets
        if (moves) printf "\n"
    }
' "$OUTDIR/debug.txt" 2>/dev/null

echo "xboard games: $passed passed, $failed failed"
[ "$failed" = 0 ]
