/*
 * Sums a process's resident memory in one pass over its smaps: each mapping's header line chooses
 * the counter, or none, that the Rss line after it is added to.
 */
#include "bench/MemoryMappings.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace vitrana::bench {

namespace {
// glibc's HEAP_MAX_SIZE on 64-bit: each thread arena's heap starts at a
// multiple of it.
constexpr quint64 kArenaAlignment = quint64(64) * 1024 * 1024;
} // namespace

MemoryMappings MemoryMappings::read(qint64 pid)
{
    MemoryMappings mappings;
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return mappings;
    // Carries the choice from a header line to its Rss line; null while the mapping is not
    // counted, as with a library's.
    qint64 *current = nullptr;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // simplified() collapses the column padding, so the figure of an Rss line is field 1.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's first line: "start-end perms offset device inode [path]".
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            const QByteArray path = fields.size() > 5 ? fields[5] : QByteArray();
            const bool privateWritable = fields[1].startsWith("rw") && fields[1].endsWith('p');
            // Hexadecimal: 7f0004000000 is a multiple of 0x4000000 and counts as a thread arena,
            // 7f0004021000 as other.
            const quint64 start = fields[0].left(fields[0].indexOf('-')).toULongLong(nullptr, 16);
            if (path == "[heap]")
                current = &mappings.mainArenaKiB;
            else if (!path.isEmpty() || !privateWritable)
                current = nullptr;
            else if (start % kArenaAlignment == 0)
                current = &mappings.threadArenasKiB;
            else
                current = &mappings.otherAnonymousKiB;
        } else if (current && fields.size() >= 2 && fields[0] == "Rss:") {
            *current += fields[1].toLongLong();
        }
    }
    return mappings;
}

} // namespace vitrana::bench
