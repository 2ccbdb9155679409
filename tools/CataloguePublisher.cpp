#include "tools/CataloguePublisher.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include "platform/Error.h"
#include "tools/ParallelFolderCommit.h"
#include "platform/Settings.h"
#include "tools/CatalogueBuilder.h"
#include "tools/CatalogueCheck.h"

namespace vitrana {

namespace {
// Page pictures are JPEGs already: the archive's compression would spend
// the publish's time for nothing on them. The lowest level still shrinks
// the database, which is mostly empty pages.
constexpr auto kCompressionLevel = "1";
// Commits compressing shares of the files at once: beyond some, the disk
// and the summing of their sizes win nothing.
constexpr int kMostParts = 8;

struct FolderSize
{
    qint64 bytes = 0;
    int files = 0;
};

FolderSize sizeOf(const QString &folder, const QStringList &skipped)
{
    FolderSize size;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (skipped.contains(QDir(folder).relativeFilePath(it.filePath())))
            continue;
        size.bytes += it.fileInfo().size();
        ++size.files;
    }
    return size;
}

// Every attachment writes the database's header. The check of the
// folder's own file made the same catalogue a new database each time it
// was published: a new content checksum, and every kiosk fetched the
// database again. What would break browsing is all in the rows, so a copy
// of the database is checked and the folder is left as it was built.
void refuseBlocking(const QString &folder)
{
    const QTemporaryDir copy;
    const QString database = QLatin1String(Settings::kDatabaseFile);
    if (!copy.isValid() || !QFile::copy(folder + QLatin1Char('/') + database, copy.filePath(database)))
        throw Error(QStringLiteral("The catalogue database of \"%1\" cannot be copied for its check").arg(folder));
    QStringList blocking;
    for (const CheckFinding &finding : CatalogueCheck(copy.path()).blocking())
        blocking << finding.kind + QLatin1Char(' ') + finding.subject;
    if (!blocking.isEmpty())
        throw Error(QStringLiteral("The catalogue \"%1\" is not published: it would break browsing (%2)")
                        .arg(folder, blocking.join(QStringLiteral("; "))));
}

// Kiosks and any cache between them ask the web server whether the
// summary changed by its time, which is in whole seconds: a summary
// rewritten within the second of the last one (or after the clock went
// back) looked unchanged, and a kiosk went on with the old one, or with
// the old one's signature on the new one. Each summary is made later than
// the one it replaces.
void keepSummaryNewer(const QString &repository, const QMap<QString, QDateTime> &before)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(repository + QLatin1Char('/') + it.key());
        const QDateTime written = QFileInfo(file).lastModified().toUTC();
        const qint64 last = it.value().toSecsSinceEpoch();
        if (!written.isValid() || written.toSecsSinceEpoch() > last)
            continue;
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(QDateTime::fromSecsSinceEpoch(last + 1, Qt::UTC),
                                                                  QFileDevice::FileModificationTime))
            throw Error(QStringLiteral("The time of \"%1\" cannot be set: %2").arg(file.fileName(), file.errorString()));
    }
}

QMap<QString, QDateTime> summaryTimes(const QString &repository)
{
    QMap<QString, QDateTime> times;
    for (const QString &name : {QStringLiteral("summary"), QStringLiteral("summary.sig")}) {
        const QFileInfo info(repository + QLatin1Char('/') + name);
        if (info.exists())
            times.insert(name, info.lastModified().toUTC());
    }
    return times;
}

// Versions sort by their time; a publish within the same second as the
// last one still comes after it, or kiosks would take it for a replay.
QDateTime publishTime(const OstreeRepository &repository)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString head = repository.resolve(QLatin1String(CataloguePublisher::kBranch));
    if (!head.isEmpty()) {
        const QDateTime last = repository.describe(head).time;
        if (last.isValid() && now <= last)
            now = last.addSecs(1);
    }
    return now;
}
} // namespace

QStringList CataloguePublisher::keptOut()
{
    // The site's settings may hold a password or a staff PIN's hash; each
    // kiosk keeps its own.
    return {QLatin1String(Settings::kFileName), QLatin1String(CatalogueBuilder::kManifestName)};
}

