#include "platform/PictureMemory.h"

#include <malloc.h>

#include <QPixmapCache>

namespace vitrana {

void keepPictureBuffersMapped()
{
    // Well under the smallest picture a page shows, well over the blocks
    // that Qt and the database client allocate by the thousand.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

void boundStylePixmapCache()
{
    // In KiB: several pages' worth of buttons.
    QPixmapCache::setCacheLimit(2048);
}

} // namespace vitrana
