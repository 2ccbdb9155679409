#pragma once

#include <QFont>
#include <QString>

namespace vitrana {

// Fonts are asked for by the names the screens were designed with; the
// font configuration maps them to installed families.
QFont designFont(const QString &family, int pixelSize, bool bold = false);

} // namespace vitrana
