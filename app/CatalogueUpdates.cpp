#include "app/CatalogueUpdates.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "data/BrowsingBlockers.h"
#include "platform/ChildProcess.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

namespace vitrana {

namespace {
// A build swaps folders in a few renames; the check waits until they are
// over.
constexpr int kSettleMs = 1500;

// What the log says when the check gave no findings: its own words when it
// wrote any, else why it could not start or how it ended, so a missing or
// broken tool is never a line that ends at its colon.
QString whyTheCheckFailed(QProcess &check, int exitCode, QProcess::ExitStatus status)
{
    const QString said = QString::fromLocal8Bit(check.readAllStandardError()).trimmed();
    if (!said.isEmpty())
        return said;
    if (check.error() == QProcess::FailedToStart)
        return QStringLiteral("it could not be started: ") + check.errorString();
    if (status == QProcess::CrashExit)
        return QStringLiteral("it crashed: ") + check.errorString();
    if (exitCode != 0 && exitCode != 1)
        return QStringLiteral("it ended with code %1").arg(exitCode);
    return QStringLiteral("its output was not a list of findings");
}
} // namespace

CatalogueUpdates::CatalogueUpdates(const QString &checkProgram, QObject *parent)
    : QObject(parent), m_checkProgram(checkProgram)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &CatalogueUpdates::folderChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &changed) {
        // The parent folder (/tmp, say) may change without pause for reasons
        // of its own; restarting on each of its changes would put the look
        // off for ever. A swap there is done at once; only the catalogue
        // folder's own changes are waited out.
        if (m_settle.isActive() && QDir::cleanPath(changed) != QDir::cleanPath(ProgramFolder::path()))
            return;
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
}

CatalogueUpdates::~CatalogueUpdates()
{
    if (m_check) {
        m_check->disconnect(this);
        m_check->kill();
        m_check->waitForFinished(1000);
    }
}

bool CatalogueUpdates::blocksBrowsing(const QString &findingKind)
{
    return vitrana::blocksBrowsing(findingKind);
}

QString CatalogueUpdates::identity()
{
    struct stat info = {};
    const QByteArray path = QFile::encodeName(ProgramFolder::filePath(QString::fromLatin1(Settings::kDatabaseFile)));
    if (::stat(path.constData(), &info) != 0)
        return QString();
    // Not its size or time: every attachment, the check's and the
    // kiosk's own, writes to the file. A new catalogue is a new file.
    return QStringLiteral("%1:%2").arg(info.st_dev).arg(info.st_ino);
}

void CatalogueUpdates::watch()
{
    const QString folder = QDir::cleanPath(ProgramFolder::path());
    // The folder itself is swapped for another: its parent sees that.
    m_watcher.addPath(folder);
    m_watcher.addPath(QFileInfo(folder).absolutePath());
}

void CatalogueUpdates::startWatching()
{
    watch();
    if (!m_current.isEmpty() && identity() != m_current)
        m_settle.start();
}

void CatalogueUpdates::takenCurrent()
{
    m_current = identity();
    m_ready = false;
}

void CatalogueUpdates::folderChanged()
{
    // A swapped folder is another directory: the watch goes to it anew.
    watch();
    const QString found = identity();
    if (found.isEmpty() || found == m_current || found == m_rejected || found == m_checking || m_ready)
        return;
    if (m_check) {
        // A newer catalogue came while the last was being checked.
        m_settle.start();
        return;
    }
    m_checking = found;
    qCInfo(lcCatalogue).noquote() << "A new catalogue is in the program folder; checking it";
    m_check = new QProcess(this);
    ChildProcess::prepare(*m_check);
    m_check->setProgram(m_checkProgram);
    m_check->setArguments({QStringLiteral("check"), QStringLiteral("--json"), ProgramFolder::path()});
    connect(m_check, &QProcess::finished, this, &CatalogueUpdates::checkFinished);
    connect(m_check, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            checkFinished(-1, QProcess::CrashExit);
    });
    m_check->start();
}

void CatalogueUpdates::checkFinished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *check = m_check.data();
    if (!check)
        return;
    m_check = nullptr;
    check->deleteLater();
    const QString checked = std::exchange(m_checking, QString());
    QStringList blocking;
    bool readable = false;
    if (status == QProcess::NormalExit && (exitCode == 0 || exitCode == 1)) {
        const QJsonDocument findings = QJsonDocument::fromJson(check->readAllStandardOutput());
        readable = findings.isArray();
        for (const QJsonValue &finding : findings.array()) {
            const QJsonObject item = finding.toObject();
            if (blocksBrowsing(item.value(QStringLiteral("kind")).toString()))
                blocking << item.value(QStringLiteral("kind")).toString() + QLatin1Char(' ')
                                + item.value(QStringLiteral("subject")).toString();
        }
    }
    if (!readable || !blocking.isEmpty()) {
        m_rejected = checked;
        qCWarning(lcCatalogue).noquote()
            << "The new catalogue is not taken:"
            << (readable ? blocking.join(QStringLiteral("; "))
                         : QStringLiteral("the check did not run (%1): %2")
                               .arg(check->program(), whyTheCheckFailed(*check, exitCode, status)));
        return;
    }
    if (checked != identity()) {
        // Replaced again while it was being checked.
        m_settle.start();
        return;
    }
    qCInfo(lcCatalogue).noquote() << "The new catalogue passed its check; taken at the next home page";
    m_ready = true;
    Q_EMIT updateReady();
}

} // namespace vitrana
