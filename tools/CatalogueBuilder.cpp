/*
 * Turns a source folder of sheets and PDF documents into a complete catalogue folder. The sheets
 * are read first, then jobs on several threads fill a hidden work folder: one writes the database,
 * the others each copy a document and provide its pictures. The manifest of the previous build
 * decides which pictures can be copied instead of drawn. The jobs share the new manifest and the
 * report's counts, each behind a mutex. Last, the work folder is swapped with the output; if an
 * exception ends the build earlier, the work folder is removed and the old output stays.
 */
#include "tools/CatalogueBuilder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QSettings>

#include "data/CatalogueSchema.h"
#include "platform/CatalogueSwap.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "tools/BuildProgress.h"
#include "tools/CatalogueDatabase.h"
#include "tools/CatalogueSheets.h"
#include "tools/DemoDocuments.h"
#include "tools/PageRenderer.h"
#include "tools/ParallelJobs.h"

namespace vitrana {

namespace {

const QString kNoImage = QStringLiteral("NoImage.jpg");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file \"%1\" cannot be read: %2").arg(native(fileName), file.errorString()));
    return file.readAll();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves no half
    // file under the final name.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(native(fileName), file.errorString()));
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(native(folder)));
}

// What the previous build drew from which PDF content.
class Manifest
{
public:
    // A file that cannot be opened, or one made under another renderer key, gives an empty
    // manifest. Nothing is then found in it, and every document is drawn again.
    static Manifest load(const QString &fileName)
    {
        Manifest manifest;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return manifest;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        if (root.value(QStringLiteral("renderer")).toString() != PageRenderer::settingsKey())
            return manifest;
        const QJsonObject documents = root.value(QStringLiteral("documents")).toObject();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            manifest.m_entries.insert(it.key(), Entry{entry.value(QStringLiteral("sha256")).toString(),
                                                      entry.value(QStringLiteral("pictures")).toInt()});
        }
        return manifest;
    }

    struct Entry
    {
        QString hash;
        int pictures = 0;
    };

    // Matches only when both the path and the content hash agree, so an edited PDF under its old
    // name is drawn again. Takes no lock: the build asks only the previous manifest, which does
    // not change while the jobs run.
    std::optional<Entry> find(const QString &document, const QString &hash) const
    {
        const auto it = m_entries.constFind(document);
        if (it == m_entries.cend() || it->hash != hash)
            return std::nullopt;
        return *it;
    }

    void record(const QString &document, const Entry &entry)
    {
        // Jobs on different threads record their documents in the same manifest, and QHash does
        // not allow inserts at the same time.
        const std::lock_guard lock(m_mutex);
        m_entries.insert(document, entry);
    }

    // Reads the entries without the lock, so it may be called only when no job records any more.
    void save(const QString &fileName) const
    {
        QJsonObject documents;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            documents.insert(it.key(), QJsonObject{{QStringLiteral("sha256"), it->hash},
                                                   {QStringLiteral("pictures"), it->pictures}});
        const QJsonObject root{{QStringLiteral("renderer"), PageRenderer::settingsKey()},
                               {QStringLiteral("documents"), documents}};
        writeFile(fileName, QJsonDocument(root).toJson());
    }

    Manifest() = default;
    // Written out because a std::mutex cannot be moved: the new manifest takes the entries and
    // gets a mutex of its own. load needs it to return by value.
    Manifest(Manifest &&other) noexcept : m_entries(std::move(other.m_entries)) {}

private:
    // Keyed by the document's path relative to the catalogue folder, the same in source and
    // output.
    QHash<QString, Entry> m_entries;
    std::mutex m_mutex;
};

// The folder a build works in until it is complete. Named after the
// process, so a later build can tell a folder left by a build that was
// killed from one still at work, and remove it.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &out)
    {
        const QFileInfo info(out);
        // Beside the output rather than in a temporary folder, because a rename cannot cross file
        // systems.
        m_parent = info.absolutePath();
        m_prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".building-");
        removeAbandoned();
        // For an output /srv/demo and process 4711 this is /srv/.demo.building-4711.
        m_path = m_parent + QLatin1Char('/') + m_prefix + QString::number(::getpid());
        // A killed build may have had the same process number. removeAbandoned keeps such a
        // folder, since that number is now alive as our own, so it is emptied here.
        QDir(m_path).removeRecursively();
        makeFolder(m_path);
    }
    ~WorkFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QString path() const { return m_path; }
    // The folder is in place; nothing is left to remove.
    void release() { m_path.clear(); }

