/*
 * Builds file paths from one base folder, held in a function's static variable: empty means the
 * executable's folder, asked for anew on each call. The variable has no lock, so setPath belongs
 * before other threads start reading. filePath joins without checking; leadsOut is the separate
 * test for stored names.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace vitrana {

namespace {
QString &storedFolder()
{
    static QString folder;
    return folder;
}

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString ProgramFolder::path()
{
    if (storedFolder().isEmpty())
        return withSeparator(QCoreApplication::applicationDirPath());
    return storedFolder();
}

void ProgramFolder::setPath(const QString &folder)
{
    storedFolder() = folder.isEmpty() ? QString() : withSeparator(QDir(folder).absolutePath());
}

QString ProgramFolder::toNativeRelative(const QString &stored)
{
    QString relative = stored;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return relative;
}

QString ProgramFolder::filePath(const QString &relative)
{
    return path() + toNativeRelative(relative);
}

bool ProgramFolder::leadsOut(const QString &stored)
{
    const QString relative = toNativeRelative(stored);
    if (relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative))
        return true;
    // "C:/..." is absolute where the catalogue was written.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        return true;
    // Whole segments are compared, so "a..b.jpg" passes while "pics\..\x", split into "pics", ".."
    // and "x", is reported.
    return relative.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace vitrana
