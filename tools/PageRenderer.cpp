#include "tools/PageRenderer.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <poppler/qt6/poppler-qt6.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include "data/CatalogueVocabulary.h"
#include "platform/Error.h"

namespace vitrana {

namespace {

// poppler reports damaged files on stderr by itself; the tool says what
// failed in its own words instead.
void quietPoppler()
{
    // The error function belongs to the whole process, so it is set once; threads arriving
    // meanwhile wait until it is in place.
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); });
}

std::unique_ptr<Poppler::Document> openDocument(const QByteArray &pdf, const QString &nameForErrors)
{
    quietPoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document)
        throw Error(QStringLiteral("%1: the PDF cannot be read").arg(nameForErrors));
    if (document->isLocked())
        throw Error(QStringLiteral("%1: the PDF is locked by a password").arg(nameForErrors));
    if (document->numPages() < 1)
        throw Error(QStringLiteral("%1: the PDF has no pages").arg(nameForErrors));
    return document;
}

// poppler makes its colour-management profiles once per process, the
// first time a page is drawn, behind a plain null check on a static: two
// first drawings at once free the same profile twice. One drawing made
// alone, before any other, leaves them made. The flag is set only once a
// drawing succeeded, so a damaged first document does not leave the next
// ones unguarded.
void makeSharedColourStateAlone(const Poppler::Document &document)
{
    static std::mutex guard;
    static bool made = false;
    const std::lock_guard lock(guard);
    if (made)
        return;
    const std::unique_ptr<Poppler::Page> page = document.page(0);
    made = page && !page->renderToImage(1, 1).isNull();
}

void writeJpeg(const QImage &image, const QString &fileName)
{
    // Encoding into memory first keeps an encoder failure apart from a disk failure, and the
    // target is not touched until the bytes are complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(PageRenderer::kJpegQuality);
    if (!writer.write(image))
        throw Error(QStringLiteral("%1: the picture cannot be encoded: %2")
                        .arg(QDir::toNativeSeparators(fileName), writer.errorString()));
    QSaveFile file(fileName);
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier picture as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

} // namespace

QString PageRenderer::settingsKey()
{
    return QStringLiteral("poppler %1 dpi, JPEG quality %2").arg(kDotsPerInch).arg(kJpegQuality);
}

QString PageRenderer::picturePath(const QString &documentPath, int number)
{
    return catalogue::pagePicturePath(documentPath, number);
}

int PageRenderer::pageCount(const QByteArray &pdf, const QString &nameForErrors)
{
    return openDocument(pdf, nameForErrors)->numPages();
}

int PageRenderer::renderPictures(const QByteArray &pdf, const QString &documentPath, const QString &nameForErrors)
{
    const std::unique_ptr<Poppler::Document> document = openDocument(pdf, nameForErrors);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    makeSharedColourStateAlone(*document);
    const int pictures = std::min(document->numPages(), kPictures);
    for (int page = 0; page < pictures; ++page) {
        const std::unique_ptr<Poppler::Page> pdfPage = document->page(page);
        const QImage image = pdfPage ? pdfPage->renderToImage(kDotsPerInch, kDotsPerInch) : QImage();
        if (image.isNull())
            throw Error(QStringLiteral("%1: page %2 cannot be drawn").arg(nameForErrors).arg(page + 1));
        writeJpeg(image, picturePath(documentPath, page + 1));
    }
    return pictures;
}

} // namespace vitrana
