/*
 * Turns painted product pages into files on disk. Pages are drawn into a reusable canvas and
 * encoded as JPEG in memory, then bundled into one PDF; writeProductDocument also saves the first
 * one or two as separate pictures. The target folder is made first, but no file is written until
 * the pages of that document have been encoded. Failures are raised as Error, and writeDocuments
 * passes a batch of such jobs to the parallel runner.
 */
#include "tools/DemoDocuments.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/Error.h"
#include "tools/JpegPdfWriter.h"
#include "tools/MissingPicture.h"
#include "tools/ParallelJobs.h"

namespace vitrana {

namespace {

constexpr int kJpegQuality = 80;

void makeFolder(const QString &folder)
{
    // mkpath also succeeds when the folder already exists, so several documents can share one.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folder)));
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile collects the data in a temporary file and replaces the target on commit, so a
    // failed write leaves an existing file as it was.
    QSaveFile file(fileName);
    // The checks run left to right and stop at the first failure; a short write counts as one, and
    // commit comes last.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        throw Error(QStringLiteral("A demo picture cannot be encoded as JPEG: %1").arg(writer.errorString()));
    return bytes;
}

QString pictureName(const QString &folder, const QString &docBase, int number)
{
    // Number 2 with base "A" gives "A0002.jpg"; numbers over four digits keep all their digits.
    return QDir(folder).filePath(docBase + QString::number(number).rightJustified(4, QLatin1Char('0'))
                                 + QStringLiteral(".jpg"));
}

} // namespace

void writeProductDocument(const QString &folder, const QString &docBase, const DemoProduct &product,
                          const QString &languageCode, int pages, bool onlyFirstPicture)
{
    if (pages < 1)
        throw Error(QStringLiteral("The demo document \"%1\" needs at least one page").arg(docBase));
    makeFolder(folder);

    // One page-sized canvas per thread, painted over for every page: a
    // fresh 8 MB image per page costs more in page faults and in returning
    // memory to the system than the painting itself.
    thread_local QImage canvas;
    const int pictures = onlyFirstPicture ? 1 : 2;
    QList<QByteArray> jpegs;
    // The larger count is painted: a one-page document with two pictures still paints page 2, for
    // its picture alone.
    for (int page = 1; page <= std::max(pages, pictures); ++page) {
        demo::paintDocumentPage(canvas, product, page, languageCode);
        jpegs << encodeJpeg(canvas);
    }

    for (int i = 0; i < pictures; ++i)
        writeFile(pictureName(folder, docBase, i + 1), jpegs[i]);
    // mid cuts the list back to the requested pages, so with pages = 1 the extra second picture
    // stays out of the PDF.
    writeFile(QDir(folder).filePath(docBase + QStringLiteral(".pdf")),
              demo::pdfFromJpegPages(jpegs.mid(0, pages), QStringLiteral("%1 %2").arg(product.code, product.name)));
}

void writeProductPdf(const QString &folder, const QString &docBase, const DemoProduct &product,
                     const QString &languageCode, int pages)
{
    if (pages < 1)
        throw Error(QStringLiteral("The demo document \"%1\" needs at least one page").arg(docBase));
    makeFolder(folder);
    // This canvas is separate from the one in writeProductDocument, and it also stays allocated
    // for the thread's next document.
    thread_local QImage canvas;
    QList<QByteArray> jpegs;
    for (int page = 1; page <= pages; ++page) {
        demo::paintDocumentPage(canvas, product, page, languageCode);
        jpegs << encodeJpeg(canvas);
    }
    writeFile(QDir(folder).filePath(docBase + QStringLiteral(".pdf")),
              demo::pdfFromJpegPages(jpegs, QStringLiteral("%1 %2").arg(product.code, product.name)));
}

void writeNoImage(const QString &fileName)
{
    const QImage image = demo::renderMissingPicture();
    makeFolder(QFileInfo(fileName).absolutePath());
    writeFile(fileName, encodeJpeg(image));
}

void writeDocuments(const QList<std::function<void()>> &jobs)
{
    demo::runOnAllCores(jobs);
}

} // namespace vitrana