private:
    void removeAbandoned() const
    {
        // The names begin with a dot, so without QDir::Hidden none would be listed.
        const QStringList names = QDir(m_parent).entryList({m_prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
        for (const QString &name : names) {
            bool ok = false;
            const pid_t pid = pid_t(name.mid(m_prefix.size()).toLongLong(&ok));
            // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it
            // is gone; a process of another user gives EPERM, and its folder stays. A name that
            // does not end in a number stays too.
            if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                QDir(m_parent + QLatin1Char('/') + name).removeRecursively();
        }
    }

    QString m_parent;
    QString m_prefix;
    QString m_path;
};

// The folder must end in a slash, as the file name is appended directly.
void writeDefaultSettings(const QString &folder)
{
    const QString fileName = folder + QLatin1String(Settings::kFileName);
    QSettings settings(fileName, QSettings::IniFormat);
    // Embedded Firebird needs no password; a site that adds one must keep
    // this file readable by its owner only.
    settings.setValue(QStringLiteral("Database/UserName"), QLatin1String(Settings::kDefaultUser));
    settings.setValue(QStringLiteral("Link/WebAddress"), QLatin1String(Settings::kDefaultWebAddress));
    // Writes now instead of in the destructor, so that status below can report a failed write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(QStringLiteral("The settings file \"%1\" cannot be written").arg(native(fileName)));
}

// Warnings about content a visitor would find incomplete but that does not
// stop a build.
QStringList contentWarnings(const CatalogueContent &content)
{
    QStringList warnings;
    const int offered = content.offeredLanguages();
    const auto unnamed = [&](const QString &what, const QString &code, const QStringList &names) {
        // Slots count from 1 and the lists from 0. value gives an empty string past the end, so a
        // list that is too short counts as a missing name.
        for (int slot = 1; slot <= offered; ++slot) {
            if (names.value(slot - 1).trimmed().isEmpty())
                warnings << QStringLiteral("%1 %2 has no name in %3")
                                .arg(what, code, content.languages.at(slot - 1).language);
        }
    };
    // Filled while going through the products, so the loops over groups and sectors must come
    // after it. Only whether a code occurs matters below.
    QHash<QString, int> groupUse, sectorUse;
    for (const ProductEntry &product : content.products) {
        unnamed(QStringLiteral("Product"), product.code, product.names);
        for (const QString &group : product.groups)
            ++groupUse[group];
        for (const QString &sector : product.sectors)
            ++sectorUse[sector];
    }
    for (const CategoryEntry &group : content.groups) {
        unnamed(QStringLiteral("Group"), group.code, group.names);
        if (!groupUse.contains(group.code))
            warnings << QStringLiteral("Group %1 has no products").arg(group.code);
    }
    for (const CategoryEntry &sector : content.sectors) {
        unnamed(QStringLiteral("Sector"), sector.code, sector.names);
        if (!sectorUse.contains(sector.code))
            warnings << QStringLiteral("Sector %1 has no products").arg(sector.code);
    }
    return warnings;
}

// A document as the catalogue names it: its language's folder and file.
struct DocumentPlace
{
    QString relative; // "Pictures/EN/KV-1001.pdf"
    QString namedBy;  // the first product and language naming it
};

// Goes through the languages first and the products second, so a document shared by several is
// attributed to the first product of the first language naming it. An empty cell means no
// document.
QList<DocumentPlace> documentPlaces(const CatalogueContent &content)
{
    QList<DocumentPlace> places;
    QSet<QString> seen;
    for (int slot = 1; slot <= int(content.languages.size()); ++slot) {
        const QString folder = ProgramFolder::toNativeRelative(content.languages.at(slot - 1).pictureFolder);
        for (const ProductEntry &product : content.products) {
            const QString document = product.documents.value(slot - 1).trimmed();
            if (document.isEmpty())
                continue;
            // Cleaned, so that different spellings of one path compare equal. Each path may appear
            // only once, or two jobs would write the same target at the same time.
            const QString relative = QDir::cleanPath(folder + QLatin1Char('/') + ProgramFolder::toNativeRelative(document));
            if (seen.contains(relative))
                continue;
            seen.insert(relative);
            places << DocumentPlace{relative, QStringLiteral("product %1 (%2)")
                                                  .arg(product.code, content.languages.at(slot - 1).language)};
        }
    }
    return places;
}

} // namespace

