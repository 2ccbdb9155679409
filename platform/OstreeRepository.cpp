#include "platform/OstreeRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/Error.h"

namespace vitrana {

namespace {
// A string in GLib's text form, 'text' with a backslash before each quote
// or backslash in it, read back.
QString unescaped(const QString &quoted)
{
    QString value;
    value.reserve(quoted.size());
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted.at(i) == QLatin1Char('\\') && i + 1 < quoted.size())
            ++i;
        value += quoted.at(i);
    }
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
    QStringList arguments{QStringLiteral("commit"), QStringLiteral("--subject=") + request.subject};
    if (request.treeRef.isEmpty()) {
        arguments << QStringLiteral("--tree=dir=") + request.folder
                  // Ours, not the publisher's: a kiosk's user owns what it checks out.
                  << QStringLiteral("--owner-uid=0") << QStringLiteral("--owner-gid=0")
                  << QStringLiteral("--canonical-permissions") << QStringLiteral("--no-xattrs")
                  // What a kiosk still needs of a commit, before it pulls it.
                  << QStringLiteral("--generate-sizes");
        if (!request.parent.isEmpty())
            arguments << QStringLiteral("--parent=") + request.parent;
    } else {
        // A stored tree is ours already. Any of the options above would
        // walk it again, taking every file out of the archive and
        // compressing it anew, as long as the first commit took; so its
        // sizes are kept from the commit that stored it, made the parent.
        arguments << QStringLiteral("--tree=ref=") + request.treeRef << QStringLiteral("--parent=") + request.treeRef
                  << QStringLiteral("--keep-metadata=ostree.sizes");
    }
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
    const QList<Commit> commits = readLog(checksum);
    if (commits.isEmpty() || commits.first().checksum != checksum)
        throw Error(QStringLiteral("ostree log in \"%1\" did not show the commit %2").arg(m_path, checksum));
    return commits.first();
}

QList<OstreeRepository::Commit> OstreeRepository::history(const QString &branch) const
{
    if (resolve(branch).isEmpty())
        return {};
    return readLog(branch);
}

QList<OstreeRepository::Commit> OstreeRepository::readLog(const QString &from) const
{
    // Every commit from this one back, each in GLib's text form, in one
    // call: asking for each key alone took a process each, and "show"
    // would check the signature again with a round of gpg processes.
    const QString log = QString::fromUtf8(runOrThrow({QStringLiteral("log"), QStringLiteral("--raw"), from}));
    static const QRegularExpression header(QStringLiteral("^commit ([0-9a-f]{64})$"), QRegularExpression::MultilineOption);
    // The commit's time is its only number; the metadata holds strings.
    static const QRegularExpression time(QStringLiteral("uint64 (\\d+)"));
    QList<Commit> commits;
    QList<QRegularExpressionMatch> headers;
    for (auto it = header.globalMatch(log); it.hasNext();)
        headers << it.next();
    for (qsizetype i = 0; i < headers.size(); ++i) {
        const qsizetype end = i + 1 < headers.size() ? headers.at(i + 1).capturedStart() : log.size();
        const QString raw = log.mid(headers.at(i).capturedEnd(), end - headers.at(i).capturedEnd());
        Commit commit;
        commit.checksum = headers.at(i).captured(1);
        for (const QString &key : kDescribedKeys) {
            const QRegularExpression entry(QLatin1Char('\'') + QRegularExpression::escape(key)
                                           + QStringLiteral("': <'((?:[^'\\\\]|\\\\.)*)'>"));
            const QRegularExpressionMatch found = entry.match(raw);
            if (found.hasMatch())
                commit.metadata.insert(key, unescaped(found.captured(1)));
        }
        QRegularExpressionMatch last;
        for (auto it = time.globalMatch(raw); it.hasNext();)
            last = it.next();
        if (last.hasMatch())
            commit.time = QDateTime::fromSecsSinceEpoch(last.captured(1).toLongLong(), Qt::UTC);
        commits << commit;
    }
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

void OstreeRepository::forgetSummary(const QString &remote) const
{
    // ostree asks the server whether its kept summary is still current by
    // the summary's time, in whole seconds: one rewritten within the
    // second it was read looks unchanged, and the pull went on with the
    // old one (the old head, or the old signature against the new
    // summary). A summary and its signature are a few hundred bytes.
    const QString kept = m_path + QStringLiteral("/tmp/cache/summaries/") + remote;
    for (const QString &file : {kept, kept + QStringLiteral(".sig")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw Error(QStringLiteral("The kept summary \"%1\" cannot be removed").arg(file));
    }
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
