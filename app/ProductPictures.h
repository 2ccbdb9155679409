#pragma once

#include <array>

#include <QString>

namespace vitrana {

// Where a language's product pictures live: the program's folder followed
// by the language row's PICTURE_FOLDER.
QString pictureFolderFor(const QString &storedFolder);

// The first two page pictures of a product document: the document's path
// in the picture folder without its extension, followed by "0001.jpg" and
// "0002.jpg". Only a dot after the last separator starts an extension.
std::array<QString, 2> pagePicturePaths(const QString &pictureFolder, const QString &documentName);

// The picture shown where a page picture is missing. It is looked up in the
// program's folder first, so a kiosk started from elsewhere still finds it,
// then in the current directory.
QString noImagePath();

// A product's document on the web: the pattern with {folder} replaced by
// the language's picture folder (its parts joined by "/") and {document}
// by the document's name, each part percent-encoded. Empty when there is
// no pattern or no document.
QString documentAddress(const QString &pattern, const QString &storedFolder, const QString &document);

constexpr const char *kNoImageName = "NoImage.jpg";

} // namespace vitrana
