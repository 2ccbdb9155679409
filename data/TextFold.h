#pragma once

#include <QString>
#include <QStringView>

namespace vitrana {

// The form in which a search compares text: lower case, without accents,
// and with the four Turkish i's (I, ı, i, İ) as one letter, so a visitor
// finds "Çeşme" by typing "cesme" and "KIRMIZI" by typing "kırmızı" or
// "kirmizi". Query and catalogue text are folded the same way.
namespace TextFold {

QString fold(QStringView text);
// Appends the folded text to out.
void appendFolded(QString &out, QStringView text);

} // namespace TextFold

} // namespace vitrana
