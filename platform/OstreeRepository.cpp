#include "platform/OstreeRepository.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>

#include <ostree.h>

#include "platform/Error.h"

namespace vitrana {

namespace {
QString firstLine(const QByteArray &text)
{
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The keys a commit of ours carries; the others (the sizes) are ostree's.
const QStringList kDescribedKeys = {QStringLiteral("vitrana.version"), QStringLiteral("vitrana.catalogue-time"),
                                    QStringLiteral("vitrana.catalogue-checksum"),
                                    QStringLiteral("vitrana.tool-version"), QStringLiteral("vitrana.catalogue-bytes")};

// Where libostree reports a failure, and the Error it becomes.
class GErrorSlot
{
public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot &) = delete;
    GErrorSlot &operator=(const GErrorSlot &) = delete;
    ~GErrorSlot() { g_clear_error(&m_error); }
    GError **out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    Error failure(const char *what, const QString &repository) const
    {
        return Error(QStringLiteral("ostree %1 in \"%2\": %3")
                         .arg(QLatin1String(what), repository,
                              m_error ? QString::fromUtf8(m_error->message) : QStringLiteral("failed")));
    }

private:
    GError *m_error = nullptr;
};

// A string libostree hands over, freed with it.
class CString
{
public:
    explicit CString(char *text) : m_text(text) {}
    CString(const CString &) = delete;
    CString &operator=(const CString &) = delete;
    ~CString() { g_free(m_text); }
    explicit operator bool() const { return m_text != nullptr; }
    QString text() const { return m_text ? QString::fromUtf8(m_text) : QString(); }

private:
    char *m_text;
};

// A value libostree hands over, one reference of it.
class Variant
{
public:
    explicit Variant(GVariant *value = nullptr) : m_value(value) {}
    Variant(Variant &&other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    ~Variant()
    {
        if (m_value)
            g_variant_unref(m_value);
    }
    explicit operator bool() const { return m_value != nullptr; }
    GVariant *get() const { return m_value; }

private:
    GVariant *m_value;
};
using CommitVariant = Variant;

// A repository opened with libostree for one call: the questions a sync
// asks of its own repository, each of which took a process of ostree (and
// for "show", a round of gpg processes checking the signature again).
// Each call opens its own, so any thread may.
class OpenedRepository
{
public:
    OpenedRepository(const QString &path, const char *what) : m_path(path), m_what(what)
    {
        GErrorSlot error;
        m_repo = ostree_repo_open_at(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, error.out());
        if (!m_repo)
            throw error.failure(what, path);
    }
    OpenedRepository(const OpenedRepository &) = delete;
    OpenedRepository &operator=(const OpenedRepository &) = delete;
    ~OpenedRepository() { g_object_unref(m_repo); }
    OstreeRepo *get() const { return m_repo; }

    // The checksum a ref ("branch", "remote:branch") or checksum names;
    // empty when there is no such ref.
    QString resolve(const QString &ref) const
    {
        GErrorSlot error;
        char *checksum = nullptr;
        if (!ostree_repo_resolve_rev(m_repo, ref.toUtf8().constData(), TRUE, &checksum, error.out()))
            throw error.failure(m_what, m_path);
        return CString(checksum).text();
    }

