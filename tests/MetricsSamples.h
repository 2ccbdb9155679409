#pragma once

// The samples of a Prometheus text exposition, as a test reads them back
// from the kiosk's metrics file or from a scrape.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

namespace vitrana::test {

// Each sample line of an exposition, by its name and labels as written.
inline QMap<QString, double> samplesIn(const QByteArray &exposition)
{
    QMap<QString, double> samples;
    for (const QByteArray &line : exposition.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.lastIndexOf(' ');
        samples.insert(QString::fromUtf8(line.left(space)), line.mid(space + 1).toDouble());
    }
    return samples;
}

inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the file holds each of these samples with its value.
inline bool shows(const QString &file, const QMap<QString, double> &expected)
{
    const QMap<QString, double> samples = samplesIn(contentsOf(file));
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!samples.contains(it.key()) || samples.value(it.key()) != it.value())
            return false;
    }
    return true;
}

} // namespace vitrana::test
