#include "data/CatalogueVocabulary.h"

#include "data/Dataset.h"

namespace vitrana {
namespace catalogue {

QString languageSuffix(int column)
{
    return QStringLiteral("%1").arg(column, 2, 10, QLatin1Char('0'));
}

QString productNameField(int column)
{
    return kProductNamePrefix + languageSuffix(column);
}

QString productDocumentField(int column)
{
    return kProductDocumentPrefix + languageSuffix(column);
}

int languageColumnOf(const QString &field, const QString &prefix)
{
    if (!field.startsWith(prefix))
        return 0;
    bool ok = false;
    const int column = field.mid(prefix.size()).toInt(&ok);
    return ok && column >= 1 && column <= kLanguageColumns ? column : 0;
}

QString pagePicturePath(const QString &documentPath, int page)
{
    const qsizetype lastSeparator = documentPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype lastDot = documentPath.lastIndexOf(QLatin1Char('.'));
    const QString base = lastDot > lastSeparator ? documentPath.left(lastDot) : documentPath;
    return base + QString::number(page).rightJustified(4, QLatin1Char('0')) + QStringLiteral(".jpg");
}

} // namespace catalogue

LanguageCaptions LanguageCaptions::fromCurrentRow(Dataset &languages)
{
    const auto field = [&languages](const char *name) { return languages.fieldAsString(QLatin1String(name)); };
    LanguageCaptions captions;
    captions.language = field("LANGUAGE");
    captions.pictureFolder = field("PICTURE_FOLDER");
    captions.sector = field("LAN_SECTOR");
    captions.group = field("LAN_GROUP");
    captions.product = field("LAN_PRODUCT");
    captions.productSearch = field("LAN_PRODUCT_SEARCH");
    captions.homePage = field("LAN_HOME_PAGE");
    captions.back = field("LAN_BACK");
    captions.save = field("LAN_SAVE");
    captions.view = field("LAN_VIEW");
    captions.print = field("LAN_PRINT");
    return captions;
}

} // namespace vitrana
