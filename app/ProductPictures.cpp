#include "app/ProductPictures.h"

#include <QFileInfo>

#include "data/CatalogueVocabulary.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

QString pictureFolderFor(const QString &storedFolder)
{
    return ProgramFolder::filePath(storedFolder);
}

std::array<QString, 2> pagePicturePaths(const QString &pictureFolder, const QString &documentName)
{
    const QString document = pictureFolder + QLatin1Char('/') + ProgramFolder::toNativeRelative(documentName);
    return {catalogue::pagePicturePath(document, 1), catalogue::pagePicturePath(document, 2)};
}

QString noImagePath()
{
    const QString inProgramFolder = ProgramFolder::path() + QLatin1String(kNoImageName);
    if (QFileInfo(inProgramFolder).isFile())
        return inProgramFolder;
    return QString::fromLatin1(kNoImageName);
}

} // namespace vitrana
