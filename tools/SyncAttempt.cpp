#include "tools/SyncAttempt.h"

#include <sys/statvfs.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "data/EngineWarmUp.h"
#include "platform/CatalogueSwap.h"
#include "platform/Error.h"
#include "tools/OstreeRepository.h"
#include "platform/Settings.h"
#include "tools/CatalogueCheck.h"

namespace vitrana {

namespace {
constexpr auto kWorkPurpose = "syncing";
// Beyond what the new version's missing objects take: the checkout's
// folders and the database's own copy come on top.
constexpr qint64 kSpareBytes = 4 * 1024 * 1024;

// How an attempt ended early, as the outcome it gives.
struct Stop
{
    SyncOutcome::Kind kind;
    QString reason;
};

// What ostree's own message says about a failed fetch.
SyncOutcome::Kind kindOfFailure(const QString &message)
{
    static const QRegularExpression network(
        QStringLiteral("resolve|connect|Connection|timed out|Timeout|no answer within|partial file|Recv failure|"
                       "Empty reply|HTTP [45]\\d\\d|Server returned|No such file or directory"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refusal(
        QStringLiteral("GPG|signature|timestamp|older|checksum|Corrupted|No space|min-free-space|ref binding"),
        QRegularExpression::CaseInsensitiveOption);
    // A source folder without a repository is not there yet.
    if (message.contains(QLatin1String("no summary found")))
        return SyncOutcome::Kind::Unreachable;
    // A refusal names what was wrong with what did arrive; it wins over
    // the words of a network failure in the same message.
    if (refusal.match(message).hasMatch())
        return SyncOutcome::Kind::Refused;
    if (network.match(message).hasMatch())
        return SyncOutcome::Kind::Unreachable;
    // The web client's own failures, "[code] text", whatever its words
    // ("Failure when receiving data from the peer" for a link cut inside a
    // file): the transfer broke, not what came. Code 23 is a write to the
    // local disk failing, a refusal like a full disk.
    static const QRegularExpression transfer(QStringLiteral("While fetching \\S+: \\[(\\d+)\\]"));
    if (const QRegularExpressionMatch broken = transfer.match(message);
        broken.hasMatch() && broken.captured(1) != QLatin1String("23"))
        return SyncOutcome::Kind::Unreachable;
    return SyncOutcome::Kind::Refused;
}

bool diskFull(const QString &message)
{
    return message.contains(QLatin1String("No space"), Qt::CaseInsensitive)
           || message.contains(QLatin1String("min-free-space"), Qt::CaseInsensitive);
}

struct ShownVersion
{
    QString commit;
    QString version;
    QDateTime time;
};

ShownVersion shownVersion(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(SyncAttempt::kVersionFile));
    ShownVersion shown;
    if (!file.open(QIODevice::ReadOnly))
        return shown;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    shown.commit = record.value(QStringLiteral("commit")).toString();
    shown.version = record.value(QStringLiteral("version")).toString();
    shown.time = QDateTime::fromString(record.value(QStringLiteral("time")).toString(), Qt::ISODate);
    return shown;
}

void writeFileOrThrow(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
}

// The database is written by every attachment: it must be a file of its
// own, not a hard link into the repository, whose object it would change.
void copyOutOfRepository(const QString &fileName)
{
    const QString copy = fileName + QStringLiteral(".copy");
    QFile from(fileName);
    QFile to(copy);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("The catalogue database \"%1\" cannot be copied: %2")
                        .arg(fileName, from.isOpen() ? to.errorString() : from.errorString()));
    // In large pieces: a database of some megabytes is written in a few.
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    while (!from.atEnd()) {
        const QByteArray piece = from.read(kPiece);
        if (piece.isEmpty() || to.write(piece) != piece.size())
            throw Error(QStringLiteral("The catalogue database \"%1\" cannot be copied: %2").arg(fileName, to.errorString()));
    }
    to.close();
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(fileName).constData()) != 0)
        throw Error(QStringLiteral("The catalogue database \"%1\" cannot be replaced").arg(fileName));
}

qint64 freeBytes(const QString &folder)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// A staging folder a fetch left in the repository when the disk filled:
// nothing in it can be finished.
void removePartialFetch(const OstreeRepository &repository)
{
    const QDir tmp(repository.path() + QStringLiteral("/tmp"));
    for (const QString &name : tmp.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QFileInfo entry(tmp.filePath(name));
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// The folder the browser runs from holds the programs: swapping it away
// would take them along.
bool isProgramFolder(const QString &folder)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()) == folder;
}
} // namespace

