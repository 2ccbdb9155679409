#!/usr/bin/env bash
# A Firebird 3 server on the loopback address for the tests and the soak
# that need a real server, run as root.
#
# Usage: scripts/firebird-server.sh start|stop|env
#   start  installs firebird3.0-server when missing (without letting the
#          package start its own service), then starts /usr/sbin/firebird as
#          the firebird user on 127.0.0.1 and waits until it answers.
#   stop   ends it and empties its test database folder.
#   env    prints the shell lines that hand it to the tests:
#            eval "$(scripts/firebird-server.sh env)"
#          ISC_USER, ISC_PASSWORD, VITRANA_TEST_SERVER (127.0.0.1/PORT) and
#          VITRANA_TEST_SERVER_DIR (a folder the server can write).
#
# The SYSDBA password is made at random once per machine and kept in a file
# only root can read; nothing here prints it. Each checkout gets a server of
# its own (own port, configuration, lock folder and security database), so
# two checkouts on one machine, the system's own Firebird service and the
# embedded engine of the tests never share a lock folder or a database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

secret_dir=/var/lib/vitrana-test-server
password_file="$secret_dir/sysdba.password"
instance="/var/tmp/vitrana-firebird/$(printf '%s' "$root" | sha1sum | cut -c1-12)"
system_conf=/etc/firebird/3.0
system_security=/var/lib/firebird/3.0/system/security3.fdb
# What the package makes the system's security database from.
security_sql=/usr/share/firebird/3.0/security.sql
firebird_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
first_port=3050

