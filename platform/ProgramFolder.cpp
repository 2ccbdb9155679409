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

} // namespace vitrana
