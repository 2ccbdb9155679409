/*
 * Splits a folder's files by size into shares, commits the shares on parallel threads, then merges
 * the stored trees into one commit. commit() walks the folder, writes for every part a skip list
 * naming the other parts' files, and passes the resulting checksums to commitUnion(). That one
 * works in a single libostree transaction: it merges the parts' trees by checksum, gathers their
 * size entries and writes the union, and deletes the parts' commits only after the transaction is
 * committed.
 */
#include "tools/ParallelFolderCommit.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryFile>

#include "platform/Error.h"
#include "tools/LibOstree.h"

namespace vitrana {

using namespace libostree;

namespace {
// A stored folder's files and folders, by their checksums, into a tree
// being made; what is there already of the same name is replaced.
void addStoredTree(OstreeRepo *repo, OstreeMutableTree *tree, const QString &checksum, const QString &path)
{
    GErrorSlot error;
    GVariant *loaded = nullptr;
    if (!ostree_repo_load_variant(repo, OSTREE_OBJECT_TYPE_DIR_TREE, checksum.toUtf8().constData(), &loaded, error.out()))
        throw error.failure("commit", path);
    const Variant contents(loaded);
    // A stored folder is a pair: child 0 lists the files by name and checksum, child 1 the
    // subfolders by name, tree checksum and metadata checksum.
    const Variant files(g_variant_get_child_value(contents.get(), 0));
    for (gsize index = 0; index < g_variant_n_children(files.get()); ++index) {
        const char *name = nullptr;
        GVariant *bytes = nullptr;
        // "&s" lends a name that lives inside files, so it is not freed here; "@ay" hands out a
        // reference of its own, which the Variant below holds.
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
        // Returns the folder of that name if an earlier part has already put it there, and makes
        // it otherwise. This is what merges the parts: when one holds /a/x and the next /a/y, the
        // second call adds y beside x.
        if (!ostree_mutable_tree_ensure_dir(tree, name, &folder, error.out()))
            throw error.failure("commit", path);
        const std::unique_ptr<OstreeMutableTree, decltype(&g_object_unref)> ownedFolder(folder, &g_object_unref);
        ostree_mutable_tree_set_metadata_checksum(folder, CString(ostree_checksum_from_bytes_v(subMeta.get())).text().toUtf8().constData());
        // The recursion ends at folders without subfolders; path is passed down unchanged because
        // it only names the repository in errors.
        addStoredTree(repo, folder, CString(ostree_checksum_from_bytes_v(subTree.get())).text(), path);
    }
}
} // namespace

QString ParallelFolderCommit::commit(const OstreeRepository::CommitRequest &request, int most) const
{
    QStringList skipped;
    if (!request.skipListFile.isEmpty()) {
        QFile list(request.skipListFile);
        if (!list.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("The skip list \"%1\" cannot be read").arg(request.skipListFile));
        // Dropping empty parts keeps the newline at the end of the list from becoming an empty
        // path.
        skipped = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The largest files first, each to the share with the fewest bytes so
    // far: the shares take about as long.
    QList<QPair<qint64, QString>> files;
    const QDir root(request.folder);
    // A file this walk missed would be on no part's skip list, and every part would then compress
    // it. Hidden brings in the dot files. Folders are not collected.
    QDirIterator it(request.folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Skip list paths start at the committed folder with a slash: the file pictures/a.jpg
        // below it is compared as "/pictures/a.jpg", and only an exact match leaves it out.
        const QString path = QLatin1Char('/') + root.relativeFilePath(it.filePath());
        if (!skipped.contains(path))
            files << qMakePair(it.fileInfo().size(), path);
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const int parts = int(std::min<qsizetype>(most, files.size()));
    // Nothing to divide when there are no files or only one, or when most is below 2: the request
    // goes to the repository unchanged, as one ordinary commit.
    if (parts < 2)
        return m_repository.commit(request);
    QList<qint64> bytes(parts, 0);
    QList<QStringList> shares(parts);
    // With two parts and sizes 9, 7, 5 and 4, the first share takes 9, the second 7 and then 5 (12
    // in all), and the first takes 4, ending at 13. On a tie the earlier share gets the file.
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
        // Closing flushes the paths to disk, where the commit reads them by file name. The file
        // itself stays until its QTemporaryFile is destroyed, so lists must outlive the threads.
        lists.back()->close();
    }
    // One slot each, written by its own thread alone.
    std::vector<QString> commits(static_cast<std::size_t>(parts));
    std::vector<QString> failures(static_cast<std::size_t>(parts));
    std::vector<std::thread> running;
    for (int part = 0; part < parts; ++part) {
        OstreeRepository::CommitRequest share = request;
        // With parent and branch both empty, a part's commit follows nothing and moves no branch.
        share.parent.clear();
        share.branch.clear();
        share.metadata.clear();
        share.gpgKey.clear();
        share.gpgHomedir.clear();
        share.subject = QStringLiteral("%1, part %2 of %3").arg(request.subject).arg(part + 1).arg(parts);
        share.skipListFile = lists.at(std::size_t(part))->fileName();
        // share and part are copied, since both change or end with the loop's turn. The two
        // vectors are taken by reference and must not be resized while threads run. An exception
        // leaving a thread's function would end the process, so an Error is kept as its message.
        running.emplace_back([this, share, part, &commits, &failures] {
            try {
                commits[std::size_t(part)] = m_repository.commit(share);
            } catch (const Error &error) {
                failures[std::size_t(part)] = error.message();
            }
        });
    }
    // All threads are joined before any failure is raised: destroying a thread that is still
    // joinable terminates the program. Of several failures, the lowest part's is reported.
    for (std::thread &thread : running)
        thread.join();
    for (const QString &failure : failures) {
        if (!failure.isEmpty())
            throw Error(failure);
    }
    return commitUnion(QStringList(commits.begin(), commits.end()), request);
}

QString ParallelFolderCommit::commitUnion(const QStringList &parts, const OstreeRepository::CommitRequest &request) const
{
    const QString &path = m_repository.path();
    const OpenedRepository opened(path, "commit");
    OstreeRepo *repo = opened.get();
    GErrorSlot error;
    if (!ostree_repo_prepare_transaction(repo, nullptr, nullptr, error.out()))
        throw error.failure("commit", path);
    // Aborted unless it was committed.
    struct Transaction
    {
        // Every throw before the commit below passes through this destructor; open is cleared once
        // the transaction is committed, so it is not aborted afterwards.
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
            throw Error(QStringLiteral("ostree commit in \"%1\": no commit %2").arg(path, part));
        // The stored trees by their checksums: no file is read again, as
        // ostree's own merge of a stored tree into a filled one did.
        const Variant rootTree(g_variant_get_child_value(variant.get(), 6));
        // A commit's children 6 and 7 are the checksums of its root folder's tree and metadata.
        // The root has no parent entry to carry its metadata, so it is set here, while
        // addStoredTree() sets that of the subfolders.
        const Variant rootMeta(g_variant_get_child_value(variant.get(), 7));
        ostree_mutable_tree_set_metadata_checksum(tree, CString(ostree_checksum_from_bytes_v(rootMeta.get())).text().toUtf8().constData());
        addStoredTree(repo, tree, CString(ostree_checksum_from_bytes_v(rootTree.get())).text(), path);
        const Variant metadata(g_variant_get_child_value(variant.get(), 0));
        const Variant entries(g_variant_lookup_value(metadata.get(), "ostree.sizes", G_VARIANT_TYPE("aay")));
        // A part without sizes stops the union, as its files would be missing from the merged
        // list.
        if (!entries)
            throw Error(QStringLiteral("ostree commit in \"%1\": the part %2 has no sizes").arg(path, part));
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
    // Stores the merged folders as tree objects and returns the root that the commit below refers
    // to.
    if (!ostree_repo_write_mtree(repo, tree, &unionRoot, nullptr, error.out()))
        throw error.failure("commit", path);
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
    // An empty parent is passed as null, which makes a commit without one. Parent and subject are
    // what the union takes from the request.
    if (!ostree_repo_write_commit(repo, request.parent.isEmpty() ? nullptr : request.parent.toUtf8().constData(),
                                  request.subject.toUtf8().constData(), nullptr, g_variant_builder_end(&metadata),
                                  OSTREE_REPO_FILE(unionRoot), &made, nullptr, error.out()))
        throw error.failure("commit", path);
    const QString checksum = CString(made).text();
    if (!ostree_repo_commit_transaction(repo, nullptr, nullptr, error.out()))
        throw error.failure("commit", path);
    transaction.open = false;
    // The parts' commits are no version: only their files and folders stay.
    for (const QString &part : parts) {
        if (!ostree_repo_delete_object(repo, OSTREE_OBJECT_TYPE_COMMIT, part.toUtf8().constData(), nullptr,
                                       error.out()))
            throw error.failure("commit", path);
    }
    return checksum;
}

} // namespace vitrana
