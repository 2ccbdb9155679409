#pragma once

namespace vitrana {

// Decoded pictures are large and come and go all day. glibc raises its
// threshold for mapping a block on its own after the first such block is
// freed; from then on pictures are carved from the heap, which fragments
// and keeps growing over weeks of unattended use (seen with the home
// page's slideshow). Called first in main: a fixed threshold keeps every
// picture buffer, and every other block of 64 KiB or more, its own
// mapping, handed back to the system when freed.
void keepPictureBuffersMapped();

// Qt keeps what its style draws (each button's bevel for its size, state
// and palette) and icons scaled to their buttons in one pixmap cache of
// 10 MB. A kiosk's buttons come in many widths across five languages, so
// the cache grows with every new caption and state for half an hour of
// visitors before it meets that limit, and holds the memory from then on.
// A bevel costs a fraction of a millisecond to draw again; a smaller bound
// keeps what one page shows and is met within the first minutes.
void boundStylePixmapCache();

} // namespace vitrana
