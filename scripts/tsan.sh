#!/usr/bin/env bash
# A ThreadSanitizer build in build-tsan/ and the tests that start threads:
# the picture decoders, the slideshow, the attach worker, the call
# watchdog, the signal thread, the catalogue update check, the parallel
# catalogue build (also killed at each of its writes), the network
# forwarder of the server tests, the speech engine of the accessibility
# aids and the reaper of a program the kiosk hands a document to. A race in
# our code fails the run, one that a Qt call reached included: the
# hand-overs Qt orders inside itself are told to the sanitizer through
# platform/ThreadHandover.h, and the handover_* tests (built under the
# sanitizer only) prove that a race through a pool task, a posted call or
# a slot is reported; thread_local_block proves the runtime's guess at a
# library's thread-local data is kept off (see intercept_tls_get_addr
# below). scripts/tsan.supp lists the little the sanitizer cannot judge
# inside the libraries built without it.
#
# Not part of scripts/test.sh: the build and run together take longer than
# the full check may (see README.md). Run it after changing anything that
# shares data between threads.
#
# Usage: scripts/tsan.sh [ctest -R regular expression]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tests="${1:-^(jpegloader|data|lostattachment|lostcatalogue|platform|startup|browsing|productpage|kiosk|search|catalogueupdate|touch|attract|usage|authoring|catalogtool|server|serverkiosk|status|sync|childprocess|enginelocks|accessibility|lockdown|crashsafebuild|handover_.*|thread_local_block)$}"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITRANA_WERROR=ON -DVITRANA_SANITIZE=thread \
    -DVITRANA_BENCHMARKS=OFF
cmake --build build-tsan -j"$(bash scripts/build-jobs.sh)"

export QT_QPA_PLATFORM=offscreen
# The server tests need the project's Firebird server and the sync test its
# web server, as in the full check (without one the sync test skips); one
# that was already running is left running.
stop_servers=()
trap 'for server in "${stop_servers[@]}"; do bash scripts/$server.sh stop; done' EXIT
for server in firebird-server web-server; do
    if ! bash "scripts/$server.sh" env >/dev/null 2>&1; then
        stop_servers+=("$server")
        bash "scripts/$server.sh" start
    fi
    eval "$(bash "scripts/$server.sh" env)"
done

# halt_on_error: the first race ends its test, which then fails.
# second_deadlock_stack: a lock-order report shows both stacks.
# die_after_fork=0: a process forked while threads run (the data test's
# child, found in the first run) starts threads of its own; the sanitizer
# cannot follow that and would end the test instead of checking it.
# ignore_noninstrumented_modules: a memcpy or memset that Qt, GLib or the
# engine makes inside themselves is not checked. Their locks are invisible
# to the sanitizer, so every such copy of a picture handed between threads
# looked racy; each report was suppressed, but only after a search through
# all earlier ones, which slowed the painting tests to a standstill (the
# kiosk test ran out of time in a suppressed report). Our own code is
# checked as before, and so are the locks and threads the libraries make.
# intercept_tls_get_addr=0: the first time a thread touches the thread-local
# data of a library loaded at run time (the Firebird engine, for each
# thread it starts), this runtime guesses the block's size from a header
# older glibc wrote before it, whenever the block begins 16 bytes past a
# page. glibc 2.25 and later write no such header, so it read the end of
# the heap block next to it (in one case a string's characters and a
# pointer) as a range and cleared the shadow of that; when both ends fell
# in program memory the range spanned most of the address space and the
# test died with "ThreadSanitizer failed to allocate 0x1ec...000 bytes",
# now and then in the kiosk and crash-safe build tests. glibc takes these
# blocks from malloc, whose interceptor already starts their shadow afresh
# for the thread that asked, so nothing is lost; the address sanitizer run
# in scripts/test.sh turns the same guess off. tests/thread_local_probe.cpp
# sets the same trap on purpose and dies without this option.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1:history_size=4:die_after_fork=0:ignore_noninstrumented_modules=1:intercept_tls_get_addr=0"
(cd build-tsan && ctest --output-on-failure --timeout 1500 -R "$tests")
