#pragma once

#include <QtGlobal>

namespace vitrana::bench {

// Where a process's private writable memory lies, by the kind of mapping
// that holds it, from /proc/PID/smaps: what the status file's one
// anonymous figure cannot tell apart. The heap's parts are told by where
// malloc puts them: the main arena in the program break, the other
// threads' arenas at 64 MiB boundaries, large blocks (decoded pictures,
// the engine's page buffers and pools) and thread stacks in mappings of
// their own.
struct MemoryMappings
{
    // Zeroes when the file cannot be read: the process has ended.
    static MemoryMappings read(qint64 pid);

    qint64 mainArenaKiB = 0;
    qint64 threadArenasKiB = 0;
    qint64 otherAnonymousKiB = 0;
};

} // namespace vitrana::bench
