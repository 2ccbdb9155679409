#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/ChildProcess.h"

namespace vitrana {

// An OSTree repository: the published repository a web server serves, and
// a kiosk's own that it pulls into and checks catalogues out of. Commits
// and summaries run Debian's ostree command with an argument list and a
// time limit; what is pulled, read, checked out, pointed at and pruned
// goes through libostree in this process. A failed call raises Error with what
// ostree said. Safe on any thread.
class OstreeRepository
{
public:
    // A commit as its metadata describes it.
    struct Commit
    {
        QString checksum;
        QDateTime time;
        QMap<QString, QString> metadata;
    };

    explicit OstreeRepository(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    bool exists() const;
    // "archive" for one a web server serves as plain files, "bare-user-only"
    // for one whose files are checked out as hard links by an unprivileged
    // user.
    void create(const QString &mode) const;
    void setConfig(const QString &key, const QString &value) const;

    // What a commit is made from and says about itself.
    struct CommitRequest
    {
        QString folder;  // the files, or
        QString treeRef; // the tree of a commit already stored, which becomes the parent
        QString parent;  // for files: the commit this one follows; empty: the branch's head, or none
        QString branch; // empty: a commit no branch points to
        QString subject;
        QDateTime time;
        QMap<QString, QString> metadata;
        QString skipListFile; // paths left out, one per line
        QString gpgKey;
        QString gpgHomedir;
    };
    // The new commit's checksum.
    QString commit(const CommitRequest &request) const;
    // The checksum of a commit's content alone: its file tree.
    QString contentChecksum(const QString &commit) const;
    // The summary file a pull reads first, signed when a key is given.
    void updateSummary(const QString &gpgKey, const QString &gpgHomedir) const;

    // The commit a branch or checksum names; empty when there is none.
    QString resolve(const QString &ref) const;
    Commit describe(const QString &commit) const;
    // The branch's commits, newest first.
    QList<Commit> history(const QString &branch) const;
    // The unpacked bytes of the commit's objects that the repository still
    // lacks, by the sizes its metadata lists; -1 when it lists none.
    qint64 missingBytes(const QString &commit) const;

    // A remote at url that accepts only commits signed by the keys in
    // keyFile, imported into the remote's keyring again when the file
    // changed; one already there with other settings is replaced.
    void ensureRemote(const QString &name, const QString &url, const QString &keyFile) const;
    struct PullOptions
    {
        int timeoutMs = 10 * 60 * 1000;
        int networkRetries = 2;
        bool metadataOnly = false;
        // Off only for a commit already fetched and its signature checked
        // by this process: asked for by checksum, it cannot be another,
        // and the objects under it are checked against its checksums.
        bool verifySignatures = true;
        // Called on another thread when the fetch is still running a
        // moment after its time ran out and it was cancelled: it cannot be
        // had back, and the process must end without returning.
        std::function<void()> stalled;
        QString commit;                // empty: the branch's head; else this commit, as the branch
    };
    // Fetches the branch from the remote in this process, which a
    // bandwidth bound must already hold; raises Error with ostree's
    // message when it cannot (unreachable, refused signature, a commit
    // older than the one held, a full disk, no answer in time).
    void pull(const QString &remote, const QString &branch, const PullOptions &options) const;
    // Drops the remote's summary that ostree keeps between pulls, so the
    // next pull reads the summary the server has now.
    void forgetSummary(const QString &remote) const;
    // The commit's files into folder (which must not exist), hard-linked
    // to the repository's objects.
    void checkout(const QString &commit, const QString &folder) const;
    // Points a local branch at a commit.
    void setRef(const QString &branch, const QString &commit) const;
    // Removes objects no branch reaches any more.
    void prune() const;
    // Whether the repository holds a commit object, whole or fetched only as
    // metadata, that none of kept is: what a prune would take away.
    bool holdsCommitsBesides(const QStringList &kept) const;

    // The ostree command run, for the tests' and tools' messages.
    static QString program();

private:
    ChildProcess::Result run(const QStringList &arguments, int timeoutMs = kDefaultTimeoutMs) const;
    QByteArray runOrThrow(const QStringList &arguments, int timeoutMs = kDefaultTimeoutMs) const;

    static constexpr int kDefaultTimeoutMs = 10 * 60 * 1000;
    QString m_path;
};

} // namespace vitrana
