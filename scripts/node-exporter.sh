#!/usr/bin/env bash
# Debian's prometheus-node-exporter on the loopback address, for the tests
# that read a kiosk's figures the way a fleet's Prometheus does.
#
# Usage: scripts/node-exporter.sh serve FOLDER
#   Picks a free port from 19100 on, prints "listening 127.0.0.1:PORT" and
#   runs node_exporter in the foreground with only its textfile collector,
#   reading the *.prom files of FOLDER. Whoever started it ends it (a
#   test's QProcess); nothing is left behind.
set -euo pipefail

say() { echo "node-exporter: $*"; }
die() {
    say "$*" >&2
    exit 1
}

exporter=/usr/bin/prometheus-node-exporter
first_port=19100

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

[ "${1:-}" = serve ] && [ -n "${2:-}" ] || die "usage: $0 serve FOLDER"
[ -x "$exporter" ] || die "$exporter is missing: run scripts/install-deps.sh"
[ -d "$2" ] || die "no folder $2"

port="$first_port"
while port_in_use "$port"; do
    port=$((port + 1))
    [ "$port" -lt $((first_port + 100)) ] || die "no free port from $first_port on"
done
echo "listening 127.0.0.1:$port"
exec "$exporter" --web.listen-address="127.0.0.1:$port" --collector.disable-defaults --collector.textfile \
    --collector.textfile.directory="$2"
