#!/usr/bin/env bash
# Builds Release into build/ and runs every benchmark; each prints its
# measurements as ratios against a floor measured in the same run.
# Not part of the tests: timings depend on the machine and its load.
#
# Usage: scripts/bench.sh [DEMO_FOLDER]
# DEMO_FOLDER: a catalogue made by "vitrana-catalog demo DIR --products 100000"
# for bench_data to reuse; without it bench_data makes one (about a minute).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVITRANA_BENCHMARKS=ON
cmake --build build -j"$(bash scripts/build-jobs.sh)"

export QT_QPA_PLATFORM=offscreen
# bench_soak needs a Firebird server; it is ended however the run ends.
trap 'bash scripts/firebird-server.sh stop' EXIT
bash scripts/firebird-server.sh start
eval "$(bash scripts/firebird-server.sh env)"
status=0
for bench in build/bin/bench_*; do
    [ -x "$bench" ] && [ -f "$bench" ] || continue
    echo "=== $(basename "$bench")"
    if [ "$(basename "$bench")" = bench_data ] && [ $# -gt 0 ]; then
        "$bench" "$1" || status=1
    elif [ "$(basename "$bench")" = bench_longrun ]; then
        # Its hour is run by hand; the quick run keeps it working.
        "$bench" --minutes 5 || status=1
    else
        "$bench" || status=1
    fi
done
exit $status
