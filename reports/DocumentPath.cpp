/*
 * Finds and opens a product's document. The column number selects both the language record, which
 * gives the folder, and the product field, which gives the file name. A missing name ends in a
 * message, a name that leads out in an Error thrown to the caller.
 */
#include "reports/DocumentPath.h"

#include <QDir>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/DocumentOpener.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

QString documentPath(const QString &pictureFolder, const QString &documentName)
{
    // Checked before joining, because cleanPath folds ".." segments: "pictures/../x" would come
    // out as "x".
    if (ProgramFolder::leadsOut(documentName))
        throw Error(QStringLiteral("Belge adı resim klasörünün dışını gösteriyor, açılmadı: %1").arg(documentName));
    if (ProgramFolder::leadsOut(pictureFolder))
        throw Error(QStringLiteral("Resim klasörü program klasörünün dışını gösteriyor, belge açılmadı: %1")
                        .arg(pictureFolder));
    return QDir::cleanPath(ProgramFolder::filePath(pictureFolder) + QLatin1Char('/')
                           + ProgramFolder::toNativeRelative(documentName));
}

void openProductDocument(DataModule &dm, Dataset &products, int column, const NoDocumentMessage &noDocument,
                         const DocumentOpener &opener, const ErrorBox &errors, QWidget *parent)
{
    Dataset *language = dm.languages();
    // Must come before the folder is read below, which is taken from the current language row.
    language->setRecNo(column);
    const QString document = products.fieldAsString(catalogue::productDocumentField(column));
    if (document.isEmpty()) {
        errors.showMessage(noDocument.text, noDocument.caption, parent);
        return;
    }
    opener.openFile(documentPath(language->fieldAsString(catalogue::kPictureFolderField), document));
}

} // namespace vitrana
