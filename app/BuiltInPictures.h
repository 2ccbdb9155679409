#pragma once

#include <QStringList>

namespace vitrana {

// The built-in pictures of the pages, in about the order the window builds
// them, so that decoding them ahead serves the first page first.
QStringList builtInPicturesInBuildOrder();

} // namespace vitrana
