#!/usr/bin/env bash
# Builds the browser and the catalogue tool (nothing else: the tests,
# benchmarks and fuzz tools are scripts/test.sh's), makes the demo catalogue
# in build/demo the first time, and starts the browser on it (on a virtual
# display where there is no screen). The tree is configured as
# scripts/test.sh configures its release tree, so the check later builds
# only what this left out.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs="$(bash scripts/build-jobs.sh)"

bash scripts/install-deps.sh
echo "run.sh: dependencies ready after $((SECONDS - started)) s"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVITRANA_WERROR=ON -DVITRANA_SANITIZE= -DVITRANA_BENCHMARKS=ON
cmake --build build -j"$jobs" --target vitrana vitrana-catalog
echo "run.sh: browser and catalogue tool built after $((SECONDS - started)) s"

demo=build/demo
if [ ! -f "$demo/VITRANA.GDB" ]; then
    demo_started=$SECONDS
    build/bin/vitrana-catalog demo "$demo"
    demo_seconds=$((SECONDS - demo_started))
    so_far=$((SECONDS - started))
    echo "run.sh: the demo catalogue took ${demo_seconds} s, $((100 * demo_seconds / (so_far > 0 ? so_far : 1))) % of this run's ${so_far} s so far"
fi

browser=build/bin/vitrana
if [ ! -x "$browser" ]; then
    echo "The browser is not built yet; the demo catalogue is in $demo"
    exit 0
fi

echo "run.sh: starting the browser $((SECONDS - started)) s after the start"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$browser" --catalogue "$demo"
fi
exec "$browser" --catalogue "$demo"
