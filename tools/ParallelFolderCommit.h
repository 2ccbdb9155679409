#pragma once

#include <QString>
#include <QStringList>

#include "tools/OstreeRepository.h"

namespace vitrana {

// A folder committed to an archive repository by several ostree commits at
// once, each compressing a share of the files (an archive's commit
// compresses every file on one core), and then one commit of the union of
// their trees, which is the tree one commit of the folder makes. Its
// metadata lists every file's size, as --generate-sizes does, for the
// kiosks' disk check; the parts' commit objects are deleted.
class ParallelFolderCommit
{
public:
    explicit ParallelFolderCommit(const OstreeRepository &repository) : m_repository(repository) {}
    // request: a folder's commit (its folder, subject, parent, skip list),
    // made unsigned and on no branch. parts: at most this many at once.
    QString commit(const OstreeRepository::CommitRequest &request, int parts) const;

private:
    QString commitUnion(const QStringList &parts, const OstreeRepository::CommitRequest &request) const;

    const OstreeRepository &m_repository;
};

} // namespace vitrana
