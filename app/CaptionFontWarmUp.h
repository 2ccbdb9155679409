#pragma once

class QFont;

namespace vitrana {

// Readies a font for captions whose text is not known yet: the font's
// engine is opened and shaped with once, on the window's thread. The home
// page does this while it waits for the catalogue's languages, so that its
// buttons' first paint does not open the font (about 0.45 ms) and shape
// with it for the first time (0.4 ms) once the names come.
void warmUpCaptionFont(const QFont &font);

} // namespace vitrana
