#pragma once

#include <QByteArray>
#include <QSize>

namespace vitrana::bombs {

// Valid JPEG files that cost a decoder far more than their size suggests,
// written with libjpeg itself so that every scan is one a real decoder must
// honour. The pictures are a soft gradient with a little texture, so the
// files stay small whatever their dimensions.

// Progressive, every coefficient sent on its own and then refined one bit
// at a time from bit `firstBit` down: 64 * (firstBit + 1) scans for each
// component. Grey when components is 1, otherwise YCbCr 4:4:4.
QByteArray manyScans(QSize size, int components, int firstBit);

// Progressive with libjpeg's usual scan script (10 scans in colour, 6 in
// grey); components as above. A large size needs its whole coefficient
// buffer in the decoder, far more memory than the file's bytes.
QByteArray progressive(QSize size, int components);

// How many scans manyScans writes for one component.
constexpr int scansPerComponent(int firstBit) { return 64 * (firstBit + 1); }

} // namespace vitrana::bombs
