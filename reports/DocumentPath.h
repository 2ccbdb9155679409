#pragma once

#include <QString>

namespace vitrana {

// Where a product's document lies: the program's folder, the language's
// picture folder, then the document's file name, both as the catalogue
// stores them (backslashes are separators). Both names come from the
// catalogue file, so neither may lead out of where it belongs: an absolute
// name or a ".." segment raises Error instead of opening some other file.
QString documentPath(const QString &pictureFolder, const QString &documentName);

} // namespace vitrana
