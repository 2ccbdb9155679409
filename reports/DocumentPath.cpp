#include "reports/DocumentPath.h"

#include <QDir>

#include "platform/Error.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

namespace {
bool leadsOut(const QString &stored)
{
    const QString relative = ProgramFolder::toNativeRelative(stored);
    if (relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative))
        return true;
    // "C:/..." is absolute where the catalogue was written.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        return true;
    const QStringList segments = relative.split(QLatin1Char('/'));
    return segments.contains(QStringLiteral(".."));
}
} // namespace

QString documentPath(const QString &pictureFolder, const QString &documentName)
{
    if (leadsOut(documentName))
        throw Error(QStringLiteral("Belge adı resim klasörünün dışını gösteriyor, açılmadı: %1").arg(documentName));
    if (leadsOut(pictureFolder))
        throw Error(QStringLiteral("Resim klasörü program klasörünün dışını gösteriyor, belge açılmadı: %1")
                        .arg(pictureFolder));
    return QDir::cleanPath(ProgramFolder::filePath(pictureFolder) + QLatin1Char('/')
                           + ProgramFolder::toNativeRelative(documentName));
}

} // namespace vitrana
