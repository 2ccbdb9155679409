#include "tools/CatalogueCheck.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/JpegLoader.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "tools/PageRenderer.h"
#include "tools/ParallelJobs.h"

namespace vitrana {

namespace {

// The browser offers the first five languages only.
constexpr int kOfferedLanguages = 5;
// The size the product page shows a picture at: decoding to it reads every
// byte of the file, as the browser does, at a fraction of the cost.
const QSize kShownSize(270, 350);

QList<QStringList> queryRows(DataModule &dm, const QString &sql)
{
    Dataset query(QStringLiteral("check"), dm.database(), dm.transaction(), sql);
    query.open();
    if (!query.fetchAll() || query.hasFailed())
        throw Error(QStringLiteral("The catalogue cannot be read: %1").arg(sql));
    QList<QStringList> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < query.columnCount(); ++column)
            fields << query.value(row, column).toString();
        rows << fields;
    }
    return rows;
}

QString columnList(const QString &prefix, int columns)
{
    QStringList names;
    for (int column = 1; column <= columns; ++column)
        names << prefix + catalogue::languageSuffix(column);
    return names.join(QStringLiteral(", "));
}

// One kind of category and its link table, for the questions asked of both.
struct CategoryTables
{
    const char *what;
    const char *table;
    const char *key;
    const char *code;
    QString namePrefix;
    const char *linkTable;
    const char *linkKey;
};

const CategoryTables kCategoryTables[] = {
    {"Group", "GROUPS", "GROUP_ID", "GROUP_CODE", catalogue::kGroupNamePrefix, "PRGROUPS", "GROUPS_ID"},
    {"Sector", "SECTORS", "SECTOR_ID", "SECTOR_KODU", catalogue::kSectorNamePrefix, "PRSECTORS", "SECTORS_ID"},
};

class Findings
{
public:
    void add(const char *kind, const QString &subject, const QString &detail)
    {
        const std::lock_guard lock(m_mutex);
        m_list << CheckFinding{QLatin1String(kind), subject, detail};
    }
    QList<CheckFinding> take() { return std::move(m_list); }

private:
    std::mutex m_mutex;
    QList<CheckFinding> m_list;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct Language
{
    QString name;
    QString folder; // absolute, with a trailing separator; empty when unsafe
};

// The pictures of one product document in one language.
void checkDocument(const QString &pdfPath, const QString &subject, Findings &findings)
{
    const QFileInfo pdf(pdfPath);
    int expected = 1;
    if (!pdf.isFile()) {
        findings.add(CatalogueCheck::kMissingDocument, subject, QStringLiteral("%1 is missing").arg(native(pdfPath)));
    } else {
        QFile file(pdfPath);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                expected = std::min(PageRenderer::kPictures, PageRenderer::pageCount(file.readAll(), native(pdfPath)));
            } catch (const Error &error) {
                findings.add(CatalogueCheck::kMissingDocument, subject, error.message());
            }
        }
    }
    for (int number = 1; number <= PageRenderer::kPictures; ++number) {
        const QString picture = PageRenderer::picturePath(pdfPath, number);
        const QFileInfo info(picture);
        if (!info.isFile()) {
            if (number <= expected)
                findings.add(CatalogueCheck::kMissingPicture, subject, QStringLiteral("%1 is missing").arg(native(picture)));
            continue;
        }
        try {
            JpegLoader::load(picture, kShownSize);
        } catch (const Error &error) {
            findings.add(CatalogueCheck::kUndecodablePicture, subject,
                         QStringLiteral("%1: %2").arg(native(picture), error.message()));
            continue;
        }
        if (pdf.isFile() && info.lastModified() < pdf.lastModified())
            findings.add(CatalogueCheck::kStalePicture, subject,
                         QStringLiteral("%1 is older than %2").arg(native(picture), native(pdfPath)));
    }
}

} // namespace



