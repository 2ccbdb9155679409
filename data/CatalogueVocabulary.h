#pragma once

#include <QString>

namespace vitrana {

class Dataset;

// The catalogue's own words: how many language columns its tables carry and
// how a column's field names are spelled. Everything that reads or writes a
// per-language field builds the name here, so the rule exists once.
namespace catalogue {

// Every name exists in this many language columns, suffixed 01 to 10.
constexpr int kLanguageColumns = 10;

// "01" for column 1, "10" for column 10.
QString languageSuffix(int column);

// Per-language field names: the prefix followed by the column's suffix.
inline const QString kProductNamePrefix = QStringLiteral("PRODUCT_NAME_");
inline const QString kProductDocumentPrefix = QStringLiteral("PRODUCT_PICTURE_");
inline const QString kGroupNamePrefix = QStringLiteral("GROUP_NAME_");
inline const QString kSectorNamePrefix = QStringLiteral("SECTOR_NAME_");

QString productNameField(int column);
QString productDocumentField(int column);

// The column number of a per-language field with this prefix
// ("PRODUCT_NAME_07" -> 7); 0 for any other field.
int languageColumnOf(const QString &field, const QString &prefix);

// The language table's fields.
// The picture of a document's page (from 1): the document's path without
// its extension followed by the page number in four digits and ".jpg".
// Only a dot after the last "/" starts an extension.
QString pagePicturePath(const QString &documentPath, int page);

inline const QString kLanguageField = QStringLiteral("LANGUAGE");
inline const QString kPictureFolderField = QStringLiteral("PICTURE_FOLDER");

} // namespace catalogue

// The screen captions and picture folder of one language row, read once
// where the language is chosen and handed to whoever shows them.
struct LanguageCaptions
{
    QString language;
    QString pictureFolder;
    QString sector;
    QString group;
    QString product;
    QString productSearch;
    QString homePage;
    QString back;
    QString save;
    QString view;
    QString print;

    // The current row of the language dataset; a closed or empty dataset
    // gives empty captions.
    static LanguageCaptions fromCurrentRow(Dataset &languages);
};

} // namespace vitrana
