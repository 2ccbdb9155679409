#pragma once

#include <QByteArray>
#include <QString>

namespace vitrana {

// The page pictures of a product document, drawn by poppler: the first two
// pages at 150 dpi as JPEG, named by the picture rule (the document's name
// without its extension followed by 0001.jpg and 0002.jpg). Safe to call
// from several threads at once, each on its own document.
class PageRenderer
{
public:
    static constexpr double kDotsPerInch = 150.0;
    static constexpr int kJpegQuality = 80;
    static constexpr int kPictures = 2;
    // Changes whenever the pictures would come out differently, so a
    // build does not reuse pictures drawn another way.
    static QString settingsKey();

    // The picture rule: the path of page picture `number` (1-based) for a
    // document path.
    static QString picturePath(const QString &documentPath, int number);

    // How many pages the PDF has; raises Error, naming the document, when
    // poppler cannot read it.
    static int pageCount(const QByteArray &pdf, const QString &nameForErrors);

    // Draws the first pages (at most kPictures) of the PDF and writes them
    // beside documentPath; returns how many were written. Raises Error
    // when poppler cannot read the PDF or a picture cannot be written.
    static int renderPictures(const QByteArray &pdf, const QString &documentPath, const QString &nameForErrors);
};

} // namespace vitrana
