#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "tools/DemoTexts.h"
#include "tools/DocumentPages.h"

namespace vitrana {

// Writes folder/<docBase>.pdf with `pages` pages and the pictures of its
// first two pages, folder/<docBase>0001.jpg and folder/<docBase>0002.jpg
// (only 0001 when onlyFirstPicture). The folder is created when missing.
// Raises Error when a folder or file cannot be written.
void writeProductDocument(const QString &folder, const QString &docBase, const DemoProduct &product,
                          const QString &languageCode, int pages, bool onlyFirstPicture);

// Writes only folder/<docBase>.pdf with `pages` pages, for a build to draw
// the pictures from. Raises Error when it cannot be written.
void writeProductPdf(const QString &folder, const QString &docBase, const DemoProduct &product,
                     const QString &languageCode, int pages);

// Writes the picture shown when a product has none: a page-shaped 620x877
// JPEG saying "Resim yok / No picture". Raises Error when it cannot be written.
void writeNoImage(const QString &fileName);

// Runs the jobs (typically writeProductDocument calls) on all cores and
// returns when every started job has finished. After the first failure no
// further jobs start, and that failure is rethrown here.
void writeDocuments(const QList<std::function<void()>> &jobs);

} // namespace vitrana
