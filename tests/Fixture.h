#pragma once

// Shared by the tests and the benchmarks, so it needs no QtTest: a
// sandboxed program folder with a real catalogue made by the catalogue
// writer, pictures written as real JPEG files, and guards that set the
// program's process-wide settings only for as long as they live.

#include <memory>
#include <optional>
#include <utility>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/MainWindow.h"
#include "data/CatalogueSchema.h"
#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "data/Statement.h"
#include "data/FbClient.h"
#include "platform/DocumentOpener.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"
#include "preview/PreviewWindow.h"

namespace vitrana::test {

// The Firebird client library's name, set while the guard lives; the name
// before is put back, so a test that stops half-way cannot leave its
// library to the next.
class LibraryNameGuard
{
public:
    explicit LibraryNameGuard(const QString &name) : m_previous(FbClient::libraryName())
    {
        FbClient::setLibraryName(name);
    }
    ~LibraryNameGuard() { FbClient::setLibraryName(m_previous); }

    LibraryNameGuard(const LibraryNameGuard &) = delete;
    LibraryNameGuard &operator=(const LibraryNameGuard &) = delete;

private:
    QString m_previous;
};

// The program folder, set while the guard lives. An empty path means the
// folder of the executable; the one set is remembered here, as the program
// only hands out the folder it resolved, so nesting guards keep the outer
// folder and the outermost puts the default back.
class ProgramFolderGuard
{
public:
    explicit ProgramFolderGuard(const QString &path) : m_previous(std::exchange(current(), path))
    {
        ProgramFolder::setPath(path);
    }
    ~ProgramFolderGuard()
    {
        current() = m_previous;
        ProgramFolder::setPath(m_previous);
    }

    ProgramFolderGuard(const ProgramFolderGuard &) = delete;
    ProgramFolderGuard &operator=(const ProgramFolderGuard &) = delete;

private:
    static QString &current()
    {
        static QString path;
        return path;
    }

    QString m_previous;
};

// A program folder of its own for one test or benchmark: embedded Firebird
// lets only one process open a database file, so tests never share one.
// Raises Error when the folder or a file in it cannot be made.
// One environment variable set or removed while it lives.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const QByteArray &value, bool set = true)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

class Sandbox
{
public:
    Sandbox() : m_folder(validPath(m_dir)) {}

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return folder() + relative; }
    // The catalogue file in the folder, unless one on a server is used.
    QString databasePath() const
    {
        return m_databaseName.isEmpty() ? path(QStringLiteral("VITRANA.GDB")) : m_databaseName;
    }
    // A "host:/path" catalogue, reached as the given user, in place of the
    // folder's file.
    void useDatabase(const QString &name, const QString &userName, const QString &password)
    {
        m_databaseName = name;
        m_userName = userName;
        m_password = password;
    }

    void createCatalogue() { vitrana::createCatalogue(databasePath(), m_userName, m_password); }
    std::unique_ptr<CatalogueWriter> writer() const
    {
        return std::make_unique<CatalogueWriter>(databasePath(), m_userName, m_password);
    }

    void makeFolder(const QString &relative) const { QDir().mkpath(path(relative)); }

    // A real JPEG: a coloured page with a dark band, so scaling shows.
    void writeJpeg(const QString &relative, QSize size = QSize(124, 175), QColor colour = Qt::white) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), Qt::darkBlue);
        painter.end();
        if (!image.save(path(relative), "JPEG", 90))
            throw Error(QStringLiteral("cannot write the picture ") + relative);
    }

    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw Error(QStringLiteral("cannot write the file ") + relative);
    }

private:
    static QString validPath(const QTemporaryDir &dir)
    {
        if (!dir.isValid())
            throw Error(QStringLiteral("cannot make a temporary folder"));
        return dir.path();
    }

    QTemporaryDir m_dir;
    ProgramFolderGuard m_folder;
    QString m_databaseName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
};

// A language row whose captions carry the language's code, so a test can
// see which row a caption came from.
inline LanguageRow languageRow(const QString &name, const QString &code)
{
    LanguageRow row;
    row.language = name;
    row.pictureFolder = QStringLiteral("Pictures\\") + code;
    row.sector = QStringLiteral("Sectors ") + code;
    row.group = QStringLiteral("Groups ") + code;
    row.product = QStringLiteral("Products ") + code;
    row.productSearch = QStringLiteral("Search ") + code;
    row.homePage = QStringLiteral("Home ") + code;
    row.back = QStringLiteral("Back ") + code;
    row.save = QStringLiteral("Save ") + code;
    row.view = QStringLiteral("View ") + code;
    row.print = QStringLiteral("Print ") + code;
    return row;
}

// Names of one thing in every slot: "<base> 01", "<base> 02", ...
inline QStringList namesIn(const QString &base, int slots = 5)
{
    QStringList names;
    for (int slot = 1; slot <= slots; ++slot)
        names << base + QLatin1Char(' ') + catalogue::languageSuffix(slot);
    return names;
}

// Ends every attachment to the catalogue but the one it makes itself, as a
// server administrator or a crashed connection would: the attachments
// already open find themselves cut off.
inline void endOtherAttachments(const QString &databasePath)
{
    DataModule other(Transaction::Mode::ReadWrite);
    other.connectDatabase(databasePath, QStringLiteral("SYSDBA"), QString());
    Statement kill(other.database(), other.transaction(),
                   QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    kill.execute();
    other.transaction()->commit();
}

} // namespace vitrana::test
