/*
 * Holds the table descriptions that generic code works from, and a helper that reads a whole
 * result set as strings. The descriptions are function-local statics, built on first use and
 * handed out by reference, so callers may keep references and pointers to them. They store
 * pointers to members, not objects, and a caller applies these to its own DataModule or
 * LanguageCaptions.
 */
#include "data/CatalogueTables.h"

#include "data/DataModule.h"
#include "platform/Error.h"

namespace vitrana {
namespace catalogue {

// For the group family this gives GROUP_NAME_01 to GROUP_NAME_10.
QStringList CategoryFamily::nameFields() const
{
    QStringList fields;
    for (int column = 1; column <= kLanguageColumns; ++column)
        fields << nameField(column);
    return fields;
}

// The values follow the order of CategoryFamily's members. Most are plain strings, so two swapped
// entries would still compile and only show up as wrong SQL names; a new member in the struct
// needs its value at the same place here and in sectorFamily().
const CategoryFamily &groupFamily()
{
    static const CategoryFamily family{
        QStringLiteral("group"),       QStringLiteral("GROUPS"),       QStringLiteral("GROUP_ID"),
        QStringLiteral("GROUP_CODE"),  kGroupNamePrefix,               50,
        QStringLiteral("GEN_GROUPS_ID"), QStringLiteral("PRGROUPS"),   QStringLiteral("PRGROUPS_ID"),
        QStringLiteral("GEN_PRGROUPS_ID"), QStringLiteral("GROUPS_ID"), QStringLiteral("Prm_Group_ID"),
        &LanguageCaptions::group,      &DataModule::groups,            &DataModule::groupSource,
        &DataModule::groupProducts,    &DataModule::groupProductSource};
    return family;
}

// Field names are written out in full because the families do not share one pattern: the code
// field is SECTOR_KODU here but GROUP_CODE for groups. The name width also differs, 40 against 50.
const CategoryFamily &sectorFamily()
{
    static const CategoryFamily family{
        QStringLiteral("sector"),      QStringLiteral("SECTORS"),      QStringLiteral("SECTOR_ID"),
        QStringLiteral("SECTOR_KODU"), kSectorNamePrefix,              40,
        QStringLiteral("GEN_SECTORS_ID"), QStringLiteral("PRSECTORS"), QStringLiteral("PRSECTORS_ID"),
        QStringLiteral("GEN_PRSECTORS_ID"), QStringLiteral("SECTORS_ID"), QStringLiteral("Prm_Sector_ID"),
        &LanguageCaptions::sector,     &DataModule::sectors,           &DataModule::sectorSource,
        &DataModule::sectorProducts,   &DataModule::sectorProductSource};
    return family;
}

// The pointers lead to the two statics and stay valid after the returned array is gone.
std::array<const CategoryFamily *, 2> categoryFamilies()
{
    return {&groupFamily(), &sectorFamily()};
}

// Each entry ties a column name to the struct member that holds it, so reading and writing a
// language row can loop over the same table. A new field means a new entry, a larger array size
// here and in the header, and a member in LanguageCaptions.
const std::array<LanguageField, 11> &languageFields()
{
    static const std::array<LanguageField, 11> fields{{
        {"LANGUAGE", 20, &LanguageCaptions::language},
        {"PICTURE_FOLDER", 100, &LanguageCaptions::pictureFolder},
        {"LAN_SECTOR", 50, &LanguageCaptions::sector},
        {"LAN_GROUP", 50, &LanguageCaptions::group},
        {"LAN_PRODUCT", 50, &LanguageCaptions::product},
        {"LAN_PRODUCT_SEARCH", 20, &LanguageCaptions::productSearch},
        {"LAN_HOME_PAGE", 20, &LanguageCaptions::homePage},
        {"LAN_BACK", 20, &LanguageCaptions::back},
        {"LAN_SAVE", 20, &LanguageCaptions::save},
        {"LAN_VIEW", 20, &LanguageCaptions::view},
        {"LAN_PRINT", 20, &LanguageCaptions::print},
    }};
    return fields;
}

// Keeps the order of languageFields(), so a position in one list fits the other.
QStringList languageFieldNames()
{
    QStringList names;
    for (const LanguageField &field : languageFields())
        names << QLatin1String(field.name);
    return names;
}

QList<QStringList> readRows(DataModule &dm, const QString &sql)
{
    Dataset query(QStringLiteral("rows"), dm.database(), dm.transaction(), sql);
    query.open();
    // Either sign of failure raises, so a partly read result is never returned as if it were
    // complete. Fetching everything first also makes the record count below cover the whole
    // result.
    if (!query.fetchAll() || query.hasFailed())
        throw Error(QStringLiteral("The catalogue cannot be read: %1").arg(sql));
    QList<QStringList> rows;
    rows.reserve(query.recordCount());
    const int columns = query.columnCount();
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < columns; ++column)
            fields << query.value(row, column).toString();
        rows << fields;
    }
    return rows;
}

} // namespace catalogue
} // namespace vitrana
