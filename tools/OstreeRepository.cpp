#include "tools/OstreeRepository.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <ostree.h>

#include "platform/Error.h"
#include "tools/LibOstree.h"

namespace vitrana {

using namespace libostree;

namespace {
QString firstLine(const QByteArray &text)
{
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The keys a commit of ours carries; the others (the sizes) are ostree's.
const QStringList kDescribedKeys = {QStringLiteral("vitrana.version"), QStringLiteral("vitrana.catalogue-time"),
                                    QStringLiteral("vitrana.catalogue-checksum"),
                                    QStringLiteral("vitrana.tool-version"), QStringLiteral("vitrana.catalogue-bytes")};

OstreeRepository::Commit described(const QString &checksum, GVariant *variant)
{
    OstreeRepository::Commit commit;
    commit.checksum = checksum;
    commit.time = QDateTime::fromSecsSinceEpoch(qint64(ostree_commit_get_timestamp(variant)), Qt::UTC);
    const Variant metadata(g_variant_get_child_value(variant, 0));
    for (const QString &key : kDescribedKeys) {
        const Variant value(g_variant_lookup_value(metadata.get(), key.toUtf8().constData(), G_VARIANT_TYPE_STRING));
        if (value)
            commit.metadata.insert(key, QString::fromUtf8(g_variant_get_string(value.get(), nullptr)));
    }
    return commit;
}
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
    GErrorSlot error;
    OstreeRepoMode repositoryMode = OSTREE_REPO_MODE_BARE_USER_ONLY;
    if (!ostree_repo_mode_from_string(mode.toUtf8().constData(), &repositoryMode, error.out()))
        throw error.failure("init", m_path);
    OstreeRepo *made =
        ostree_repo_create_at(AT_FDCWD, QFile::encodeName(m_path).constData(), repositoryMode, nullptr, nullptr, error.out());
    if (!made)
        throw error.failure("init", m_path);
    g_object_unref(made);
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
    const OpenedRepository opened(m_path, "show");
    const CommitVariant variant = opened.commit(commit);
    if (!variant)
        throw Error(QStringLiteral("ostree show in \"%1\": no commit %2").arg(m_path, commit));
    const CString checksum(ostree_commit_get_content_checksum(variant.get()));
    if (!checksum)
        throw Error(QStringLiteral("ostree show in \"%1\" gave no content checksum for %2").arg(m_path, commit));
    return checksum.text();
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
    if (!exists())
        return {};
    try {
        return OpenedRepository(m_path, "rev-parse").resolve(ref);
    } catch (const Error &) {
        // Not a name a ref may have, or a repository that cannot be read:
        // nothing it names.
        return {};
    }
}

OstreeRepository::Commit OstreeRepository::describe(const QString &checksum) const
{
    const OpenedRepository opened(m_path, "log");
    const CommitVariant variant = opened.commit(checksum);
    if (!variant)
        throw Error(QStringLiteral("ostree log in \"%1\" did not show the commit %2").arg(m_path, checksum));
    return described(checksum, variant.get());
}

QList<OstreeRepository::Commit> OstreeRepository::history(const QString &branch) const
{
    if (!exists())
        return {};
    const OpenedRepository opened(m_path, "log");
    QList<Commit> commits;
    // Back to the first commit, or to the first this repository holds
    // only the checksum of.
    for (QString next = opened.resolve(branch); !next.isEmpty();) {
        const CommitVariant variant = opened.commit(next);
        if (!variant)
            break;
        commits << described(next, variant.get());
        const CString parent(ostree_commit_get_parent(variant.get()));
        next = parent.text();
    }
    return commits;
}

qint64 OstreeRepository::missingBytes(const QString &commit) const
{
    const OpenedRepository opened(m_path, "show");
    const CommitVariant variant = opened.commit(commit);
    if (!variant)
        throw Error(QStringLiteral("ostree show in \"%1\": no commit %2").arg(m_path, commit));
    const Variant metadata(g_variant_get_child_value(variant.get(), 0));
    const Variant sizes(g_variant_lookup_value(metadata.get(), "ostree.sizes", nullptr));
    if (!sizes)
        return -1;
    GErrorSlot error;
    GPtrArray *entries = nullptr;
    if (!ostree_commit_get_object_sizes(variant.get(), &entries, error.out()))
        throw error.failure("show", m_path);
    const std::unique_ptr<GPtrArray, decltype(&g_ptr_array_unref)> owned(entries, &g_ptr_array_unref);
    qint64 missing = 0;
    for (guint index = 0; index < entries->len; ++index) {
        const auto *entry = static_cast<const OstreeCommitSizesEntry *>(g_ptr_array_index(entries, index));
        gboolean held = FALSE;
        if (!ostree_repo_has_object(opened.get(), entry->objtype, entry->checksum, &held, nullptr, error.out()))
            throw error.failure("show", m_path);
        if (!held)
            missing += qint64(entry->unpacked);
    }
    return missing;
}

void OstreeRepository::ensureRemote(const QString &name, const QString &url, const QString &keyFile) const
{
    // The remote reads the keys from the file at each check: nothing is
    // imported (an import was a round of gpg processes on every attempt),
    // and a key added to the file is trusted from then on.
    const QString keys = QFileInfo(keyFile).absoluteFilePath();
    const QByteArray remote = name.toUtf8();
    const OpenedRepository opened(m_path, "remote");
    GErrorSlot error;
    char *knownUrl = nullptr;
    const bool known = ostree_repo_remote_get_url(opened.get(), remote.constData(), &knownUrl, error.out());
    const QString urlKnown = CString(knownUrl).text();
    if (known) {
        char *knownKeys = nullptr;
        if (!ostree_repo_get_remote_option(opened.get(), remote.constData(), "gpgkeypath", nullptr, &knownKeys,
                                           error.out()))
            throw error.failure("remote", m_path);
        if (urlKnown == url && CString(knownKeys).text() == keys)
            return;
        if (!ostree_repo_remote_change(opened.get(), nullptr, OSTREE_REPO_REMOTE_CHANGE_DELETE, remote.constData(),
                                       nullptr, nullptr, nullptr, error.out()))
            throw error.failure("remote delete", m_path);
    }
    // Every commit and the summary must carry a signature of these keys.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    for (const char *verified : {"gpg-verify", "gpg-verify-summary"})
        g_variant_builder_add(&options, "{s@v}", verified, g_variant_new_variant(g_variant_new_string("true")));
    g_variant_builder_add(&options, "{s@v}", "gpgkeypath",
                          g_variant_new_variant(g_variant_new_string(QFile::encodeName(keys).constData())));
    if (!ostree_repo_remote_change(opened.get(), nullptr, OSTREE_REPO_REMOTE_CHANGE_ADD, remote.constData(),
                                   url.toUtf8().constData(), g_variant_builder_end(&options), nullptr, error.out()))
        throw error.failure("remote add", m_path);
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
    // By the commit's checksum when one is given: the branch may have
    // moved on since that commit was looked at.
    arguments << remote << (options.commit.isEmpty() ? branch : branch + QLatin1Char('@') + options.commit);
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
    const OpenedRepository opened(m_path, "checkout");
    // User mode, hard links to the objects: a file that did not change
    // costs no space.
    OstreeRepoCheckoutAtOptions options = {};
    options.mode = OSTREE_REPO_CHECKOUT_MODE_USER;
    options.overwrite_mode = OSTREE_REPO_CHECKOUT_OVERWRITE_NONE;
    options.no_copy_fallback = TRUE;
    GErrorSlot error;
    if (!ostree_repo_checkout_at(opened.get(), &options, AT_FDCWD, QFile::encodeName(folder).constData(),
                                 commit.toUtf8().constData(), nullptr, error.out()))
        throw error.failure("checkout", m_path);
}

void OstreeRepository::setRef(const QString &branch, const QString &commit) const
{
    const OpenedRepository opened(m_path, "refs");
    GErrorSlot error;
    if (!ostree_repo_set_ref_immediate(opened.get(), nullptr, branch.toUtf8().constData(), commit.toUtf8().constData(),
                                       nullptr, error.out()))
        throw error.failure("refs", m_path);
}

void OstreeRepository::prune() const
{
    const OpenedRepository opened(m_path, "prune");
    GErrorSlot error;
    gint total = 0;
    gint pruned = 0;
    guint64 bytes = 0;
    if (!ostree_repo_prune(opened.get(), OSTREE_REPO_PRUNE_FLAGS_REFS_ONLY, -1, &total, &pruned, &bytes, nullptr,
                           error.out()))
        throw error.failure("prune", m_path);
}

} // namespace vitrana
