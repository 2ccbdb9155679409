#include "tools/OstreeRepository.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>

#include <gio/gio.h>
#include <gpgme.h>
#include <ostree.h>

#include "platform/Error.h"
#include "tools/LibOstree.h"

namespace vitrana {

using namespace libostree;

namespace {
// gpgme's first use in a process asks gpgconf where the programs and
// folders are, and each engine its version: six processes, forked from
// one that maps some hundred libraries, for a check that only ever runs
// Debian's gpg with a keyring folder of ostree's. Without gpgconf gpgme
// runs the same /usr/bin/gpg and asks it alone: two. What gpg checks
// is the same. It must come before gpgme's first use, and is ignored
// after it.
void askGpgAlone()
{
    static std::once_flag once;
    std::call_once(once, [] { gpgme_set_global_flag("disable-gpgconf", "1"); });
}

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

ChildProcess::Result OstreeRepository::run(const QStringList &arguments, int timeoutMs) const
{
    QStringList command = arguments;
    command.insert(1, QStringLiteral("--repo=") + m_path);
    return ChildProcess::run(program(), command, timeoutMs);
}

QByteArray OstreeRepository::runOrThrow(const QStringList &arguments, int timeoutMs) const
{
    const ChildProcess::Result result = run(arguments, timeoutMs);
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
    askGpgAlone();
    // The keys are imported into the remote's own keyring, which each check
    // reads as it is; a key file named in the remote (gpgkeypath) is
    // imported anew at every check, a round of gpg and an agent each time.
    // The file's bytes as last imported tell when to import it again, so a
    // key added to the file is trusted from the next attempt, and one taken
    // out of it no longer is.
    QFile keys(keyFile);
    if (!keys.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The publisher's key file \"%1\" cannot be read: %2").arg(keyFile, keys.errorString()));
    const QByteArray keyBytes = keys.readAll();
    const QString importedCopy = m_path + QLatin1Char('/') + name + QStringLiteral(".imported-keys");
    const QString keyring = m_path + QLatin1Char('/') + name + QStringLiteral(".trustedkeys.gpg");
    const QByteArray remote = name.toUtf8();
    const OpenedRepository opened(m_path, "remote");
    GErrorSlot error;
    char *knownUrl = nullptr;
    const bool known = ostree_repo_remote_get_url(opened.get(), remote.constData(), &knownUrl, error.out());
    const QString urlKnown = CString(knownUrl).text();
    bool current = false;
    if (known) {
        char *knownKeys = nullptr;
        if (!ostree_repo_get_remote_option(opened.get(), remote.constData(), "gpgkeypath", nullptr, &knownKeys,
                                           error.out()))
            throw error.failure("remote", m_path);
        gboolean summaryVerified = TRUE;
        if (!ostree_repo_get_remote_boolean_option(opened.get(), remote.constData(), "gpg-verify-summary", FALSE,
                                                   &summaryVerified, error.out()))
            throw error.failure("remote", m_path);
        current = urlKnown == url && !CString(knownKeys) && !summaryVerified;
        // Deleting the remote deletes its keyring too.
        if (!current
            && !ostree_repo_remote_change(opened.get(), nullptr, OSTREE_REPO_REMOTE_CHANGE_DELETE, remote.constData(),
                                          nullptr, nullptr, nullptr, error.out()))
            throw error.failure("remote delete", m_path);
    }
    if (!current) {
        // Every commit must carry a signature of these keys. The summary's
        // own adds nothing to that: what it names is a commit, refused
        // unless signed, bound by its signed metadata to the branch
        // (ostree.ref-binding, which the pull checks) and newer than the
        // one shown; a check of it was a round of gpg on every attempt.
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{s@v}", "gpg-verify", g_variant_new_variant(g_variant_new_string("true")));
        g_variant_builder_add(&options, "{s@v}", "gpg-verify-summary",
                              g_variant_new_variant(g_variant_new_string("false")));
        if (!ostree_repo_remote_change(opened.get(), nullptr, OSTREE_REPO_REMOTE_CHANGE_ADD, remote.constData(),
                                       url.toUtf8().constData(), g_variant_builder_end(&options), nullptr, error.out()))
            throw error.failure("remote add", m_path);
    }
    QFile imported(importedCopy);
    if (QFileInfo(keyring).isFile() && imported.open(QIODevice::ReadOnly) && imported.readAll() == keyBytes)
        return;
    imported.close();
    // The copy goes first: an import cut short is made again.
    for (const QString &stale : {importedCopy, keyring}) {
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            throw Error(QStringLiteral("The file \"%1\" cannot be removed").arg(stale));
    }
    if (!keyBytes.isEmpty() && (uchar(keyBytes.at(0)) & 0x80) != 0) {
        // Binary OpenPGP packets, as gpg --export writes them, are a
        // keyring as they stand: no round of gpg and its agent.
        QSaveFile written(keyring);
        if (!written.open(QIODevice::WriteOnly) || written.write(keyBytes) != keyBytes.size() || !written.commit())
            throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(keyring, written.errorString()));
    } else {
        // Armoured, or not keys at all: gpg reads it, or says so.
        const std::unique_ptr<GInputStream, decltype(&g_object_unref)> stream(
            g_memory_input_stream_new_from_data(g_memdup2(keyBytes.constData(), gsize(keyBytes.size())),
                                                keyBytes.size(), g_free),
            &g_object_unref);
        guint count = 0;
        if (!ostree_repo_remote_gpg_import(opened.get(), remote.constData(), stream.get(), nullptr, &count, nullptr,
                                           error.out()))
            throw error.failure("remote gpg-import", m_path);
        if (count == 0)
            throw Error(QStringLiteral("The publisher's key file \"%1\" holds no key").arg(keyFile));
    }
    QSaveFile copy(importedCopy);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(keyBytes) != keyBytes.size() || !copy.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(importedCopy, copy.errorString()));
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

namespace {
// Cancels a pull that runs out of time, from a thread of its own: the pull
// runs libostree's loop on the caller's thread until it ends. libostree's
// web client does not give up a request the server never answers when it
// is cancelled; a pull still running a moment after its cancel cannot be
// had back, and the stalled handler is called on this thread.
class PullDeadline
{
public:
    static constexpr int kGraceMs = 2000;

