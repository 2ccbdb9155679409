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
// the repository. By default they are seed-sized (a second to make, each
// still past a limit of the decoder); --full makes them at the sizes of the
// pictures first seen freezing the screen (8000 square with 704 scans,
// 10000 square progressive), which takes most of a minute.
int main(int argc, char **argv)
{
    const bool full = argc == 3 && QByteArray(argv[2]) == "--full";
    if (argc != 2 && !full) {
        std::fprintf(stderr, "usage: %s FOLDER [--full]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    using namespace vitrana::bombs;
    const int side = full ? 8000 : 512;
    const QByteArray scans = manyScans(QSize(side, side), 1, 10);
    const struct
    {
        const char *name;
        std::function<QByteArray()> make;
    } bombs[] = {
        {"many-scans.jpg", [&] { return scans; }},
        {"many-scans-truncated.jpg", [&] { return scans.left(scans.size() - 1000); }},
        {"many-scans-colour.jpg", [] { return manyScans(QSize(64, 64), 3, 10); }},
        // Past the decoder's memory at full colour resolution.
        {"huge-progressive.jpg", [&] { return progressive(full ? QSize(10000, 10000) : QSize(4200, 4200), 3); }},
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
