#!/usr/bin/env bash
# Builds the JPEG decoder's fuzz target (CMake option VITRANA_FUZZ, clang
# with libFuzzer and the address and undefined-behaviour sanitizers) in a
# build folder of its own, and runs it for a bounded time on the seed
# pictures in tests/fuzz/seeds and on bomb pictures made afresh for the run.
# Exits non-zero on a crash, a leak, a timeout, running out of memory or any
# sanitizer report; the input that caused it is left in the work folder.
#
# Usage: scripts/fuzz-jpeg.sh [seconds]        (60 by default)
# Work folder: $FUZZ_WORK, or build-fuzz-jpeg in the source tree.
# Debian packages: clang, libclang-rt-14-dev (libFuzzer), qt6-base-dev,
# libjpeg62-turbo-dev, cmake.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${FUZZ_WORK:-$root/build-fuzz-jpeg}"
build="$work/build"
mkdir -p "$work/corpus"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVITRANA_FUZZ=ON -DVITRANA_SANITIZE= -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(bash "$root/scripts/build-jobs.sh")" --target jpeg_fuzz make-jpeg-bombs

cp "$root"/tests/fuzz/seeds/*.jpg "$work/corpus/"
rm -rf "$work/bombs"
"$build/bin/make-jpeg-bombs" "$work/bombs"
cp "$work"/bombs/*.jpg "$work/corpus/"

# Every input is bounded by the decoder's own limits (scans, memory, size),
# so a slow or greedy input is a finding, not a long wait.
"$build/bin/jpeg_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -artifact_prefix="$work/" "$work/corpus"
