#!/usr/bin/env bash
# What the built .deb holds for the kiosk, read from the package itself:
# the service runs cage without VT switching (SIGUSR1 ignored, so a screen
# picture asked of the whole service reaches only the browser) on the catalogue in the kiosk
# user's folder, consoles on demand and the magic SysRq key are off, and
# the install makes that folder the kiosk user's.
#
# Usage: scripts/package-check.sh [package.deb]   (build/vitrana_*.deb by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-$(ls "$root"/build/vitrana_*.deb | head -n 1)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "package-check: $*" >&2; failed=1; }

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"

unit="$work/root/lib/systemd/system/vitrana-kiosk.service"
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
[ "$exec_start" = "/usr/bin/env -u WATCHDOG_PID --ignore-signal=USR1 /usr/bin/cage -- /opt/vitrana/vitrana --kiosk --catalogue /var/lib/vitrana/catalogue" ] ||
    fail "the kiosk service runs: $exec_start"

# One "key=value" per line of an ini-style file, blanks and comments dropped.
settings() { sed -e 's/[#;].*//' -e 's/[[:space:]]//g' -e '/^$/d' "$1"; }
logind="$work/root/etc/systemd/logind.conf.d/vitrana-kiosk.conf"
[ -f "$logind" ] || fail "no logind drop-in"
[ -f "$logind" ] && [ "$(settings "$logind" | tr '\n' ' ')" = "[Login] NAutoVTs=0 ReserveVT=0 " ] ||
    fail "the logind drop-in says: $(settings "$logind" 2>/dev/null | tr '\n' ' ')"
sysctl="$work/root/etc/sysctl.d/90-vitrana-kiosk.conf"
[ -f "$sysctl" ] && [ "$(settings "$sysctl")" = "kernel.sysrq=0" ] ||
    fail "the sysctl file says: $(settings "$sysctl" 2>/dev/null)"
for file in /etc/systemd/logind.conf.d/vitrana-kiosk.conf /etc/sysctl.d/90-vitrana-kiosk.conf; do
    grep -qx "$file" "$work/control/conffiles" 2>/dev/null || fail "$file is not a conffile"
done
grep -q '^ *install -d -o vitrana -g vitrana .*/var/lib/vitrana/catalogue' "$work/control/postinst" ||
    fail "the install does not make /var/lib/vitrana/catalogue the kiosk user's"

[ "$failed" -eq 0 ] && echo "package-check: $(basename "$deb") keeps the kiosk's keyboard in and its catalogue apart"
exit "$failed"
