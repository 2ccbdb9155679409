#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vitrana::bench {

// A catalogue document's page as the scanner leaves it: a white page with a
// title bar, dark blocks of text in two columns and a coloured product
// figure with soft shading and grain. The same seed gives the same page at
// every resolution, so a 300 dpi page is the 150 dpi one drawn finer.
QImage documentPage(QSize size, quint32 seed);

// The page saved as a JPEG of the quality the catalogue tool writes (85);
// raises Error when the file cannot be written.
void writeDocumentPage(const QString &path, QSize size, quint32 seed);

} // namespace vitrana::bench
