/*
 * Creates a catalogue only after two checks have passed: nothing stands at the path yet, and its
 * folder exists.
 */
#include "tools/EmptyCatalogue.h"

#include <QDir>
#include <QFileInfo>

#include "data/CatalogueSchema.h"
#include "platform/Error.h"

namespace vitrana {

void refuseExistingCatalogue(const QString &fileName)
{
    const QFileInfo info(fileName);
    // exists() follows a link to its target and is false when that is gone, so the link itself
    // needs the second test.
    if (info.exists() || info.isSymLink())
        throw Error(QStringLiteral("\"%1\" already exists; a catalogue is never overwritten")
                        .arg(QDir::toNativeSeparators(fileName)));
}

void createEmptyCatalogue(const QString &fileName)
{
    refuseExistingCatalogue(fileName);
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        throw Error(QStringLiteral("The folder \"%1\" does not exist")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    createCatalogue(info.absoluteFilePath());
}

} // namespace vitrana
