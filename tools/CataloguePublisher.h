#pragma once

#include <QList>
#include <QString>

#include "tools/OstreeRepository.h"

namespace vitrana {

// What a publish asks for: the catalogue folder, the repository a web
// server serves, and the GPG key that signs (empty for an unsigned
// commit, which no kiosk takes).
struct PublishRequest
{
    QString catalogue;
    QString repository;
    QString gpgKey;
    QString gpgHomedir;
};

struct PublishReport
{
    QString commit;
    QString version;
    qint64 bytes = 0;
    int files = 0;
    bool signedCommit = false;
};

// Publishes a built catalogue for the kiosks: checks it, commits it to an
// OSTree repository in archive mode (plain files a web server serves) on
// the catalogue branch, signs the commit and refreshes the summary the
// kiosks read. The commit's metadata carries the catalogue's version (its
// time and content checksum), its size and the tool's version. A catalogue
// with a finding that would break browsing is refused and nothing is
// written. The site's own settings file and the build's record stay out.
class CataloguePublisher
{
public:
    static constexpr auto kBranch = "vitrana/catalogue";

    PublishReport publish(const PublishRequest &request) const;
    // The published versions, newest first; empty for a repository with
    // none. Raises Error when the folder holds no repository.
    static QList<OstreeRepository::Commit> published(const QString &repository);
    // One line per version for people.
    static QString listing(const QList<OstreeRepository::Commit> &commits);

    // The files of a catalogue folder that are not published.
    static QStringList keptOut();
};

} // namespace vitrana