say() { echo "firebird-server: $*"; }
die() {
    say "$*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "run me as root"

# Reads the password into ISC_PASSWORD without showing it anywhere.
load_password() {
    ISC_PASSWORD="$(cat "$password_file")"
    [ -n "$ISC_PASSWORD" ] || die "$password_file is empty"
}

make_password() {
    [ -s "$password_file" ] && return
    install -d -m 700 "$secret_dir"
    (
        umask 077
        # Letters and digits only: the value goes through debconf and SQL.
        head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-24 >"$password_file.new"
        mv "$password_file.new" "$password_file"
    )
}

install_server() {
    [ -x /usr/sbin/firebird ] && [ -f "$system_security" ] && return
    make_password
    load_password
    # The package sets SYSDBA's password from this answer without asking.
    printf 'firebird3.0-server shared/firebird/sysdba_password/first_install password %s\n' "$ISC_PASSWORD" \
        | debconf-set-selections
    printf 'firebird3.0-server shared/firebird/sysdba_password/new_password password %s\n' "$ISC_PASSWORD" \
        | debconf-set-selections
    # The package would start its service on every address; invoke-rc.d
    # asks policy-rc.d first, and 101 means "not now". A policy already in
    # place (containers have one) is left as it is.
    local policy=/usr/sbin/policy-rc.d own_policy=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' >"$policy"
        chmod 755 "$policy"
        own_policy=1
    fi
    local status=0
    say "installing firebird3.0-server"
    # Package lists may be missing on a fresh machine or a trimmed image.
    apt-get update -qq >/dev/null || status=$?
    [ "$status" -ne 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        firebird3.0-server >/dev/null || status=$?
    [ "$own_policy" -eq 0 ] || rm -f "$policy"
    [ "$status" -eq 0 ] || die "apt-get install firebird3.0-server failed ($status)"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

server_pid() {
    local pid
    pid="$(cat "$instance/firebird.pid" 2>/dev/null)" || return 1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] \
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

# The system's configuration with our own listening address, port and
# security database, in a folder that FIREBIRD points the server to.
write_configuration() {
    local conf="$instance/conf"
    install -d -m 755 "$conf"
    {
        cat "$system_conf/firebird.conf"
        echo
        echo "# The test server: loopback only, on a port of its own."
        echo "RemoteBindAddress = 127.0.0.1"
        echo "RemoteServicePort = $(cat "$instance/port")"
        echo "IpcName = vitrana_test_$(basename "$instance")"
        # Without this the server logs everyone in through the system's
        # security3.fdb, under its own lock folder. Any other engine with
        # another lock folder holding that file (another checkout's server,
        # the system's service, an embedded isql) then fails every login:
        # "Database already opened with engine instance, incompatible with
        # current" in the engine's log, "Error occurred during login" at the
        # client.
        echo "SecurityDatabase = $instance/system/security3.fdb"
    } >"$conf/firebird.conf"
    cp "$system_conf/plugins.conf" "$conf/plugins.conf"
    printf 'security.db = %s\n{\n}\n' "$instance/system/security3.fdb" >"$conf/databases.conf"
    # The message file and the character sets are found under FIREBIRD too.
    ln -sfn "$firebird_lib/firebird.msg" "$conf/firebird.msg"
    ln -sfn "$firebird_lib/intl" "$conf/intl"
}

# Runs isql-fb as the server would run: as firebird, with the instance's
# configuration and lock folder, so that the engine's security database is
# the instance's own and nothing it does reaches the system's.
instance_isql() {
    setpriv --reuid=firebird --regid=firebird --init-groups env -i PATH=/usr/sbin:/usr/bin:/bin \
        FIREBIRD="$instance/conf" FIREBIRD_LOCK="$instance/lock" isql-fb -q "$@"
}

# The instance's own security database, made afresh as the package makes
# the system's (never copied from a file another server may be writing),
# and our password set in it through the instance's engine while no server
# of the instance runs: a user created through an engine goes to that
# engine's security database, whichever database the attachment names.
write_security_database() {
    install -d -m 750 -o firebird -g firebird "$instance/system"
    install -d -m 700 -o firebird -g firebird "$instance/lock"
    local database="$instance/system/security3.fdb" fresh="$instance/system/security3.fdb.new"
    rm -f "$fresh"
    echo "create database '$fresh'; commit;" | instance_isql >/dev/null \
        && instance_isql -i "$security_sql" "$fresh" >/dev/null \
        || die "cannot make the security database $fresh"
    mv "$fresh" "$database"
    load_password
    printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$ISC_PASSWORD" \
        | instance_isql -user SYSDBA "$database" >/dev/null \
        || die "cannot set the SYSDBA password in $database"
}

answers() {
    load_password
    ISC_USER=SYSDBA ISC_PASSWORD="$ISC_PASSWORD" \
        fbsvcmgr "127.0.0.1/$(cat "$instance/port"):service_mgr" info_server_version >/dev/null 2>&1
}

start() {
    install_server
    make_password
    install -d -m 755 "$(dirname "$instance")" "$instance"
    if server_pid >/dev/null; then
        answers || die "a server runs from $instance but does not answer"
        say "already running on 127.0.0.1/$(cat "$instance/port")"
        return
    fi
    choose_port
    write_configuration
    : >"$instance/server.log"
    chown firebird:firebird "$instance/server.log"
    # The engine's own log, where a refused login says why ("Error occurred
    # during login" tells the client to look there). The embedded engine of
    # the tests, run as root, makes it root's when it comes first, and the
    # server, run as firebird, could then write nothing to it.
    local engine_log=/var/log/firebird/firebird3.0.log
    install -d -m 770 -o firebird -g firebird "$(dirname "$engine_log")"
    touch "$engine_log"
    chown firebird:firebird "$engine_log"
    chmod 664 "$engine_log"
    write_security_database
    rm -rf "$instance/databases"
    install -d -m 770 -o firebird -g firebird "$instance/databases"
    # setsid: the server outlives this script and is not ended by a
    # Ctrl+C meant for the tests; stop ends it.
    setsid setpriv --reuid=firebird --regid=firebird --init-groups env -i PATH=/usr/sbin:/usr/bin:/bin FIREBIRD="$instance/conf" \
        FIREBIRD_LOCK="$instance/lock" /usr/sbin/firebird >>"$instance/server.log" 2>&1 </dev/null &
    echo $! >"$instance/firebird.pid"
    local waited=0
    until answers; do
        if ! server_pid >/dev/null; then
            cat "$instance/server.log" >&2
            die "the server ended at start"
        fi
        [ "$waited" -lt 300 ] || die "the server did not answer within 30 s"
        sleep 0.1
        waited=$((waited + 1))
    done
    say "running on 127.0.0.1/$(cat "$instance/port") (pid $(cat "$instance/firebird.pid"))"
}

stop() {
    local pid
    if pid="$(server_pid)"; then
        kill -TERM "$pid"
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
    rm -f "$instance/firebird.pid"
    [ -d "$instance/databases" ] && find "$instance/databases" -mindepth 1 -delete
    return 0
}

print_environment() {
    server_pid >/dev/null || die "not running; start it first"
    echo "export ISC_USER=SYSDBA"
    echo "export ISC_PASSWORD=\"\$(cat $password_file)\""
    echo "export VITRANA_TEST_SERVER=127.0.0.1/$(cat "$instance/port")"
    echo "export VITRANA_TEST_SERVER_DIR=$instance/databases"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
env) print_environment ;;
*) die "usage: $0 start|stop|env" ;;
esac
