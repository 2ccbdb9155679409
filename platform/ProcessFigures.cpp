#include "platform/ProcessFigures.h"

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QList>

namespace vitrana {

namespace {
QByteArray readWhole(const char *path)
{
    // /proc files say they are empty: read until the end, not to a size.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

double readStartTime()
{
    // The 22nd field of /proc/self/stat is the start in clock ticks after
    // the boot; the command's name before it may hold spaces, so the
    // fields are counted from its closing parenthesis.
    const QByteArray stat = readWhole("/proc/self/stat");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    bool read = false;
    const double ticks = fields.value(19).toDouble(&read);
    double bootTime = 0;
    for (const QByteArray &line : readWhole("/proc/stat").split('\n')) {
        if (line.startsWith("btime "))
            bootTime = line.mid(6).trimmed().toDouble();
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (nameEnd < 0 || !read || bootTime <= 0 || ticksPerSecond <= 0)
        return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    return bootTime + ticks / double(ticksPerSecond);
}
} // namespace

std::int64_t ProcessFigures::residentBytes()
{
    // The second field of statm is the resident set in pages.
    const QList<QByteArray> fields = readWhole("/proc/self/statm").split(' ');
    return fields.value(1).toLongLong() * std::int64_t(::sysconf(_SC_PAGESIZE));
}

double ProcessFigures::startTimeSeconds()
{
    static const double start = readStartTime();
    return start;
}

} // namespace vitrana
