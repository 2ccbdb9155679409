#!/usr/bin/env bash
# The whole check, as CI runs it: a Release build with warnings as errors
# and its tests, the .deb installed here and the kiosk under cage, eight
# kiosks soaking on a Firebird server, five minutes of the long run, a
# Debug build under AddressSanitizer and UndefinedBehaviorSanitizer and its
# tests, then a bounded fuzz run of the JPEG decoder. A Firebird server on 127.0.0.1 (scripts/firebird-server.sh)
# serves the tests that need one throughout.
# Exits non-zero on the first failure.
#
# Usage: scripts/test.sh [fuzz seconds]     (60 by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fuzz_seconds="${1:-60}"
jobs="$(bash scripts/build-jobs.sh)"
started=$SECONDS

step() {
    echo
    echo "=== $1 ($((SECONDS - started)) s)"
}

step "dependencies"
bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen

step "firebird server"
# The tests that need a real server and the soak reach it through the
# environment that the script prints; it is ended however the check ends.
trap 'bash scripts/firebird-server.sh stop; bash scripts/web-server.sh stop' EXIT
bash scripts/firebird-server.sh start
eval "$(bash scripts/firebird-server.sh env)"

step "web server"
# nginx serves the published catalogues that the sync tests fetch.
bash scripts/web-server.sh start
eval "$(bash scripts/web-server.sh env)"

step "names"
bash scripts/check-names.sh

step "release build"
# scripts/run.sh configures build/ with these same options, so a tree it
# left is reused: only the tests and benchmarks are still to build. A tree
# configured otherwise is said so and configured anew here.
release_options=(-DCMAKE_BUILD_TYPE=Release -DVITRANA_WERROR=ON -DVITRANA_SANITIZE= -DVITRANA_BENCHMARKS=ON)
if [ -f build/CMakeCache.txt ]; then
    agree=yes
    for option in "${release_options[@]}"; do
        name="${option#-D}"; name="${name%%=*}"; value="${option#*=}"
        grep -qx "${name}:[A-Z]*=${value}" build/CMakeCache.txt || agree=
    done
    if [ -n "$agree" ]; then
        echo "test.sh: reusing build/, configured with the same options"
    else
        echo "test.sh: build/ was configured with other options; what they change is rebuilt"
    fi
fi
cmake -S . -B build "${release_options[@]}"
cmake --build build -j"$jobs"

step "release tests"
# No test is run twice: one that fails now and then is a fault to find.
(cd build && ctest --output-on-failure --timeout 900)

step "package"
# The .deb builds, installs on this machine and the installed program
# answers; then the kiosk session paints its home page under cage.
rm -f build/vitrana_*.deb
(cd build && cpack -G DEB)
bash scripts/package-check.sh build/vitrana_*.deb
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
"${sudo[@]}" dpkg -i build/vitrana_*.deb
/opt/vitrana/vitrana --version

step "kiosk under cage"
bash scripts/kiosk-cage-test.sh build

step "soak: 8 kiosks on the server"
build/bin/bench_soak 1000 --kiosks 8

step "long run: 5 minutes of visitors"
# One kiosk at 1920x1080 visited through its screen, as the hour-long run
# that is run by hand does, so that run keeps working; its timings and
# memory are printed, and only an error fails the check.
build/bin/bench_longrun --minutes 5 --errors-only

step "sanitizer build"
# -O1, as AddressSanitizer's authors advise for runs of any length: the
# sanitizer tests were the check's longest step without optimisation.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DVITRANA_WERROR=ON \
    -DVITRANA_SANITIZE=address,undefined
cmake --build build-asan -j"$jobs"

step "sanitizer tests"
(
    cd build-asan
    # LeakSanitizer's tracer reads the dynamic TLS it saw handed out; an
    # entry left stale by a library unloaded during the run made it crash
    # at exit ("Tracer caught signal 11") after the touch and slideshow
    # tests. Leaks are still found with this off (the QScroller one in
    # lsan.supp is, without its line).
    # A sync with a bandwidth bound starts itself again under trickle,
    # whose library is preloaded ahead of the sanitizer's runtime; the
    # runtime's check that it comes first would end that process at once
    # ("ASan runtime does not come first"). It still intercepts what the
    # preloaded library passes on.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:verify_asan_link_order=0
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The sync's crash points kill the tool at its writes; the Release run
    # has tried them, and under the sanitizers they would take most of the
    # check's half hour while finding nothing the sync test does not.
    ctest --output-on-failure --timeout 1500 -E '^synccrash$'
)

step "fuzzing the JPEG decoder for $fuzz_seconds s"
FUZZ_WORK="$root/build-fuzz-jpeg" bash scripts/fuzz-jpeg.sh "$fuzz_seconds"

step "all checks passed"
