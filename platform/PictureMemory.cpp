#include "platform/PictureMemory.h"

#include <malloc.h>

#include <QPixmapCache>

namespace vitrana {

void keepPictureBuffersMapped()
{
    // Well under the smallest picture a page shows, well over the blocks
    // that Qt and the database client allocate by the thousand. Blocks of
    // 64 to 256 KiB come and go some thirty times a minute as visitors browse;
    // carved from the heap, each left a hole that small blocks that stay
    // then split, and the next such block grew the heap again: an hour's
    // visitors grew it by 1.5 MB while what it held stayed the same.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
}

void boundStylePixmapCache()
{
    // In KiB: several pages' worth of buttons.
    QPixmapCache::setCacheLimit(2048);
}

} // namespace vitrana
