#pragma once

#include <QImage>

namespace vitrana::demo {

// The picture shown when a product has none (NoImage.jpg): page-shaped,
// 620x877, saying "Resim yok / No picture".
QImage renderMissingPicture();

} // namespace vitrana::demo
