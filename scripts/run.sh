#!/usr/bin/env bash
# Builds the browser and the catalogue tool, makes the demo catalogue in
# build/demo the first time, and starts the browser on it (on a virtual
# display where there is no screen).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2

demo=build/demo
if [ ! -f "$demo/VITRANA.GDB" ]; then
    build/tools/vitrana-catalog demo "$demo"
fi

browser=build/app/vitrana
if [ ! -x "$browser" ]; then
    echo "The browser is not built yet; the demo catalogue is in $demo"
    exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$browser" --catalogue "$demo"
fi
exec "$browser" --catalogue "$demo"
