/*
 * Builds the file paths and the web address of a product's document from the folder and document
 * names in the catalogue; the functions share no state.
 */
#include "app/ProductPictures.h"

#include <QFileInfo>
#include <QUrl>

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
    // The bare name is returned without a check and is resolved against the current directory when
    // it is opened.
    return QString::fromLatin1(kNoImageName);
}

QString documentAddress(const QString &pattern, const QString &storedFolder, const QString &document)
{
    if (pattern.isEmpty() || document.trimmed().isEmpty())
        return QString();
    // The catalogue writes folders with either separator; an address
    // has only "/", and each part is encoded on its own.
    const auto encoded = [](const QString &path) {
        QStringList parts;
        // Splitting comes first because encoding a whole path would turn its "/" into "%2F". Empty
        // parts are dropped, so "\a\\b c\" becomes "a/b%20c".
        for (const QString &part : QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts))
            parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
        return parts.join(QLatin1Char('/'));
    };
    QString address = pattern;
    // Encoding also turns braces into percent codes, so a folder's name cannot bring in a
    // "{document}" for the next line to replace.
    address.replace(QLatin1String("{folder}"), encoded(storedFolder));
    address.replace(QLatin1String("{document}"), encoded(document));
    return address;
}

} // namespace vitrana
