#include "reports/DocumentPath.h"

#include <QDir>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/DocumentOpener.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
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

void openProductDocument(DataModule &dm, Dataset &products, int column, const NoDocumentMessage &noDocument,
                         QWidget *parent)
{
    Dataset *language = dm.languages();
    language->setRecNo(column);
    const QString document = products.fieldAsString(catalogue::productDocumentField(column));
    if (document.isEmpty()) {
        ErrorBox::showMessage(noDocument.text, noDocument.caption, parent);
        return;
    }
    DocumentOpener::openFile(documentPath(language->fieldAsString(catalogue::kPictureFolderField), document));
}

} // namespace vitrana
