#include "tools/CatalogueOutputFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/Error.h"
#include "platform/Settings.h"
#include "tools/CatalogueBuilder.h"

namespace vitrana {

namespace {
// Why an entry of the folder cannot be part of a catalogue; empty when it
// can. `relative` is its path inside the folder.
QString foreignReason(const QFileInfo &entry, const QString &relative)
{
    if (entry.isSymLink())
        return QStringLiteral("a link the build did not make");
    if (entry.isDir())
        return relative == QLatin1String("lib") ? QStringLiteral("a program's library folder") : QString();
    if (!entry.isFile())
        return QStringLiteral("something that is not a file");
    if (entry.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return QStringLiteral("an executable");
    const QString name = entry.fileName();
    if (name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so.")))
        return QStringLiteral("a shared library");
    const bool top = !relative.contains(QLatin1Char('/'));
    if (top) {
        for (const char *written : {Settings::kDatabaseFile, Settings::kFileName, "NoImage.jpg", CatalogueBuilder::kManifestName})
            if (name == QLatin1String(written))
                return QString();
        return QStringLiteral("a file the build did not write");
    }
    // Below the top only the documents and their pictures.
    const QString suffix = entry.suffix().toLower();
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("jpg"))
        return QString();
    return QStringLiteral("a file the build did not write");
}
} // namespace

void CatalogueOutputFolder::refuseForeignContent(const QString &folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isDir() || info.isSymLink())
        throw Error(QStringLiteral("The output \"%1\" is not a folder; give build a folder of its own for the catalogue")
                        .arg(shown));
    const QDir root(info.absoluteFilePath());
    QDirIterator entries(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = root.relativeFilePath(entry.absoluteFilePath());
        const QString reason = foreignReason(entry, relative);
        if (!reason.isEmpty())
            throw Error(QStringLiteral("The output folder \"%1\" holds \"%2\", %3, so it is not a catalogue: build "
                                       "replaces the whole folder and would move that aside with it. Give build a "
                                       "folder that holds only a catalogue or nothing, apart from the program "
                                       "(an installed kiosk's is /var/lib/vitrana/catalogue)")
                            .arg(shown, QDir::toNativeSeparators(relative), reason));
    }
}

} // namespace vitrana
