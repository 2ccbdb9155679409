#pragma once

// Shared by the tests: a sandboxed program folder with a real catalogue
// made by the catalogue writer, and pictures written as real JPEG files.

#include <memory>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "data/CatalogueSchema.h"
#include "data/CatalogueWriter.h"
#include "platform/ProgramFolder.h"

namespace vitrana::test {

// A program folder of its own for one test: embedded Firebird lets only
// one process open a database file, so tests never share one.
class Sandbox
{
public:
    Sandbox() { ProgramFolder::setPath(m_dir.path()); }
    ~Sandbox() { ProgramFolder::setPath(QString()); }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return folder() + relative; }
    QString databasePath() const { return path(QStringLiteral("VITRANA.GDB")); }

    void createCatalogue() { vitrana::createCatalogue(databasePath()); }
    std::unique_ptr<CatalogueWriter> writer() const { return std::make_unique<CatalogueWriter>(databasePath()); }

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
        QVERIFY2(image.save(path(relative), "JPEG", 90), qPrintable(relative));
    }

    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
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

} // namespace vitrana::test