SyncAttempt::SyncAttempt(SyncSettings settings, QString catalogueFolder)
    : m_settings(std::move(settings)), m_folder(QDir::cleanPath(QDir(catalogueFolder).absolutePath()))
{
}

QString SyncAttempt::repositoryPath(const QString &catalogueFolder)
{
    return QDir::cleanPath(QDir(catalogueFolder).absolutePath()) + QStringLiteral(".ostree");
}

SyncOutcome SyncAttempt::run()
{
    try {
        return attempt();
    } catch (const Stop &stop) {
        SyncOutcome outcome;
        outcome.kind = stop.kind;
        outcome.reason = stop.reason;
        return outcome;
    } catch (const Error &error) {
        SyncOutcome outcome;
        outcome.kind = SyncOutcome::Kind::Refused;
        outcome.reason = error.message();
        return outcome;
    }
}

SyncOutcome SyncAttempt::attempt()
{
    if (!m_settings.enabled())
        throw Stop{SyncOutcome::Kind::Refused, QStringLiteral("no [Sync] Source is set")};
    if (isProgramFolder(m_folder))
        throw Stop{SyncOutcome::Kind::Refused,
                   QStringLiteral("the catalogue folder \"%1\" is the program's own; start the kiosk with "
                                  "--catalogue on a folder of its own").arg(m_folder)};
    if (m_settings.gpgKeyFile.isEmpty() || !QFileInfo(m_settings.gpgKeyFile).isFile())
        throw Stop{SyncOutcome::Kind::Refused,
                   QStringLiteral("no publisher's key: [Sync] GpgKeyFile \"%1\" is not a file").arg(m_settings.gpgKeyFile)};
    const QString parent = QFileInfo(m_folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw Error(QStringLiteral("The folder \"%1\" cannot be made").arg(parent));
    CatalogueSwap::removeAbandoned(m_folder, QLatin1String(kWorkPurpose));
    CatalogueSwap::removeAbandoned(m_folder, QStringLiteral("removing"));

    const OstreeRepository repository(repositoryPath(m_folder));
    if (!repository.exists()) {
        QDir(repository.path()).removeRecursively();
        QDir().mkpath(repository.path());
        repository.create(QStringLiteral("bare-user-only"));
    }
    repository.ensureRemote(QLatin1String(kRemote), m_settings.source, m_settings.gpgKeyFile);

    OstreeRepository::PullOptions options;
    options.timeoutMs = m_settings.timeoutSeconds * 1000;
    if (m_abandon)
        options.stalled = [this, path = repository.path()] {
            SyncOutcome outcome;
            outcome.kind = SyncOutcome::Kind::Unreachable;
            outcome.reason = QStringLiteral("ostree pull in \"%1\": no answer within %2 s").arg(path).arg(m_settings.timeoutSeconds);
            m_abandon(outcome);
        };
    const QString remoteRef = QLatin1String(kRemote) + QLatin1Char(':') + m_settings.branch;
    const QString taken = repository.resolve(QLatin1String(kTakenRef));
    const auto fetch = [&](bool metadataOnly, const QString &commit) {
        options.metadataOnly = metadataOnly;
        options.commit = commit;
        // The commit asked for by checksum was fetched and its signature
        // checked by the look before, in this attempt: a second round of
        // gpg would check the same bytes again.
        options.verifySignatures = commit.isEmpty();
        try {
            repository.pull(QLatin1String(kRemote), m_settings.branch, options);
        } catch (const Error &error) {
            if (diskFull(error.message()))
                removePartialFetch(repository);
            throw Stop{kindOfFailure(error.message()), error.message()};
        }
    };

    // The signed commit alone first: what it is, and what it still needs;
    // from the summary the server has now, which the full fetch then reuses.
    repository.forgetSummary(QLatin1String(kRemote));
    fetch(true, QString());
    const QString head = repository.resolve(remoteRef);
    if (head.isEmpty())
        throw Stop{SyncOutcome::Kind::Refused, QStringLiteral("the source has no branch %1").arg(m_settings.branch)};
    const OstreeRepository::Commit commit = repository.describe(head);
    SyncOutcome outcome;
    outcome.commit = head;
    outcome.version = commit.metadata.value(QStringLiteral("vitrana.version"), head.left(12));
    const ShownVersion shown = shownVersion(m_folder);
    if (head == taken || head == shown.commit) {
        if (head != taken)
            repository.setRef(QLatin1String(kTakenRef), head);
        // The version the last take replaced, and any commit refused
        // after its look, go now, while nobody waits for a new catalogue.
        if (repository.holdsCommitsBesides({head}))
            repository.prune();
        outcome.kind = SyncOutcome::Kind::Current;
        return outcome;
    }
    if (shown.time.isValid() && (!commit.time.isValid() || commit.time <= shown.time)) {
        outcome.kind = SyncOutcome::Kind::Refused;
        outcome.reason = QStringLiteral("it is not newer than the version shown (%1): a replay").arg(shown.version);
        return outcome;
    }
    // An update will be checked, and the engine's first attach in a
    // process costs more than the rest of the check: a worker pays it while
    // the pull waits on the network. Not before the look: started with the
    // attempt, it slowed the look by nearly all it saved (the look loads
    // libraries too, the engine's search for ICU is some 160 dlopen calls,
    // and the loader does one at a time), and an attempt that finds the
    // catalogue current would pay it for nothing. Every way out of the
    // attempt waits for it.
    EngineWarmUp engineWarmUp(m_folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile));
    const qint64 needed = repository.missingBytes(head);
    const qint64 available = freeBytes(parent);
    // The database is copied out of the repository; the one shown tells
    // its size well enough.
    const qint64 database = QFileInfo(m_folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile)).size();
    if (needed >= 0 && available >= 0 && available < needed + database + kSpareBytes) {
        outcome.kind = SyncOutcome::Kind::Refused;
        outcome.reason = QStringLiteral("not enough disk space: it needs %1 bytes, %2 are free")
                             .arg(needed + database + kSpareBytes)
                             .arg(available);
        return outcome;
    }

    // The commit looked at above, not whatever the branch names by now: a
    // publish in between would bring a version that skipped the checks.
    fetch(false, head);
    const QString work = CatalogueSwap::workFolderName(m_folder, QLatin1String(kWorkPurpose));
    try {
        repository.checkout(head, work);
        copyOutOfRepository(work + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile));
        // The kiosk's own settings stay with it.
        const QString settings = m_folder + QLatin1Char('/') + QLatin1String(Settings::kFileName);
        if (QFileInfo(settings).isFile()) {
            const QString kept = work + QLatin1Char('/') + QLatin1String(Settings::kFileName);
            QFile::remove(kept);
            if (!QFile::copy(settings, kept))
                throw Error(QStringLiteral("The settings file \"%1\" cannot be kept").arg(settings));
        }
        const QJsonObject record{{QStringLiteral("commit"), head},
                                 {QStringLiteral("version"), outcome.version},
                                 {QStringLiteral("time"), commit.time.toString(Qt::ISODate)}};
        writeFileOrThrow(work + QLatin1Char('/') + QLatin1String(kVersionFile), QJsonDocument(record).toJson());

        // The files came checked against the signed commit's checksums;
        // what would break browsing is in the database's rows.
        engineWarmUp.finish();
        QStringList blocking;
        for (const CheckFinding &finding : CatalogueCheck(work).blocking())
            blocking << finding.kind + QLatin1Char(' ') + finding.subject;
        if (!blocking.isEmpty())
            throw Error(QStringLiteral("the catalogue check found %1").arg(blocking.join(QStringLiteral("; "))));
        CatalogueSwap::putInPlace(work, m_folder);
    } catch (const Error &error) {
        QDir(work).removeRecursively();
        outcome.kind = SyncOutcome::Kind::Refused;
        outcome.reason = error.message();
        return outcome;
    }
    repository.setRef(QLatin1String(kTakenRef), head);
    // Objects only the previous version used are still in its folder. A
    // prune walks every object the branches reach, a good part of an
    // update's time: the version just replaced waits for the next attempt,
    // which mostly finds the catalogue current. Anything older goes now,
    // so the repository never holds more than the one version behind.
    if (repository.holdsCommitsBesides({taken, head}))
        repository.prune();
    outcome.kind = SyncOutcome::Kind::Taken;
    return outcome;
}

} // namespace vitrana
