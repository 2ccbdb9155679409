/*
 * Writes a tiny catalogue source to disk and turns a built catalogue into plain values that tests
 * can compare. smallContent() supplies the sheets, and writeSmallSources() adds the PDFs its
 * products name. On the reading side, snapshot() maps files to hashes, while catalogueRows()
 * gathers text rows through queryRows(). queryRows() and execute() each open a connection of their
 * own for the one call, and file helpers throw Error when a file cannot be read or written.
 */
#pragma once

// Catalogue sources as an author keeps them, written by the tests that
// build catalogues, and ways to read back what a build made: every file's
// hash and every row of the database.

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "data/CatalogueSchema.h"
#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "data/Statement.h"
#include "platform/Error.h"
#include "tools/CatalogueSheets.h"
#include "tools/JpegPdfWriter.h"

namespace vitrana::test {

inline QByteArray jpegPage(QColor colour)
{
    QImage image(124, 175, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the page's content
    // predictable.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image))
        throw Error(QStringLiteral("cannot encode a test page"));
    return bytes;
}

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    // Missing parent folders are made here; if that fails, the open below fails and raises the
    // error. An existing file is overwritten.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("cannot write ") + fileName);
}

inline void writePdf(const QString &fileName, int pages, QColor colour = Qt::white)
{
    // All pages carry the same picture, so the page count and the colour can be varied
    // independently: another colour gives a file with other content but as many pages.
    QList<QByteArray> jpegs;
    for (int page = 0; page < pages; ++page)
        jpegs << jpegPage(colour);
    writeBytes(fileName, demo::pdfFromJpegPages(jpegs, QStringLiteral("test")));
}

// Two languages, one group and one sector, two products in both with
// documents: P1 of two pages, P2 of one. Nothing a check would find.
inline CatalogueContent smallContent()
{
    CatalogueContent content;
    LanguageRow english;
    english.language = QStringLiteral("English");
    english.pictureFolder = QStringLiteral("Pictures\\EN");
    LanguageRow turkish;
    turkish.language = QStringLiteral("Türkçe");
    turkish.pictureFolder = QStringLiteral("Pictures\\TR");
    // This order fixes the order of every name and document list below: the first entry is
    // English, the second Turkish.
    content.languages = {english, turkish};
    content.groups = {CategoryEntry{QStringLiteral("G1"), {QStringLiteral("Tiles"), QStringLiteral("Karolar")}}};
    content.sectors = {CategoryEntry{QStringLiteral("S1"), {QStringLiteral("Hotels"), QStringLiteral("Oteller")}}};
    for (const char *code : {"P1", "P2"}) {
        ProductEntry product;
        product.code = QLatin1String(code);
        product.names = {QStringLiteral("Tile ") + product.code, QStringLiteral("Karo ") + product.code};
        // Both languages use the same file name; the picture folder tells them apart, as in
        // Pictures/EN/P1.pdf and Pictures/TR/P1.pdf.
        product.documents = {product.code + QStringLiteral(".pdf"), product.code + QStringLiteral(".pdf")};
        // These codes must match the group and sector entries above, since the links are made by
        // code.
        product.groups = {QStringLiteral("G1")};
        product.sectors = {QStringLiteral("S1")};
        content.products << product;
    }
    return content;
}

inline void writeSmallSources(const QString &source)
{
    writeCatalogueSheets(smallContent(), source);
    // Folders and file names must agree with smallContent(). Each language gets P1 with two pages
    // and P2 with one, so four files in all.
    for (const char *language : {"EN", "TR"}) {
        writePdf(QStringLiteral("%1/Pictures/%2/P1.pdf").arg(source, QLatin1String(language)), 2);
        writePdf(QStringLiteral("%1/Pictures/%2/P2.pdf").arg(source, QLatin1String(language)), 1);
    }
}

// Every file below a folder with a hash of its content.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so that leftovers with a dot name show up too. Folders are not
    // listed, so an empty one leaves no trace in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot read ") + path);
        // Keys are relative to the folder, so snapshots of two different folders can be compared
        // directly.
        files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

inline QStringList queryRows(const QString &database, const QString &sql)
{
    DataModule dm;
    dm.connectDatabase(database, QStringLiteral("SYSDBA"), QString());
    // Declared after dm, so the query is destroyed before the connection it uses.
    Dataset query(QStringLiteral("query"), dm.database(), dm.transaction(), sql);
    query.open();
    // Everything is fetched before recordCount() sets the loop's bound, so the rows cover the
    // whole result.
    query.fetchAll();
    QStringList rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < query.columnCount(); ++column)
            fields << query.value(row, column).toString().trimmed();
        // One line per record, with fields trimmed because Firebird pads CHAR values with spaces.
        // A group link of P1 to G1 reads "G|P1|G1".
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

inline void execute(const QString &database, const QString &sql)
{
    // Changes need a read-write transaction, and the commit below is reached only if the statement
    // did not throw.
    DataModule dm(Transaction::Mode::ReadWrite);
    dm.connectDatabase(database, QStringLiteral("SYSDBA"), QString());
    Statement statement(dm.database(), dm.transaction(), sql);
    statement.execute();
    dm.transaction()->commit();
}

// What a catalogue holds, independent of its keys: every row by code and
// every link by the codes it joins, sorted.
inline QStringList catalogueRows(const QString &database)
{
    QStringList names;
    // Ten slots with a name and a document each give twenty columns. The join below puts "d."
    // before each of them but the first.
    for (int slot = 1; slot <= 10; ++slot)
        names << catalogue::productNameField(slot) << catalogue::productDocumentField(slot);
    QStringList rows;
    // Left joins keep products that have no group or sector. Numeric keys are stripped from the
    // group and sector rows, so "12|G1|Tiles" becomes "G1|Tiles"; this relies on the key being the
    // first column of the table. The literals 'G' and 'S' keep group links and sector links apart,
    // and the explicit ordering by code makes those rows independent of the order they were
    // inserted in.
    rows << queryRows(database, QStringLiteral("select * from LANGUAGE"))
         << queryRows(database, QStringLiteral("select d.PRODUCT_CODE, g.GROUP_CODE, s.SECTOR_KODU, %1 from DATA d "
                                               "left join GROUPS g on g.GROUP_ID = d.GROUP_ID "
                                               "left join SECTORS s on s.SECTOR_ID = d.SECTOR_ID order by 1")
                                    .arg(names.join(QStringLiteral(", d."))))
         << queryRows(database, QStringLiteral("select * from GROUPS order by GROUP_CODE")).replaceInStrings(QRegularExpression(QStringLiteral("^\\d+\\|")), QString())
         << queryRows(database, QStringLiteral("select * from SECTORS order by SECTOR_KODU")).replaceInStrings(QRegularExpression(QStringLiteral("^\\d+\\|")), QString())
         << queryRows(database, QStringLiteral("select 'G', d.PRODUCT_CODE, g.GROUP_CODE from PRGROUPS l join DATA d on "
                                               "d.PRODUCT_ID = l.PRODUCT_ID join GROUPS g on g.GROUP_ID = l.GROUPS_ID "
                                               "order by 2, 3"))
         << queryRows(database, QStringLiteral("select 'S', d.PRODUCT_CODE, s.SECTOR_KODU from PRSECTORS l join DATA d "
                                               "on d.PRODUCT_ID = l.PRODUCT_ID join SECTORS s on s.SECTOR_ID = "
                                               "l.SECTORS_ID order by 2, 3"));
    return rows;
}

} // namespace vitrana::test
