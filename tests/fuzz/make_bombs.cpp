#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "tests/fuzz/JpegBombs.h"

// Writes the bomb pictures into a folder, for the fuzzer's seeds and for
// looking at by hand. They are made afresh each time rather than kept in
// the repository: together they are a few megabytes.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    using namespace vitrana::bombs;
    const QByteArray scans = manyScans(QSize(8000, 8000), 1, 10);
    const struct
    {
        const char *name;
        std::function<QByteArray()> make;
    } bombs[] = {
        {"many-scans.jpg", [&] { return scans; }},
        {"many-scans-truncated.jpg", [&] { return scans.left(scans.size() * 3 / 4); }},
        {"many-scans-small.jpg", [] { return manyScans(QSize(64, 64), 3, 10); }},
        {"huge-progressive.jpg", [] { return progressive(QSize(10000, 10000), 3); }},
    };
    for (const auto &bomb : bombs) {
        QFile file(folder.filePath(QString::fromLatin1(bomb.name)));
        const QByteArray bytes = bomb.make();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("%s %lld bytes\n", qPrintable(file.fileName()), static_cast<long long>(bytes.size()));
    }
    return 0;
}
