#pragma once

#include <QString>

namespace vitrana {

// A new, empty catalogue at fileName. Refuses (Error) to touch an existing
// file: a catalogue is the site's content and is never overwritten.
void createEmptyCatalogue(const QString &fileName);

// Raises Error when fileName exists, even as a dangling link: whatever makes
// a catalogue asks this first.
void refuseExistingCatalogue(const QString &fileName);

} // namespace vitrana
