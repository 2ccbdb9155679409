#pragma once

#include <array>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "data/CatalogueVocabulary.h"

namespace vitrana {

class DataModule;
class Dataset;
class DataSource;

// The catalogue's shape in one place: its two families of categories, the
// language table's fields and the widths the editors must keep to. The
// browser, the reports, the writer and the catalogue tool read from here,
// so the tables are named once outside their SQL.
namespace catalogue {

// One family of categories (product groups or sectors) with its own table,
// its link table to the products and the data module's datasets over them.
struct CategoryFamily
{
    // How a message names one: "group", "sector".
    QString what;
    QString table;
    // The category's key; the product row keeps its first category in a
    // field of the same name.
    QString key;
    QString codeField;
    QString namePrefix;
    int nameWidth = 0;
    QString generator;
    // The link table, its own key and generator, and its category column.
    QString linkTable;
    QString linkKey;
    QString linkGenerator;
    QString linkCategory;
    // The parameter of the statement listing a category's products.
    QString parameter;
    // The caption the language row gives the family.
    QString LanguageCaptions::*caption = nullptr;
    Dataset *(DataModule::*categories)() const = nullptr;
    DataSource *(DataModule::*categorySource)() const = nullptr;
    Dataset *(DataModule::*products)() const = nullptr;
    DataSource *(DataModule::*productSource)() const = nullptr;

    // The name field of a language column (1 to kLanguageColumns).
    QString nameField(int column) const { return namePrefix + languageSuffix(column); }
    // All ten name fields in column order.
    QStringList nameFields() const;
};

const CategoryFamily &groupFamily();
const CategoryFamily &sectorFamily();
// Both families, groups first.
std::array<const CategoryFamily *, 2> categoryFamilies();

// Widths of the columns an editor fills; a longer text would be cut.
constexpr int kCodeWidth = 30;
constexpr int kProductNameWidth = 100;
constexpr int kDocumentWidth = 100;

// A field of the language table: its name, its width and where a language
// row keeps it.
struct LanguageField
{
    const char *name;
    int width;
    QString LanguageCaptions::*member;
};

// The language table's fields an editor fills, in the table's order.
const std::array<LanguageField, 11> &languageFields();
QStringList languageFieldNames();

// The box a product page shows each of a product's two pictures in, and
// therefore the size they are decoded to.
inline constexpr QSize kProductPictureBox(270, 350);

// Every row of a statement as strings, null read as empty. Raises Error
// naming the statement when the catalogue cannot be read.
QList<QStringList> readRows(DataModule &dm, const QString &sql);

} // namespace catalogue
} // namespace vitrana