    // The commit object; empty when the repository does not hold it.
    CommitVariant commit(const QString &checksum) const
    {
        GErrorSlot error;
        GVariant *variant = nullptr;
        if (!ostree_repo_load_variant_if_exists(m_repo, OSTREE_OBJECT_TYPE_COMMIT, checksum.toUtf8().constData(),
                                                &variant, error.out()))
            throw error.failure(m_what, m_path);
        return CommitVariant(variant);
    }

private:
    QString m_path;
    const char *m_what;
    OstreeRepo *m_repo = nullptr;
};

// A stored folder's files and folders, by their checksums, into a tree
// being made; what is there already of the same name is replaced.
void addStoredTree(OstreeRepo *repo, OstreeMutableTree *tree, const QString &checksum, const QString &path)
{
    GErrorSlot error;
    GVariant *loaded = nullptr;
    if (!ostree_repo_load_variant(repo, OSTREE_OBJECT_TYPE_DIR_TREE, checksum.toUtf8().constData(), &loaded, error.out()))
        throw error.failure("commit", path);
    const Variant contents(loaded);
    const Variant files(g_variant_get_child_value(contents.get(), 0));
    for (gsize index = 0; index < g_variant_n_children(files.get()); ++index) {
        const char *name = nullptr;
        GVariant *bytes = nullptr;
        g_variant_get_child(files.get(), index, "(&s@ay)", &name, &bytes);
        const Variant file(bytes);
        const CString fileChecksum(ostree_checksum_from_bytes_v(file.get()));
        if (!ostree_mutable_tree_replace_file(tree, name, fileChecksum.text().toUtf8().constData(), error.out()))
            throw error.failure("commit", path);
    }
    const Variant folders(g_variant_get_child_value(contents.get(), 1));
    for (gsize index = 0; index < g_variant_n_children(folders.get()); ++index) {
        const char *name = nullptr;
        GVariant *treeBytes = nullptr;
        GVariant *metaBytes = nullptr;
        g_variant_get_child(folders.get(), index, "(&s@ay@ay)", &name, &treeBytes, &metaBytes);
        const Variant subTree(treeBytes);
        const Variant subMeta(metaBytes);
        OstreeMutableTree *folder = nullptr;
        if (!ostree_mutable_tree_ensure_dir(tree, name, &folder, error.out()))
            throw error.failure("commit", path);
        const std::unique_ptr<OstreeMutableTree, decltype(&g_object_unref)> ownedFolder(folder, &g_object_unref);
        ostree_mutable_tree_set_metadata_checksum(folder, CString(ostree_checksum_from_bytes_v(subMeta.get())).text().toUtf8().constData());
        addStoredTree(repo, folder, CString(ostree_checksum_from_bytes_v(subTree.get())).text(), path);
    }
}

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

// The subcommand must come first in arguments, because --repo is inserted right after it:
// {"rev-parse", "main"} runs as "ostree rev-parse --repo=<path> main". A wrapper goes in front of
// the whole command, and its first word becomes the program started.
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
    // A command stopped by the time limit may have printed nothing useful, so the limit replaces
    // its text; 600000 ms reads as "600 s".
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
    if (request.treeRef.isEmpty() && request.parts > 1)
        return commitInParts(request);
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

QString OstreeRepository::commitInParts(const CommitRequest &request) const
{
    QStringList skipped;
    if (!request.skipListFile.isEmpty()) {
        QFile list(request.skipListFile);
        if (!list.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("The skip list \"%1\" cannot be read").arg(request.skipListFile));
        skipped = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The largest files first, each to the share with the fewest bytes so
    // far: the shares take about as long.
    QList<QPair<qint64, QString>> files;
    const QDir root(request.folder);
    QDirIterator it(request.folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString path = QLatin1Char('/') + root.relativeFilePath(it.filePath());
        if (!skipped.contains(path))
            files << qMakePair(it.fileInfo().size(), path);
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const int parts = int(std::min<qsizetype>(request.parts, files.size()));
    if (parts < 2) {
        CommitRequest whole = request;
        whole.parts = 1;
        return commit(whole);
    }
    QList<qint64> bytes(parts, 0);
    QList<QStringList> shares(parts);
    for (const auto &[size, path] : files) {
        const auto least = std::min_element(bytes.begin(), bytes.end()) - bytes.begin();
        bytes[least] += size;
        shares[least] << path;
    }
    // Each part leaves out every other part's files; the folders are in all.
    std::vector<std::unique_ptr<QTemporaryFile>> lists;
    for (int part = 0; part < parts; ++part) {
        lists.push_back(std::make_unique<QTemporaryFile>());
        if (!lists.back()->open())
            throw Error(QStringLiteral("A temporary file cannot be made: %1").arg(lists.back()->errorString()));
        QStringList left = skipped;
        for (int other = 0; other < parts; ++other) {
            if (other != part)
                left << shares.at(other);
        }
        lists.back()->write((left.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        lists.back()->close();
    }
    QStringList commits(parts);
    QStringList failures(parts);
    std::vector<std::thread> running;
    for (int part = 0; part < parts; ++part) {
        CommitRequest share = request;
        share.parts = 1;
        share.parent.clear();
        share.branch.clear();
        share.metadata.clear();
        share.gpgKey.clear();
        share.gpgHomedir.clear();
        share.subject = QStringLiteral("%1, part %2 of %3").arg(request.subject).arg(part + 1).arg(parts);
        share.skipListFile = lists.at(std::size_t(part))->fileName();
        running.emplace_back([this, share, part, &commits, &failures] {
            try {
                commits[part] = commit(share);
            } catch (const Error &error) {
                failures[part] = error.message();
            }
        });
    }
    for (std::thread &thread : running)
        thread.join();
    failures.removeAll(QString());
    if (!failures.isEmpty())
        throw Error(failures.first());
    return commitUnion(commits, request);
}

QString OstreeRepository::commitUnion(const QStringList &parts, const CommitRequest &request) const
{
    const OpenedRepository opened(m_path, "commit");
    OstreeRepo *repo = opened.get();
    GErrorSlot error;
    if (!ostree_repo_prepare_transaction(repo, nullptr, nullptr, error.out()))
        throw error.failure("commit", m_path);
    // Aborted unless it was committed.
    struct Transaction
    {
        OstreeRepo *repo;
        bool open = true;
        ~Transaction()
        {
            if (open)
                ostree_repo_abort_transaction(repo, nullptr, nullptr);
        }
    } transaction{repo};

    OstreeMutableTree *tree = ostree_mutable_tree_new();
    const std::unique_ptr<OstreeMutableTree, decltype(&g_object_unref)> ownedTree(tree, &g_object_unref);
    // The files' sizes, each once, by checksum: the folders' objects of
    // the parts are not the union's, and a few kilobytes of them are in
    // the margin a kiosk keeps.
    QMap<QByteArray, QByteArray> sizes;
    for (const QString &part : parts) {
        const CommitVariant variant = opened.commit(part);
        if (!variant)
            throw Error(QStringLiteral("ostree commit in \"%1\": no commit %2").arg(m_path, part));
        // The stored trees by their checksums: no file is read again, as
        // ostree's own merge of a stored tree into a filled one did.
        const Variant rootTree(g_variant_get_child_value(variant.get(), 6));
        const Variant rootMeta(g_variant_get_child_value(variant.get(), 7));
        ostree_mutable_tree_set_metadata_checksum(tree, CString(ostree_checksum_from_bytes_v(rootMeta.get())).text().toUtf8().constData());
        addStoredTree(repo, tree, CString(ostree_checksum_from_bytes_v(rootTree.get())).text(), m_path);
        const Variant metadata(g_variant_get_child_value(variant.get(), 0));
        const Variant entries(g_variant_lookup_value(metadata.get(), "ostree.sizes", G_VARIANT_TYPE("aay")));
        if (!entries)
            throw Error(QStringLiteral("ostree commit in \"%1\": the part %2 has no sizes").arg(m_path, part));
        for (gsize index = 0; index < g_variant_n_children(entries.get()); ++index) {
            const Variant entry(g_variant_get_child_value(entries.get(), index));
            gsize length = 0;
            const auto *data = static_cast<const char *>(g_variant_get_fixed_array(entry.get(), &length, 1));
            // 32 bytes of checksum, two sizes, the object's type last.
            if (length > 32 && data[length - 1] == char(OSTREE_OBJECT_TYPE_FILE))
                sizes.insert(QByteArray(data, 32), QByteArray(data, qsizetype(length)));
        }
    }
    GFile *unionRoot = nullptr;
    if (!ostree_repo_write_mtree(repo, tree, &unionRoot, nullptr, error.out()))
        throw error.failure("commit", m_path);
    const std::unique_ptr<GFile, decltype(&g_object_unref)> ownedUnion(unionRoot, &g_object_unref);

    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("aay"));
    for (const QByteArray &entry : std::as_const(sizes))
        g_variant_builder_add_value(&entries, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, entry.constData(),
                                                                        gsize(entry.size()), 1));
    GVariantBuilder metadata;
    g_variant_builder_init(&metadata, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&metadata, "{sv}", "ostree.sizes", g_variant_builder_end(&entries));
    char *made = nullptr;
    if (!ostree_repo_write_commit(repo, request.parent.isEmpty() ? nullptr : request.parent.toUtf8().constData(),
                                  request.subject.toUtf8().constData(), nullptr, g_variant_builder_end(&metadata),
                                  OSTREE_REPO_FILE(unionRoot), &made, nullptr, error.out()))
        throw error.failure("commit", m_path);
    const QString checksum = CString(made).text();
    if (!ostree_repo_commit_transaction(repo, nullptr, nullptr, error.out()))
        throw error.failure("commit", m_path);
    transaction.open = false;
    // The parts' commits are no version: only their files and folders stay.
    for (const QString &part : parts) {
        if (!ostree_repo_delete_object(repo, OSTREE_OBJECT_TYPE_COMMIT, part.toUtf8().constData(), nullptr,
                                       error.out()))
            throw error.failure("commit", m_path);
    }
    return checksum;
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

// The summary lists where the branches point, so it is renewed after commit or setRef has moved
// one. Without a key it is left unsigned, which a remote set up by ensureRemote does not accept.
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
