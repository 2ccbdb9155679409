#include "platform/OstreeRepository.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/Error.h"

namespace vitrana {

namespace {
// ostree prints metadata values in GLib's text form: a string as 'text'.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('\'') || value.front() == QLatin1Char('"'))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QString firstLine(const QByteArray &text)
{
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The keys a commit of ours carries; the others (the sizes) are ostree's.
const QStringList kDescribedKeys = {QStringLiteral("vitrana.version"), QStringLiteral("vitrana.catalogue-time"),
                                    QStringLiteral("vitrana.catalogue-checksum"),
                                    QStringLiteral("vitrana.tool-version"), QStringLiteral("vitrana.catalogue-bytes")};
} // namespace

QString OstreeRepository::program()
{
    return QStringLiteral("ostree");
}

ChildProcess::Result OstreeRepository::run(const QStringList &arguments, int timeoutMs,
                                           const QStringList &wrapper) const
{
    QStringList command = arguments;
    command.insert(1, QStringLiteral("--repo=") + m_path);
    command.prepend(program());
    command = wrapper + command;
    return ChildProcess::run(command.takeFirst(), command, timeoutMs);
}

QByteArray OstreeRepository::runOrThrow(const QStringList &arguments, int timeoutMs, const QStringList &wrapper) const
{
    const ChildProcess::Result result = run(arguments, timeoutMs, wrapper);
    if (result.succeeded())
        return result.output;
    QString said = QString::fromUtf8(result.errors).trimmed();
    if (result.timedOut)
        said = QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000);
    if (said.startsWith(QLatin1String("error: ")))
        said = said.mid(7);
    throw Error(QStringLiteral("ostree %1 in \"%2\": %3").arg(arguments.value(0), m_path, said));
}

bool OstreeRepository::exists() const
{
    return QFileInfo(m_path + QStringLiteral("/config")).isFile() && QFileInfo(m_path + QStringLiteral("/objects")).isDir();
}

void OstreeRepository::create(const QString &mode) const
{
    runOrThrow({QStringLiteral("init"), QStringLiteral("--mode=") + mode});
}

void OstreeRepository::setConfig(const QString &key, const QString &value) const
{
    runOrThrow({QStringLiteral("config"), QStringLiteral("set"), key, value});
}

QString OstreeRepository::commit(const CommitRequest &request) const
{
    QStringList arguments{QStringLiteral("commit"),
                          request.treeRef.isEmpty() ? QStringLiteral("--tree=dir=") + request.folder
                                                    : QStringLiteral("--tree=ref=") + request.treeRef,
                          QStringLiteral("--subject=") + request.subject,
                          // Ours, not the publisher's: a kiosk's user owns what it checks out.
                          QStringLiteral("--owner-uid=0"), QStringLiteral("--owner-gid=0"),
                          QStringLiteral("--canonical-permissions"), QStringLiteral("--no-xattrs"),
                          // What a kiosk still needs of a commit, before it pulls it.
                          QStringLiteral("--generate-sizes")};
    arguments << (request.branch.isEmpty() ? QStringLiteral("--orphan") : QStringLiteral("--branch=") + request.branch);
    if (request.time.isValid())
        arguments << QStringLiteral("--timestamp=") + request.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    for (auto it = request.metadata.cbegin(); it != request.metadata.cend(); ++it)
        arguments << QStringLiteral("--add-metadata-string=%1=%2").arg(it.key(), it.value());
    if (!request.skipListFile.isEmpty())
        arguments << QStringLiteral("--skip-list=") + request.skipListFile;
    if (!request.gpgKey.isEmpty())
        arguments << QStringLiteral("--gpg-sign=") + request.gpgKey;
    if (!request.gpgHomedir.isEmpty())
        arguments << QStringLiteral("--gpg-homedir=") + request.gpgHomedir;
    return firstLine(runOrThrow(arguments));
}

QString OstreeRepository::contentChecksum(const QString &commit) const
{
    static const QRegularExpression line(QStringLiteral("^ContentChecksum:\\s*([0-9a-f]{64})"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(QString::fromUtf8(runOrThrow({QStringLiteral("show"), commit})));
    if (!found.hasMatch())
        throw Error(QStringLiteral("ostree show in \"%1\" gave no content checksum for %2").arg(m_path, commit));
    return found.captured(1);
}

void OstreeRepository::updateSummary(const QString &gpgKey, const QString &gpgHomedir) const
{
    QStringList arguments{QStringLiteral("summary"), QStringLiteral("--update")};
    if (!gpgKey.isEmpty())
        arguments << QStringLiteral("--gpg-sign=") + gpgKey;
    if (!gpgHomedir.isEmpty())
        arguments << QStringLiteral("--gpg-homedir=") + gpgHomedir;
    runOrThrow(arguments);
}

QString OstreeRepository::resolve(const QString &ref) const
{
    const ChildProcess::Result result = run({QStringLiteral("rev-parse"), ref});
    return result.succeeded() ? firstLine(result.output) : QString();
}

OstreeRepository::Commit OstreeRepository::describe(const QString &checksum) const
{
    Commit commit;
    commit.checksum = checksum;
    for (const QString &key : kDescribedKeys) {
        const ChildProcess::Result result = run({QStringLiteral("show"), QStringLiteral("--print-metadata-key=") + key, checksum});
        if (result.succeeded())
            commit.metadata.insert(key, unquoted(QString::fromUtf8(result.output)));
    }
    static const QRegularExpression date(QStringLiteral("^Date:\\s*(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) \\+0000"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found =
        date.match(QString::fromUtf8(runOrThrow({QStringLiteral("log"), checksum})));
    if (found.hasMatch()) {
        commit.time = QDateTime::fromString(found.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        commit.time.setTimeSpec(Qt::UTC);
    }
    return commit;
}

QList<OstreeRepository::Commit> OstreeRepository::history(const QString &branch) const
{
    QList<Commit> commits;
    if (resolve(branch).isEmpty())
        return commits;
    static const QRegularExpression line(QStringLiteral("^commit ([0-9a-f]{64})"), QRegularExpression::MultilineOption);
    const QString log = QString::fromUtf8(runOrThrow({QStringLiteral("log"), branch}));
    for (auto it = line.globalMatch(log); it.hasNext();)
        commits << describe(it.next().captured(1));
    return commits;
}

QString OstreeRepository::sizes(const QString &commit) const
{
    return QString::fromUtf8(runOrThrow({QStringLiteral("show"), QStringLiteral("--print-sizes"), commit}));
}

void OstreeRepository::ensureRemote(const QString &name, const QString &url, const QString &keyFile) const
{
    const ChildProcess::Result known = run({QStringLiteral("remote"), QStringLiteral("show-url"), name});
    if (known.succeeded() && firstLine(known.output) == url) {
        // A key added to the file since is trusted from now on.
        runOrThrow({QStringLiteral("remote"), QStringLiteral("gpg-import"), QStringLiteral("--keyring=") + keyFile, name});
        return;
    }
    if (known.succeeded())
        runOrThrow({QStringLiteral("remote"), QStringLiteral("delete"), name});
    // Every commit and the summary must carry a signature of this key.
    runOrThrow({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--set=gpg-verify=true"),
                QStringLiteral("--set=gpg-verify-summary=true"), QStringLiteral("--gpg-import=") + keyFile, name, url});
}

void OstreeRepository::pull(const QString &remote, const QString &branch, const PullOptions &options) const
{
    QStringList arguments{QStringLiteral("pull"),
                          // A commit older than the one held is a replay.
                          QStringLiteral("--timestamp-check"),
                          // What a kiosk's user may check out: no set-id, nothing others may write.
                          QStringLiteral("--bareuseronly-files"),
                          QStringLiteral("--network-retries=%1").arg(options.networkRetries)};
    if (options.metadataOnly)
        arguments << QStringLiteral("--commit-metadata-only");
    arguments << remote << branch;
    // ostree has no bandwidth setting of its own: trickle shapes the
    // fetch's sockets from outside.
    QStringList wrapper;
    if (options.maxKilobytesPerSecond > 0)
        wrapper = {QStringLiteral("trickle"), QStringLiteral("-s"), QStringLiteral("-d"),
                   QString::number(options.maxKilobytesPerSecond)};
    runOrThrow(arguments, options.timeoutMs, wrapper);
}

void OstreeRepository::checkout(const QString &commit, const QString &folder) const
{
    // User mode, hard links to the objects: a file that did not change
    // costs no space.
    runOrThrow({QStringLiteral("checkout"), QStringLiteral("--user-mode"), QStringLiteral("--require-hardlinks"),
                commit, folder});
}

void OstreeRepository::setRef(const QString &branch, const QString &commit) const
{
    runOrThrow({QStringLiteral("refs"), QStringLiteral("--create=") + branch, commit, QStringLiteral("--force")});
}

void OstreeRepository::prune() const
{
    runOrThrow({QStringLiteral("prune"), QStringLiteral("--refs-only")});
}

} // namespace vitrana