    PullDeadline(int timeoutMs, std::function<void()> stalled) : m_cancellable(g_cancellable_new())
    {
        if (timeoutMs > 0)
            m_timer = std::thread([this, timeoutMs, stalled = std::move(stalled)] {
                std::unique_lock<std::mutex> lock(m_mutex);
                const auto finished = [this] { return m_finished; };
                if (m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished))
                    return;
                m_expired = true;
                g_cancellable_cancel(m_cancellable);
                if (!m_done.wait_for(lock, std::chrono::milliseconds(kGraceMs), finished) && stalled)
                    stalled();
            });
    }
    PullDeadline(const PullDeadline &) = delete;
    PullDeadline &operator=(const PullDeadline &) = delete;
    ~PullDeadline()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_timer.joinable())
            m_timer.join();
        g_object_unref(m_cancellable);
    }
    GCancellable *cancellable() const { return m_cancellable; }
    bool expired()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_expired;
    }

private:
    GCancellable *m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_expired = false;
    std::thread m_timer;
};

GVariant *stringArray(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *const items[] = {bytes.constData()};
    return g_variant_new_strv(items, 1);
}
} // namespace

void OstreeRepository::pull(const QString &remote, const QString &branch, const PullOptions &options) const
{
    askGpgAlone();
    // In this process: one start of gpgme for all of an attempt's checks,
    // no ostree process to start and wait for. A bandwidth bound is kept
    // by the process running under trickle as a whole.
    const OpenedRepository opened(m_path, "pull");
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    const auto add = [&builder](const char *key, GVariant *value) {
        g_variant_builder_add(&builder, "{s@v}", key, g_variant_new_variant(value));
    };
    add("refs", stringArray(branch));
    // By the commit's checksum when one is given: the branch may have
    // moved on since that commit was looked at.
    if (!options.commit.isEmpty())
        add("override-commit-ids", stringArray(options.commit));
    // What a kiosk's user may check out: no set-id, nothing others may write.
    int flags = OSTREE_REPO_PULL_FLAGS_BAREUSERONLY_FILES;
    if (options.metadataOnly)
        flags |= OSTREE_REPO_PULL_FLAGS_COMMIT_ONLY;
    add("flags", g_variant_new_int32(flags));
    // A commit older than the one held is a replay.
    add("timestamp-check", g_variant_new_boolean(TRUE));
    add("n-network-retries", g_variant_new_uint32(guint32(std::max(0, options.networkRetries))));
    if (!options.verifySignatures)
        add("gpg-verify", g_variant_new_boolean(FALSE));
    Variant pullOptions(g_variant_ref_sink(g_variant_builder_end(&builder)));

    PullDeadline deadline(options.timeoutMs, options.stalled);
    GErrorSlot error;
    if (ostree_repo_pull_with_options(opened.get(), remote.toUtf8().constData(), pullOptions.get(), nullptr,
                                      deadline.cancellable(), error.out()))
        return;
    if (deadline.expired())
        throw Error(QStringLiteral("ostree pull in \"%1\": no answer within %2 s").arg(m_path).arg(options.timeoutMs / 1000));
    throw error.failure("pull", m_path);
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

bool OstreeRepository::holdsCommitsBesides(const QStringList &kept) const
{
    const OpenedRepository opened(m_path, "list");
    GErrorSlot error;
    GHashTable *commits = nullptr;
    if (!ostree_repo_list_commit_objects_starting_with(opened.get(), "", &commits, nullptr, error.out()))
        throw error.failure("list", m_path);
    bool other = false;
    GHashTableIter iterator;
    gpointer key = nullptr;
    g_hash_table_iter_init(&iterator, commits);
    while (!other && g_hash_table_iter_next(&iterator, &key, nullptr)) {
        const char *checksum = nullptr;
        OstreeObjectType type = OSTREE_OBJECT_TYPE_COMMIT;
        ostree_object_name_deserialize(static_cast<GVariant *>(key), &checksum, &type);
        other = !kept.contains(QString::fromLatin1(checksum));
    }
    g_hash_table_unref(commits);
    return other;
}

} // namespace vitrana
