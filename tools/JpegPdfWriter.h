#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vitrana::demo {

// A PDF whose pages are the given JPEG pictures at full A4 size. The bytes
// go in as they are (/DCTDecode), so no page is drawn or compressed twice.
// Raises Error when a picture is not a JPEG a PDF page can hold.
QByteArray pdfFromJpegPages(const QList<QByteArray> &pages, const QString &title);

} // namespace vitrana::demo
