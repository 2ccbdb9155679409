#pragma once

class QFont;

namespace vitrana {

// Readies a font for captions whose text is not known yet: the font's
// engine, its shaping tables and the glyphs of the letters most captions
// are made of are loaded on the window's thread. The home page does this
// while it waits for the catalogue's languages, so that its buttons paint
// as soon as the names come instead of first opening the font (about
// 0.5 ms), shaping with it for the first time (0.4 ms) and drawing every
// glyph anew (0.3 ms).
void warmUpCaptionFont(const QFont &font);

} // namespace vitrana
