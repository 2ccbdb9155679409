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

#include "data/BrowsingBlockers.h"
#include "data/CatalogueTables.h"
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

// "Group" for "group": findings name their subject with a capital.
QString capitalised(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1);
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
            // The size the product page shows a picture at: decoding to it
            // reads every byte of the file, as the browser does, at a
            // fraction of the cost.
            JpegLoader::load(picture, catalogue::kProductPictureBox);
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
    return collect(true);
}

QList<CheckFinding> CatalogueCheck::blocking() const
{
    QList<CheckFinding> list = collect(false);
    list.removeIf([](const CheckFinding &finding) { return !blocksBrowsing(finding.kind); });
    return list;
}

QList<CheckFinding> CatalogueCheck::collect(bool documents) const
{
    const QString folder = QDir(m_folder).absolutePath() + QLatin1Char('/');
    const QString databasePath = folder + QLatin1String(Settings::kDatabaseFile);
    if (!QFileInfo(databasePath).isFile())
        throw Error(QStringLiteral("\"%1\" holds no catalogue database").arg(QDir::toNativeSeparators(databasePath)));
    DataModule dm;
    dm.connectDatabase(databasePath, QStringLiteral("SYSDBA"), QString());
    Findings findings;

    QList<Language> languages;
    for (const QStringList &row : catalogue::readRows(dm, QStringLiteral("select LANGUAGE, PICTURE_FOLDER from LANGUAGE"))) {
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

    for (const catalogue::CategoryFamily *family : catalogue::categoryFamilies()) {
        const QString what = capitalised(family->what);
        for (const QStringList &row :
             catalogue::readRows(dm, QStringLiteral("select %1, %2, %3 from %4 order by %1")
                                         .arg(family->key, family->codeField,
                                              family->nameFields().join(QStringLiteral(", ")), family->table)))
            checkNames(QStringLiteral("%1 %2").arg(what, row.at(1)), row.mid(2));
        for (const QStringList &row : catalogue::readRows(
                 dm, QStringLiteral("select c.%1, c.%2 from %3 c where not exists (select 1 from %4 l join DATA d "
                                    "on d.PRODUCT_ID = l.PRODUCT_ID where l.%5 = c.%1) order by c.%1")
                         .arg(family->key, family->codeField, family->table, family->linkTable,
                              family->linkCategory)))
            findings.add(kEmptyCategory, QStringLiteral("%1 %2").arg(what, row.at(1)), QStringLiteral("has no products"));
        for (const QStringList &row : catalogue::readRows(
                 dm, QStringLiteral("select l.%1, l.PRODUCT_ID, l.%2 from %3 l "
                                    "where not exists (select 1 from DATA d where d.PRODUCT_ID = l.PRODUCT_ID) "
                                    "or not exists (select 1 from %4 c where c.%5 = l.%2) order by l.%1")
                         .arg(family->linkKey, family->linkCategory, family->linkTable, family->table, family->key)))
            findings.add(kBrokenLink, QStringLiteral("%1 row %2").arg(family->linkTable, row.at(0)),
                         QStringLiteral("links product %1 to %2 %3, and one of them does not exist")
                             .arg(row.at(1), family->what, row.at(2)));
    }

    const struct
    {
        QString what;
        QString table;
        QString code;
    } codeTables[] = {{capitalised(catalogue::groupFamily().what), catalogue::groupFamily().table,
                       catalogue::groupFamily().codeField},
                      {capitalised(catalogue::sectorFamily().what), catalogue::sectorFamily().table,
                       catalogue::sectorFamily().codeField},
                      {QStringLiteral("Product"), QStringLiteral("DATA"), QStringLiteral("PRODUCT_CODE")}};
    for (const auto &tables : codeTables) {
        for (const QStringList &row :
             catalogue::readRows(dm, QStringLiteral("select %1, count(*) from %2 where %1 is not null and %1 <> '' "
                                                    "group by %1 having count(*) > 1 order by %1")
                                         .arg(tables.code, tables.table)))
            findings.add(kDuplicateCode, QStringLiteral("%1 %2").arg(tables.what, row.at(0)),
                         QStringLiteral("the code is used %1 times").arg(row.at(1)));
    }

    QStringList productColumns;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        productColumns << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    QList<std::function<void()>> documentJobs;
    for (const QStringList &row :
         catalogue::readRows(dm, QStringLiteral("select PRODUCT_CODE, %1 from DATA order by PRODUCT_ID")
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
            if (documents)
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
