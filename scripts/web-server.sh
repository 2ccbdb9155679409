#!/usr/bin/env bash
# A static web server (Debian's nginx-light) on the loopback address that
# serves published catalogue repositories to the sync tests and benchmark,
# as a showroom's own web server would.
#
# Usage: scripts/web-server.sh start|stop|env
#   start  starts nginx on 127.0.0.1 on a port of its own, serving the
#          folder VITRANA_TEST_WEB_ROOT, and waits until it answers.
#   stop   ends it and empties the folder it serves.
#   env    prints the shell lines that hand it to the tests:
#            eval "$(scripts/web-server.sh env)"
#          VITRANA_TEST_WEB_ROOT (the folder served, writable),
#          VITRANA_TEST_WEB_URL (http://127.0.0.1:PORT) and
#          VITRANA_TEST_WEB_LOG (its access log: one line per request with
#          the bytes it sent).
#
# Each checkout gets a server of its own (own port, folder and logs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

instance="/var/tmp/vitrana-nginx/$(printf '%s' "$root" | sha1sum | cut -c1-12)"
first_port=8470

say() { echo "web-server: $*"; }
die() {
    say "$*" >&2
    exit 1
}

[ -x /usr/sbin/nginx ] || die "nginx is missing: run scripts/install-deps.sh"

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

server_pid() {
    local pid
    pid="$(cat "$instance/nginx.pid" 2>/dev/null)" || return 1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/nginx ] \
        && echo "$pid"
}

choose_port() {
    local port="$first_port"
    while port_in_use "$port"; do
        port=$((port + 1))
        [ "$port" -lt $((first_port + 50)) ] || die "no free port from $first_port on"
    done
    echo "$port" >"$instance/port"
}

write_configuration() {
    local user=www-data
    getent passwd "$user" >/dev/null || user=nobody
    cat >"$instance/nginx.conf" <<CONF
# The sync tests' web server: loopback only, static files, no index pages.
worker_processes 2;
user $user;
pid $instance/nginx.pid;
error_log $instance/error.log warn;
events { worker_connections 512; }
http {
    types { application/octet-stream bin; }
    default_type application/octet-stream;
    log_format sent '\$request_method \$uri \$status \$bytes_sent';
    access_log $instance/access.log sent;
    client_body_temp_path $instance/temp/body;
    proxy_temp_path $instance/temp/proxy;
    fastcgi_temp_path $instance/temp/fastcgi;
    uwsgi_temp_path $instance/temp/uwsgi;
    scgi_temp_path $instance/temp/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 100000;
    server {
        listen 127.0.0.1:$(cat "$instance/port");
        root $instance/www;
        autoindex off;
    }
}
CONF
}

answers() {
    curl -s -o /dev/null --max-time 2 "http://127.0.0.1:$(cat "$instance/port")/" 2>/dev/null
}

start() {
    install -d -m 755 "$(dirname "$instance")" "$instance" "$instance/www" "$instance/temp"
    if server_pid >/dev/null; then
        answers || die "a server runs from $instance but does not answer"
        say "already running on 127.0.0.1:$(cat "$instance/port")"
        return
    fi
    choose_port
    write_configuration
    : >"$instance/access.log"
    /usr/sbin/nginx -t -q -c "$instance/nginx.conf" -g 'daemon on;' 2>"$instance/check.log" \
        || { cat "$instance/check.log" >&2; die "nginx refused its configuration"; }
    # nginx puts itself in the background and writes its pid file.
    /usr/sbin/nginx -c "$instance/nginx.conf" -g 'daemon on;'
    local waited=0
    until server_pid >/dev/null && answers; do
        [ "$waited" -lt 100 ] || die "the server did not answer within 10 s"
        sleep 0.1
        waited=$((waited + 1))
    done
    say "running on 127.0.0.1:$(cat "$instance/port") (pid $(cat "$instance/nginx.pid"))"
}

stop() {
    local pid
    if pid="$(server_pid)"; then
        kill -QUIT "$pid"
        local waited=0
        while kill -0 "$pid" 2>/dev/null; do
            if [ "$waited" -ge 100 ]; then
                kill -KILL "$pid" 2>/dev/null || true
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        say "stopped"
    fi
    rm -f "$instance/nginx.pid"
    [ -d "$instance/www" ] && find "$instance/www" -mindepth 1 -delete
    return 0
}

print_environment() {
    server_pid >/dev/null || die "not running; start it first"
    echo "export VITRANA_TEST_WEB_ROOT=$instance/www"
    echo "export VITRANA_TEST_WEB_URL=http://127.0.0.1:$(cat "$instance/port")"
    echo "export VITRANA_TEST_WEB_LOG=$instance/access.log"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
env) print_environment ;;
*) die "usage: $0 start|stop|env" ;;
esac
