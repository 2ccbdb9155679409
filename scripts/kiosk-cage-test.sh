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
    # runuser does not always pass the signal on, which once left cage and
    # the kiosk running after the test; the user is the test's alone.
    if [ -n "$cage_pid" ]; then kill "$cage_pid" 2>/dev/null || true; fi
    pkill -KILL -u "$user" 2>/dev/null || true
    if [ -n "$cage_pid" ]; then wait "$cage_pid" 2>/dev/null || true; fi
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
as_user "$build/bin/vitrana-catalog" demo "$work/catalogue" --products 8 >/dev/null

# "-r -r" turns the headless output upside down, which changes nothing the
# kiosk sees (the same 1280 by 720) but makes cage compose every frame:
# unturned, cage 0.1.4 hands a full-screen client's buffer straight to the
# output, and the screen copy grim asks for then reads a back buffer that
# was never drawn, which is black whatever the kiosk painted.
as_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
    cage -r -r -- "$build/bin/vitrana" --kiosk --catalogue "$work/catalogue" >"$work/cage.log" 2>&1 &
cage_pid=$!

# The pixels of a binary PPM, one "r g b" line each, in decimal, from row $2 for $3
# rows (the whole picture without them).
ppm_pixels() {
    local header width height
    header="$(head -c 64 "$1" | sed -n 1,3p)"
    width="$(sed -n 2p <<<"$header" | cut -d' ' -f1)"
    height="$(sed -n 2p <<<"$header" | cut -d' ' -f2)"
    local first="${2:-0}" rows="${3:-$height}"
    dd if="$1" bs=64K iflag=skip_bytes,count_bytes status=none skip=$(( ${#header} + 1 + first * width * 3 )) \
        count=$(( rows * width * 3 )) | od -An -v -tu1 -w3
}
ppm_size() { head -c 64 "$1" | sed -n 2p; }

# The home page is up once two screenshots a second apart are alike and
# show more than a few colours: the pictures, not a plain fill.
previous=
settled=
for _ in $(seq 1 60); do
    sleep 1
    kill -0 "$cage_pid" 2>/dev/null || { cat "$work/cage.log" >&2; fail "cage ended"; }
    socket="$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)"
    [ -n "$socket" ] || continue
    as_user WAYLAND_DISPLAY="$socket" grim -t ppm "$work/shot.ppm" 2>/dev/null || continue
    sum="$(md5sum <"$work/shot.ppm")"
    if [ "$sum" = "$previous" ] && [ "$(ppm_pixels "$work/shot.ppm" | sort -u | wc -l)" -gt 50 ]; then
        settled=yes
        break
    fi
    previous="$sum"
done
[ -n "$previous" ] || { cat "$work/cage.log" >&2; fail "no screenshot could be taken"; }
as_user WAYLAND_DISPLAY="$socket" grim "$work/shot.png"
cp "$work/shot.png" "$shot"
[ -n "$settled" ] || { cat "$work/cage.log" >&2; fail "the screen never settled on a picture ($shot)"; }
grep -i "denied\|cannot" "$work/cage.log" >&2 && fail "the kiosk reported a failure (above)"

# Full screen: the picture is the output's size and nowhere the black
# cage shows where no window is. No decorations: across the middle of the
# top rows lies the home page's dark banner, not a light title bar (the
# bands beside the scaled design are light, so only the middle counts).
[ "$(ppm_size "$work/shot.ppm")" = "1280 720" ] || fail "the screenshot is $(ppm_size "$work/shot.ppm"), not 1280 720"
black="$(ppm_pixels "$work/shot.ppm" | grep -c '^ *0 *0 *0$' || true)"
[ "$black" -lt 9216 ] || fail "$black pixels are black: the kiosk does not cover the output ($shot)"
light_top="$(ppm_pixels "$work/shot.ppm" 0 24 |
    awk '{ column = (NR - 1) % 1280 } column >= 427 && column < 853 && $1 > 200 && $2 > 200 && $3 > 200 { n++ }
         END { print n + 0 }')"
[ "$light_top" -lt 1000 ] || fail "the top rows are light ($light_top pixels): a title bar above the home page? ($shot)"
echo "kiosk-cage-test: home page painted full screen without decorations ($shot)"
