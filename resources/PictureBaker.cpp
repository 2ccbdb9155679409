// Build-time tool: writes the decoded pixels of each PNG given, for the
// program to show without decoding them at start (see DecodedPicture).
//
// Usage: vitrana_picture_baker OUTPUT_FOLDER PICTURE.png...
//        each written as OUTPUT_FOLDER/PICTURE.pixels

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "platform/DecodedPicture.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vitrana_picture_baker OUTPUT_FOLDER PICTURE.png...\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vitrana_picture_baker: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        const QImage picture(source);
        if (picture.isNull()) {
            std::fprintf(stderr, "vitrana_picture_baker: %s is not a picture\n", argv[i]);
            return 1;
        }
        QSaveFile file(output.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".pixels")));
        if (!file.open(QIODevice::WriteOnly) || file.write(vitrana::DecodedPicture::write(picture)) < 0
            || !file.commit()) {
            std::fprintf(stderr, "vitrana_picture_baker: %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
