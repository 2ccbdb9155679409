/*
 * Builds and parses the numbered field names, derives page picture paths and copies a language row
 * into its captions.
 */
#include "data/CatalogueVocabulary.h"

#include "data/CatalogueTables.h"
#include "data/Dataset.h"

namespace vitrana {
namespace catalogue {

QString languageSuffix(int column)
{
    // Pads to two digits in base 10: 7 becomes "07" and 10 stays "10". The range is not checked
    // here.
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

// The rest after the prefix must be a whole number from 1 to 10, so "PRODUCT_NAME_11" and the bare
// prefix both give 0.
int languageColumnOf(const QString &field, const QString &prefix)
{
    if (!field.startsWith(prefix))
        return 0;
    bool ok = false;
    const int column = field.mid(prefix.size()).toInt(&ok);
    return ok && column >= 1 && column <= kLanguageColumns ? column : 0;
}

// Page 3 of "a.b/doc.pdf" is "a.b/doc0003.jpg"; "a.b/doc" gives the same, as its dot belongs to
// the folder. Pages above 9999 simply take more digits.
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
    LanguageCaptions captions;
    for (const catalogue::LanguageField &field : catalogue::languageFields())
        captions.*field.member = languages.fieldAsString(QLatin1String(field.name));
    return captions;
}

} // namespace vitrana