QList<CheckFinding> CatalogueCheck::run() const
{
    const QString folder = QDir(m_folder).absolutePath() + QLatin1Char('/');
    const QString databasePath = folder + QLatin1String(Settings::kDatabaseFile);
    if (!QFileInfo(databasePath).isFile())
        throw Error(QStringLiteral("\"%1\" holds no catalogue database").arg(QDir::toNativeSeparators(databasePath)));
    DataModule dm;
    dm.connectDatabase(databasePath, QStringLiteral("SYSDBA"), QString());
    Findings findings;

    QList<Language> languages;
    for (const QStringList &row : queryRows(dm, QStringLiteral("select LANGUAGE, PICTURE_FOLDER from LANGUAGE"))) {
        Language language{row.at(0), QString()};
        const QString subject = QStringLiteral("Language %1").arg(language.name);
        if (ProgramFolder::leadsOut(row.at(1))) {
            findings.add(kUnsafeName, subject, QStringLiteral("picture folder \"%1\" leads out of the catalogue").arg(row.at(1)));
        } else {
            language.folder = folder + ProgramFolder::toNativeRelative(row.at(1)) + QLatin1Char('/');
            if (!QFileInfo(language.folder).isDir())
                findings.add(kMissingLanguageFolder, subject,
                             QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(language.folder)));
        }
        languages << language;
    }
    const int slots = std::min(int(languages.size()), catalogue::kLanguageColumns);
    const int offered = std::min(slots, kOfferedLanguages);
    const auto checkNames = [&](const QString &subject, const QStringList &names) {
        for (int slot = 1; slot <= offered; ++slot) {
            if (names.value(slot - 1).trimmed().isEmpty())
                findings.add(kMissingName, subject, QStringLiteral("no name in %1").arg(languages.at(slot - 1).name));
        }
    };

    for (const CategoryTables &tables : kCategoryTables) {
        const QString what = QLatin1String(tables.what);
        for (const QStringList &row :
             queryRows(dm, QStringLiteral("select %1, %2, %3 from %4 order by %1")
                               .arg(QLatin1String(tables.key), QLatin1String(tables.code),
                                    columnList(tables.namePrefix, catalogue::kLanguageColumns),
                                    QLatin1String(tables.table))))
            checkNames(QStringLiteral("%1 %2").arg(what, row.at(1)), row.mid(2));
        for (const QStringList &row :
             queryRows(dm, QStringLiteral("select c.%1, c.%2 from %3 c where not exists (select 1 from %4 l join DATA d "
                                          "on d.PRODUCT_ID = l.PRODUCT_ID where l.%5 = c.%1) order by c.%1")
                               .arg(QLatin1String(tables.key), QLatin1String(tables.code), QLatin1String(tables.table),
                                    QLatin1String(tables.linkTable), QLatin1String(tables.linkKey))))
            findings.add(kEmptyCategory, QStringLiteral("%1 %2").arg(what, row.at(1)), QStringLiteral("has no products"));
        for (const QStringList &row :
             queryRows(dm, QStringLiteral("select l.%1_ID, l.PRODUCT_ID, l.%2 from %1 l "
                                          "where not exists (select 1 from DATA d where d.PRODUCT_ID = l.PRODUCT_ID) "
                                          "or not exists (select 1 from %3 c where c.%4 = l.%2) order by l.%1_ID")
                               .arg(QLatin1String(tables.linkTable), QLatin1String(tables.linkKey),
                                    QLatin1String(tables.table), QLatin1String(tables.key))))
            findings.add(kBrokenLink, QStringLiteral("%1 row %2").arg(QLatin1String(tables.linkTable), row.at(0)),
                         QStringLiteral("links product %1 to %2 %3, and one of them does not exist")
                             .arg(row.at(1), what.toLower(), row.at(2)));
    }

    const struct
    {
        const char *what;
        const char *table;
        const char *code;
    } codeTables[] = {{"Group", "GROUPS", "GROUP_CODE"}, {"Sector", "SECTORS", "SECTOR_KODU"}, {"Product", "DATA", "PRODUCT_CODE"}};
    for (const auto &tables : codeTables) {
        for (const QStringList &row :
             queryRows(dm, QStringLiteral("select %1, count(*) from %2 where %1 is not null and %1 <> '' "
                                          "group by %1 having count(*) > 1 order by %1")
                               .arg(QLatin1String(tables.code), QLatin1String(tables.table))))
            findings.add(kDuplicateCode, QStringLiteral("%1 %2").arg(QLatin1String(tables.what), row.at(0)),
                         QStringLiteral("the code is used %1 times").arg(row.at(1)));
    }

    QStringList productColumns;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        productColumns << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    QList<std::function<void()>> documentJobs;
    for (const QStringList &row :
         queryRows(dm, QStringLiteral("select PRODUCT_CODE, %1 from DATA order by PRODUCT_ID")
                           .arg(productColumns.join(QStringLiteral(", "))))) {
        const QString subject = QStringLiteral("Product %1").arg(row.at(0));
        QStringList names;
        for (int column = 0; column < catalogue::kLanguageColumns; ++column)
            names << row.at(1 + 2 * column);
        checkNames(subject, names);
        for (int slot = 1; slot <= slots; ++slot) {
            const QString document = row.at(2 * slot);
            if (document.trimmed().isEmpty())
                continue;
            const QString where = QStringLiteral("%1 (%2)").arg(subject, languages.at(slot - 1).name);
            if (ProgramFolder::leadsOut(document)) {
                findings.add(kUnsafeName, where, QStringLiteral("document \"%1\" leads out of its folder").arg(document));
                continue;
            }
            if (languages.at(slot - 1).folder.isEmpty())
                continue;
            const QString pdfPath = languages.at(slot - 1).folder + ProgramFolder::toNativeRelative(document);
            documentJobs << [pdfPath, where, &findings] { checkDocument(pdfPath, where, findings); };
        }
    }
    demo::runOnAllCores(documentJobs);

    const QString noImage = folder + QStringLiteral("NoImage.jpg");
    if (!QFileInfo(noImage).isFile())
        findings.add(kMissingPicture, QStringLiteral("Fallback picture"),
                     QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(noImage)));

    QList<CheckFinding> list = findings.take();
    // Documents are looked at on all cores; the report keeps one order.
    std::stable_sort(list.begin(), list.end(), [](const CheckFinding &a, const CheckFinding &b) {
        return std::tie(a.kind, a.subject, a.detail) < std::tie(b.kind, b.subject, b.detail);
    });
    return list;
}

QString CatalogueCheck::report(const QList<CheckFinding> &findings)
{
    QString text;
    for (const CheckFinding &finding : findings)
        text += QStringLiteral("%1: %2: %3\n").arg(finding.kind, finding.subject, finding.detail);
    text += findings.isEmpty() ? QStringLiteral("No findings: the catalogue is complete.\n")
                               : QStringLiteral("%1 findings.\n").arg(findings.size());
    return text;
}

QByteArray CatalogueCheck::json(const QList<CheckFinding> &findings)
{
    QJsonArray array;
    for (const CheckFinding &finding : findings)
        array.append(QJsonObject{{QStringLiteral("kind"), finding.kind},
                                 {QStringLiteral("subject"), finding.subject},
                                 {QStringLiteral("detail"), finding.detail}});
    return QJsonDocument(array).toJson();
}

} // namespace vitrana
