#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz side by side for a fixed time each.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      (default: every *_fuzz target that was built)
#
# Each target starts from its committed seeds (tests/fuzz/corpus/<name>, read only) and keeps
# what it finds in build/fuzz/corpus/<name>, so longer runs build on earlier ones. A crash, a
# sanitizer report, a hang (FUZZ_TIMEOUT seconds for one input, default 20) or running out of
# memory fails the target; the input is kept as build/fuzz/artifacts/<name>-crash-... and should
# become a fixture in the tests. Prints one line per target (runs, execs/s, corpus, result) and
# exits 0 only when every target passed. FUZZ_JOBS (default 6) targets run at once.
set -u
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:?usage: fuzz.sh SECONDS [TARGET...]}
shift
BUILD=build/fuzz
TIMEOUT=${FUZZ_TIMEOUT:-20}
JOBS=${FUZZ_JOBS:-6}
[[ $SECONDS_EACH =~ ^[1-9][0-9]*$ ]] || { echo "SECONDS must be a positive whole number" >&2; exit 2; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for bin in "$BUILD"/tests/fuzz/*_fuzz; do
        [ -x "$bin" ] && targets+=("$(basename "$bin")")
    done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $BUILD/tests/fuzz (build them first)"; exit 1; }

mkdir -p "$BUILD/artifacts" "$BUILD/logs"
run_one() {
    local name=$1 corpus="$BUILD/corpus/$1" seeds="tests/fuzz/corpus/${1%_fuzz}"
    local dict=() seed_dir=()
    mkdir -p "$corpus"
    [ -d "$seeds" ] && seed_dir=("$seeds")
    [ -f "tests/fuzz/${1%_fuzz}.dict" ] && dict=("-dict=tests/fuzz/${1%_fuzz}.dict")
    "$BUILD/tests/fuzz/$name" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" \
        -rss_limit_mb=2048 -max_len=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD/artifacts/$name-" "${dict[@]}" \
        "$corpus" "${seed_dir[@]}" >"$BUILD/logs/$name.log" 2>&1
    echo $? >"$BUILD/logs/$name.status"
}

running=0
for name in "${targets[@]}"; do
    [ -x "$BUILD/tests/fuzz/$name" ] || { echo "fuzz: no such target $name" >&2; exit 2; }
    rm -f "$BUILD/logs/$name.status"
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
for name in "${targets[@]}"; do
    log="$BUILD/logs/$name.log"
    status=$(cat "$BUILD/logs/$name.status" 2>/dev/null || echo 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    corpus=$(find "$BUILD/corpus/$name" -type f | wc -l)
    if [ "$status" = 0 ]; then
        result=passed
    else
        result="FAILED (exit $status; see $log)"
        failed=$((failed + 1))
        grep -m 3 -E "ERROR|SUMMARY|ALARM|Test unit written" "$log" | sed 's/^/    /'
    fi
    printf 'fuzz %-22s %ss  runs %-8s exec/s %-6s corpus %-5s %s\n' \
        "$name" "$SECONDS_EACH" "${runs:-?}" "${speed:-?}" "$corpus" "$result"
done
[ "$failed" -eq 0 ]
