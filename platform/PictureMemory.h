#pragma once

namespace vitrana {

// Decoded pictures are large and come and go all day. glibc raises its
// threshold for mapping a block on its own after the first such block is
// freed; from then on pictures are carved from the heap, which fragments
// and keeps growing over weeks of unattended use (seen with the home
// page's slideshow). Called first in main: a fixed threshold keeps every
// picture buffer its own mapping, handed back to the system when freed.
void keepPictureBuffersMapped();

} // namespace vitrana