PublishReport CataloguePublisher::publish(const PublishRequest &request) const
{
    const QString folder = QDir(request.catalogue).absolutePath();
    if (!QFileInfo(folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile)).isFile())
        throw Error(QStringLiteral("\"%1\" holds no catalogue (%2)").arg(request.catalogue, QLatin1String(Settings::kDatabaseFile)));
    refuseBlocking(folder);

    OstreeRepository repository(QDir(request.repository).absolutePath());
    if (!repository.exists()) {
        QDir().mkpath(repository.path());
        repository.create(QStringLiteral("archive"));
    }
    // ostree reads the level from [archive], not [core], where it was
    // set before: the default level 6 took 7.2 s of the demo's commit,
    // level 1 takes 6.2 s. Set at each publish, so a repository made
    // before has it too.
    repository.setConfig(QStringLiteral("archive.zlib-level"), QLatin1String(kCompressionLevel));

    QTemporaryFile skipList;
    if (!skipList.open())
        throw Error(QStringLiteral("A temporary file cannot be made: %1").arg(skipList.errorString()));
    // ostree refuses a skip list naming what is not there.
    for (const QString &name : keptOut()) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + name))
            skipList.write("/" + name.toUtf8() + '\n');
    }
    skipList.close();

    PublishReport report;
    const FolderSize size = sizeOf(folder, keptOut());
    report.bytes = size.bytes;
    report.files = size.files;

    // The content is stored once; the published commit reuses its tree and
    // names it by the checksum ostree gave it. The content's commit follows
    // the last published one, so the branch's history still reaches every
    // version through the two commits each publish makes.
    OstreeRepository::CommitRequest content;
    content.folder = folder;
    content.subject = QStringLiteral("Catalogue content");
    content.skipListFile = skipList.fileName();
    content.parent = repository.resolve(QLatin1String(kBranch));
    // The build used every core; the archive compresses on one per commit.
    const QString stored =
        ParallelFolderCommit(repository).commit(content, std::clamp(QThread::idealThreadCount(), 1, kMostParts));
    const QString checksum = repository.contentChecksum(stored);

    const QDateTime time = publishTime(repository);
    report.version = time.toString(QStringLiteral("yyyyMMdd.HHmmss")) + QLatin1Char('-') + checksum.left(12);
    OstreeRepository::CommitRequest published;
    published.folder = QString(); // the tree of the content commit
    published.branch = QLatin1String(kBranch);
    published.subject = QStringLiteral("Catalogue %1").arg(report.version);
    published.time = time;
    published.metadata = {{QStringLiteral("vitrana.version"), report.version},
                          {QStringLiteral("vitrana.catalogue-time"), time.toString(Qt::ISODate)},
                          {QStringLiteral("vitrana.catalogue-checksum"), checksum},
                          {QStringLiteral("vitrana.catalogue-bytes"), QString::number(report.bytes)},
                          {QStringLiteral("vitrana.tool-version"), QCoreApplication::applicationVersion()}};
    published.gpgKey = request.gpgKey;
    published.gpgHomedir = request.gpgHomedir;
    published.treeRef = stored;
    // No static delta is made. libostree (2022.7) compresses every delta
    // part with LZMA; the "compression" parameter it documents is not
    // read. A delta of an update
    // made the kiosk's pull slower (the pictures' LZMA undone: 0.13 s
    // against 0.08 s by objects) for 3 % fewer bytes; a delta from nothing
    // took 55 s to make, seven times the demo's build, and 7.7 s to pull
    // against 1.3 s by objects. A kiosk's pull only takes one from nothing
    // when it holds no ref of the branch, and its look at the commit
    // first makes one.
    report.commit = repository.commit(published);
    const QMap<QString, QDateTime> before = summaryTimes(repository.path());
    repository.updateSummary(request.gpgKey, request.gpgHomedir);
    keepSummaryNewer(repository.path(), before);
    report.signedCommit = !request.gpgKey.isEmpty();
    return report;
}

QList<OstreeRepository::Commit> CataloguePublisher::published(const QString &repositoryPath)
{
    const OstreeRepository repository(QDir(repositoryPath).absolutePath());
    if (!repository.exists())
        throw Error(QStringLiteral("\"%1\" is no catalogue repository").arg(repositoryPath));
    QList<OstreeRepository::Commit> versions = repository.history(QLatin1String(kBranch));
    // Between two versions stands the commit that stored the later one's files.
    versions.removeIf([](const OstreeRepository::Commit &commit) {
        return !commit.metadata.contains(QStringLiteral("vitrana.version"));
    });
    return versions;
}

QString CataloguePublisher::listing(const QList<OstreeRepository::Commit> &commits)
{
    QString text;
    for (const OstreeRepository::Commit &commit : commits)
        text += QStringLiteral("%1  %2  %3 bytes  tool %4  commit %5\n")
                    .arg(commit.metadata.value(QStringLiteral("vitrana.version"), QStringLiteral("(no version)")),
                         commit.time.toString(Qt::ISODate),
                         commit.metadata.value(QStringLiteral("vitrana.catalogue-bytes"), QStringLiteral("?")),
                         commit.metadata.value(QStringLiteral("vitrana.tool-version"), QStringLiteral("?")),
                         commit.checksum);
    if (commits.isEmpty())
        text = QStringLiteral("No catalogue is published\n");
    return text;
}

} // namespace vitrana
