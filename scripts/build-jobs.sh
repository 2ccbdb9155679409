#!/usr/bin/env bash
# Prints how many compilers to run at once: one per core, but no more than
# the memory holds at about 2 GB each (a file of ours under the sanitizers
# takes over a gigabyte), so a many-core machine with little memory does
# not swap or lose a compiler to the OOM killer.
set -euo pipefail
cores="$(nproc)"
available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
by_memory=$((available_kb / (2 * 1024 * 1024)))
jobs=$((cores < by_memory ? cores : by_memory))
echo $((jobs > 0 ? jobs : 1))
