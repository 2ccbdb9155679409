#!/usr/bin/env bash
# Builds the JPEG decoder's fuzz target with libFuzzer under the address and
# undefined-behaviour sanitizers, and runs it for a bounded time on the seed
# pictures in tests/fuzz/seeds. Exits non-zero on a crash, a leak or any
# sanitizer report; the input that caused it is left in the work folder.
#
# Usage: scripts/fuzz-jpeg.sh [seconds]        (60 by default)
# Work folder: $FUZZ_WORK, or build-fuzz-jpeg in the source tree.
# Debian packages: clang, libclang-rt-14-dev (libFuzzer), qt6-base-dev,
# libjpeg62-turbo-dev, pkg-config.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${FUZZ_WORK:-$root/build-fuzz-jpeg}"
mkdir -p "$work/corpus"
cp "$root"/tests/fuzz/seeds/*.jpg "$work/corpus/"

# Qt is built with reduced relocations, so everything using it needs -fPIC.
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_KEYWORDS -I"$root" $(pkg-config --cflags Qt6Gui) \
    "$root/tests/fuzz/jpeg_fuzz.cpp" "$root/platform/JpegLoader.cpp" \
    $(pkg-config --libs Qt6Gui) -ljpeg -pthread \
    -o "$work/jpeg_fuzz"

# The pictures a fuzz input can declare are bounded by the decoder's own
# limits, well inside this memory limit.
"$work/jpeg_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -artifact_prefix="$work/" "$work/corpus"
