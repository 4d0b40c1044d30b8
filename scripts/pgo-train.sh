#!/bin/sh
# The searches the fast build is trained on: the bench, then a middlegame search to a fixed
# depth under the xboard protocol (input stays open until the move comes, as a GUI's would).
#
#   scripts/pgo-train.sh ENGINE [DEPTH]
set -eu
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
DEPTH=${2:-6}
FEN='r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10'
work=$(mktemp -d -t vintrel-train.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'bench\nquit\n' | "$ENGINE" >/dev/null
mkfifo in
"$ENGINE" <in >out 2>&1 &
pid=$!
exec 3>in
printf 'xboard\nprotover 2\npost\nsetboard %s\nsd %s\ngo\n' "$FEN" "$DEPTH" >&3
while ! grep -q '^move ' out; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
printf 'quit\n' >&3
exec 3>&-
wait "$pid"
