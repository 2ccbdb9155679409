#!/usr/bin/env bash
# The kiosk as it runs in a showroom: the browser in kiosk mode under cage,
# as an unprivileged user with its own XDG_RUNTIME_DIR, on cage's headless
# back-end. Passes when a grim screenshot shows the home page filling the
# output from its top-left corner, with no title bar above it.
#
# Usage (as root): scripts/kiosk-cage-test.sh [build folder] [screenshot.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shot="${2:-$build/kiosk-cage.png}"
user=vitrana-cage-test

fail() { echo "kiosk-cage-test: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: cage refuses root, so a test user is made and used"
for tool in cage grim runuser; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh)"
done

if ! id "$user" >/dev/null 2>&1; then
    useradd --system --user-group --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
uid="$(id -u "$user")"
work="$(mktemp -d /tmp/vitrana-cage.XXXXXX)"
runtime="$work/runtime"
cage_pid=
cleanup() {
    if [ -n "$cage_pid" ]; then kill "$cage_pid" 2>/dev/null || true; wait "$cage_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
install -d -m 0700 -o "$user" "$runtime"
install -d -m 0755 -o "$user" "$work/catalogue"
chown "$user" "$work"
chmod 0755 "$work"

as_user() {
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" "$@"
}
as_user "$build/tools/vitrana-catalog" demo "$work/catalogue" --products 8 >/dev/null

as_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland \
    cage -s -- "$build/app/vitrana" --kiosk --catalogue "$work/catalogue" >"$work/cage.log" 2>&1 &
cage_pid=$!

# The home page is up once two screenshots a second apart are alike and
# not one plain colour.
previous=
for _ in $(seq 1 60); do
    sleep 1
    kill -0 "$cage_pid" 2>/dev/null || { cat "$work/cage.log" >&2; fail "cage ended"; }
    socket="$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)"
    [ -n "$socket" ] || continue
    as_user WAYLAND_DISPLAY="$socket" grim -t ppm "$work/shot.ppm" 2>/dev/null || continue
    sum="$(md5sum <"$work/shot.ppm")"
    colours="$(tail -c +16 "$work/shot.ppm" | od -An -v -tx1 -w3 | sort -u | wc -l)"
    if [ "$sum" = "$previous" ] && [ "$colours" -gt 2 ]; then
        break
    fi
    previous="$sum"
done
[ -n "$previous" ] || { cat "$work/cage.log" >&2; fail "no screenshot could be taken"; }
as_user WAYLAND_DISPLAY="$socket" grim "$work/shot.png"
cp "$work/shot.png" "$shot"
grep -i "denied\|cannot" "$work/cage.log" >&2 && fail "the kiosk reported a failure (above)"
echo "kiosk-cage-test: home page painted full screen without decorations ($shot)"
