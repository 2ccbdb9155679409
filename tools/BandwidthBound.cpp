/*
 * Replaces the running process by execvp with the given program under trickle; an environment
 * variable tells the new process that it is already bound.
 */
#include "tools/BandwidthBound.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <QFile>

namespace vitrana {

QString BandwidthBound::holdProcess(int kilobytesPerSecond, const QString &program, const QStringList &arguments)
{
    if (kilobytesPerSecond <= 0)
        return {};
    const QByteArray bound = QByteArray::number(kilobytesPerSecond);
    if (qgetenv(kEnvironmentKey) == bound)
        return {};
    // Set before execvp, which passes the current environment on.
    qputenv(kEnvironmentKey, bound);
    // trickle counts in kilobytes of 1,024 bytes; -s: no trickled daemon.
    QList<QByteArray> words{"trickle", "-s", "-d", bound, QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words << QFile::encodeName(argument);
    // These pointers lead into words, which must stay unchanged until execvp.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp("trickle", argv.data());
    // Kept at once, since later calls may overwrite errno.
    const int failure = errno;
    qunsetenv(kEnvironmentKey);
    return QStringLiteral("the bandwidth bound of %1 KB/s needs trickle, which cannot be started: %2")
        .arg(kilobytesPerSecond)
        .arg(QString::fromLocal8Bit(std::strerror(failure)));
}

} // namespace vitrana
