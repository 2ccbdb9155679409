#include "app/ProductPictures.h"

#include <QFileInfo>

#include "platform/ProgramFolder.h"

namespace vitrana {

QString pictureFolderFor(const QString &storedFolder)
{
    return ProgramFolder::filePath(storedFolder);
}

std::array<QString, 2> pagePicturePaths(const QString &pictureFolder, const QString &documentName)
{
    const QString document = pictureFolder + QLatin1Char('/') + ProgramFolder::toNativeRelative(documentName);
    const qsizetype lastSeparator = document.lastIndexOf(QLatin1Char('/'));
    const qsizetype lastDot = document.lastIndexOf(QLatin1Char('.'));
    const QString base = lastDot > lastSeparator ? document.left(lastDot) : document;
    return {base + QStringLiteral("0001.jpg"), base + QStringLiteral("0002.jpg")};
}

QString noImagePath()
{
    const QString inProgramFolder = ProgramFolder::path() + QLatin1String(kNoImageName);
    if (QFileInfo(inProgramFolder).isFile())
        return inProgramFolder;
    return QString::fromLatin1(kNoImageName);
}

} // namespace vitrana