// Throws an Error when the source, a sheet or a file stops the build. Lesser gaps, such as a
// missing document, go into the report's warnings.
BuildReport CatalogueBuilder::build(const QString &sourceName, const QString &outName)
{
    const QString source = QDir(sourceName).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(source).isDir())
        throw Error(QStringLiteral("The source folder \"%1\" does not exist").arg(native(sourceName)));
    const QString out = QDir::cleanPath(QDir(outName).absolutePath());
    makeFolder(QFileInfo(out).absolutePath());

    const CatalogueContent content = readCatalogueSheets(source, m_sheetEncoding);
    BuildReport report;
    report.folder = out;
    report.warnings = contentWarnings(content);
    report.languages = int(content.languages.size());
    report.groups = int(content.groups.size());
    report.sectors = int(content.sectors.size());
    report.products = int(content.products.size());

    WorkFolder work(out);
    const QString folder = work.path() + QLatin1Char('/');
    const QString database = folder + QLatin1String(Settings::kDatabaseFile);
    // Made for each language, even one without documents.
    for (const LanguageRow &language : content.languages)
        makeFolder(folder + ProgramFolder::toNativeRelative(language.pictureFolder));

    // Read from the output as the last build left it; that folder stays untouched until the swap.
    const Manifest previous = Manifest::load(out + QLatin1Char('/') + QLatin1String(kManifestName));
    Manifest next;
    std::mutex countMutex;
    BuildProgress progress(m_progress);
    // The database is written while the first documents are drawn: it
    // waits on the disk more than it works.
    QList<std::function<void()>> jobs{[&] {
        createCatalogue(database);
        // Only this job writes report.keys, so it needs no lock.
        report.keys = writeCatalogueDatabase(content, database);
    }};
    for (const DocumentPlace &place : documentPlaces(content)) {
        // A missing document costs a warning and gets no job, so it does not count towards the
        // progress total either.
        if (!QFileInfo(source + place.relative).isFile()) {
            report.warnings << QStringLiteral("%1, named by %2, is missing").arg(native(place.relative), place.namedBy);
            continue;
        }
        // place is copied because the loop variable is gone when the job runs. Everything else is
        // taken by reference and must outlive runOnAllCores.
        jobs << [&, place] {
            const QByteArray pdf = readFile(source + place.relative);
            const QString hash = QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());
            const QString target = folder + place.relative;
            makeFolder(QFileInfo(target).absolutePath());
            // The document first: its pictures must never be older than it.
            writeFile(target, pdf);
            int pictures = 0;
            bool reused = false;
            if (const auto entry = previous.find(place.relative, hash)) {
                const QString old = out + QLatin1Char('/') + place.relative;
                reused = true;
                // Looks for all the old pictures before copying any. If the entry says 3 and the
                // second is gone, the loop stops there and the document is drawn again.
                for (int number = 1; number <= entry->pictures && reused; ++number)
                    reused = QFileInfo(PageRenderer::picturePath(old, number)).isFile();
                for (int number = 1; reused && number <= entry->pictures; ++number)
                    writeFile(PageRenderer::picturePath(target, number),
                              readFile(PageRenderer::picturePath(old, number)));
                pictures = entry->pictures;
            }
            if (!reused)
                pictures = PageRenderer::renderPictures(pdf, target, native(place.relative));
            // Recorded for reused documents as well, or the next build would not find them and
            // would draw them again.
            next.record(place.relative, Manifest::Entry{hash, pictures});
            {
                const std::lock_guard lock(countMutex);
                ++report.documents;
                report.pictures += pictures;
                // Both branches name a counter, and the one chosen is increased; reused and
                // rendered thus add up to documents.
                ++(reused ? report.reused : report.rendered);
            }
            progress.advance();
        };
    }
    // The database job is left out, since it never calls advance: 12 documents make 13 jobs and a
    // total of 12.
    progress.start(QStringLiteral("Documents"), int(jobs.size()) - 1);
    demo::runOnAllCores(jobs);
    progress.finish();

    // The source's own picture is preferred; without one a substitute is made, so the file is
    // there either way.
    if (QFileInfo(source + kNoImage).isFile())
        writeFile(folder + kNoImage, readFile(source + kNoImage));
    else
        writeNoImage(folder + kNoImage);
    const QString settings = source + QLatin1String(Settings::kFileName);
    if (QFileInfo(settings).isFile())
        writeFile(folder + QLatin1String(Settings::kFileName), readFile(settings));
    else
        writeDefaultSettings(folder);
    // Saved into the new folder after the jobs, so it lists every document and goes into place
    // together with the pictures it describes.
    next.save(folder + QLatin1String(kManifestName));

    // The same swap as a kiosk's update: everything written reaches the
    // disk first (the files the database engine and QSettings wrote
    // included), then the new folder is exchanged with the old in one
    // rename, the old kept as <out>.previous.
    CatalogueSwap::putInPlace(work.path(), out);
    // Only after the swap has returned: if that throws, the destructor still removes the work
    // folder.
    work.release();
    return report;
}

} // namespace vitrana
