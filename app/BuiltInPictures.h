#pragma once

#include <future>

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vitrana {

// A built-in picture, decoded once however many controls show it; a name
// that is not built in gives a null pixmap.
QPixmap builtInPicture(const QString &resource);
// Starts decoding built-in pictures on a worker, so that the first paint of
// a page only draws them; builtInPicture() takes them over. The worker ends
// when the result is destroyed, at the latest.
std::future<void> decodeBuiltInPicturesAhead(const QStringList &resources);

// A built-in picture at the size a scaled design gives it, scaled smoothly
// once per run and size and kept: backgrounds and buttons repaint often,
// and every window of the run shows them at the same few sizes.
QPixmap scaledBuiltInPicture(const QPixmap &picture, const QSize &pixels);

// The built-in pictures the home page shows, in the order it is built:
// its first paint needs them and no others.
QStringList builtInPicturesOfHomePage();
// Those of the other pages, in about the order a visitor reaches them.
QStringList builtInPicturesOfOtherPages();

} // namespace vitrana
